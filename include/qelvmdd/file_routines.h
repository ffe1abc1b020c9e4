/* File, directory and drive routines of the portability library.

   Numeric arguments are passed by reference.  Each CHARACTER argument is its
   address followed at once by its length in bytes; GETDRIVESQQ receives the
   address and length of its CHARACTER result first.  Trailing blanks of
   names are ignored.  Logical results are 1 for true and 0 for false.  A
   routine that fails returns false, 0 or an empty record and leaves the
   reason in errno: 2 no such file or drive, 12 not enough memory, 13 access
   refused, 22 invalid argument (or the system's own number for a failing
   directory call).

   Names may begin with the drive "C:" and use backslashes; C is the only
   drive and its root is "/".  A packed time is a signed 32-bit count of
   seconds since 1970-01-01 00:00:00 UTC. */
#ifndef QELVMDD_FILE_ROUTINES_H
#define QELVMDD_FILE_ROUTINES_H

#include "qelvmdd/export.h"

/* The file information record that GETFILEINFOQQ fills (273 bytes, packed).
   An empty record has -1 in the numeric fields and blanks in the name.  A
   size beyond 2147483647 bytes reads 2147483647; a time outside the packed
   range reads -1. */
typedef struct __attribute__((packed)) qelvmdd_file_info {
  int32_t creation_time;  /* packed times */
  int32_t write_time;
  int32_t access_time;
  int32_t size;           /* in bytes */
  int16_t attributes;     /* the low 16 attribute bits, below */
  char name[255];         /* without directory, blank-padded */
} qelvmdd_file_info;

/* Attribute bits of SETFILEACCESSQQ and of the record. */
#define QELVMDD_ATTR_READ_ONLY 0x01
#define QELVMDD_ATTR_HIDDEN 0x02
#define QELVMDD_ATTR_SYSTEM 0x04
#define QELVMDD_ATTR_VOLUME_LABEL 0x08
#define QELVMDD_ATTR_DIRECTORY 0x10
#define QELVMDD_ATTR_ARCHIVE 0x20

/* Search handle values of GETFILEINFOQQ: -1 asks for the first match, -2
   means the search is over or nothing matched, -3 an error (a handle that is
   not a live search is one); any other value is a search in progress. */
#define QELVMDD_SEARCH_START (-1)
#define QELVMDD_SEARCH_OVER (-2)
#define QELVMDD_SEARCH_ERROR (-3)

/* Position i of the result holds the letter A+i when drive i exists, else a
   blank. */
QELVMDD_API void GETDRIVESQQ(char *result, qelvmdd_charlen result_length);
/* Size and free bytes of a drive (blank: the current drive), saturated at
   2147483647. */
QELVMDD_API int32_t GETDRIVESIZEQQ(const char *drive, qelvmdd_charlen drive_length,
                                   int32_t *total, int32_t *avail);
/* The same in 64 bits; a null drive, a blank or "@" is the current drive. */
QELVMDD_API int32_t GETDRIVESIZEEXQQ(const char *drive, qelvmdd_charlen drive_length,
                                     int64_t *total, int64_t *avail);
/* The current directory of the drive named by the first character (any
   other character: the current drive) replaces drivedir; its length, or 0
   when it does not fit. */
QELVMDD_API int32_t GETDRIVEDIRQQ(char *drivedir, qelvmdd_charlen drivedir_length);
QELVMDD_API int32_t CHANGEDRIVEQQ(const char *drive, qelvmdd_charlen drive_length);
QELVMDD_API int32_t CHANGEDIRQQ(const char *directory, qelvmdd_charlen directory_length);
QELVMDD_API int32_t MAKEDIRQQ(const char *directory, qelvmdd_charlen directory_length);
QELVMDD_API int32_t DELDIRQQ(const char *directory, qelvmdd_charlen directory_length);
/* The absolute path of a name; returns its whole length even when pathbuf
   holds only its start. */
QELVMDD_API int32_t FULLPATHQQ(const char *name, qelvmdd_charlen name_length,
                               char *pathbuf, qelvmdd_charlen pathbuf_length);
/* The absolute path of a name in parts: drive ("C:" when the name has one),
   directory with its separators, name, extension with its dot; returns the
   length of the directory. */
QELVMDD_API int32_t SPLITPATHQQ(const char *path, qelvmdd_charlen path_length,
                                char *drive, qelvmdd_charlen drive_length,
                                char *dir, qelvmdd_charlen dir_length,
                                char *name, qelvmdd_charlen name_length,
                                char *ext, qelvmdd_charlen ext_length);
/* One match of a wild-card pattern per call, walked with *handle. */
QELVMDD_API int32_t GETFILEINFOQQ(const char *files, qelvmdd_charlen files_length,
                                  qelvmdd_file_info *buffer, int32_t *handle);
/* Sets the access and write times to a packed time, or to now for -1. */
QELVMDD_API int32_t SETFILETIMEQQ(const char *filename, qelvmdd_charlen filename_length,
                                  const int32_t *timedate);
QELVMDD_API int32_t SETFILEACCESSQQ(const char *filename, qelvmdd_charlen filename_length,
                                    const int32_t *access);
/* Fails, changing nothing, when newname exists. */
QELVMDD_API int32_t RENAMEFILEQQ(const char *oldname, qelvmdd_charlen oldname_length,
                                 const char *newname, qelvmdd_charlen newname_length);
/* Deletes the files matching a pattern that are not read-only, hidden,
   system files or directories; returns how many. */
QELVMDD_API int32_t DELFILESQQ(const char *files, qelvmdd_charlen files_length);
/* Looks for filename in the current directory, then in each directory of
   the ':'-separated list in the environment variable varname. */
QELVMDD_API int32_t FINDFILEQQ(const char *filename, qelvmdd_charlen filename_length,
                               const char *varname, qelvmdd_charlen varname_length,
                               char *pathbuf, qelvmdd_charlen pathbuf_length);
/* Local calendar fields to a packed time; -1 with errno 22 when the instant
   is outside the packed range. */
QELVMDD_API void PACKTIMEQQ(int32_t *timedate, const int16_t *year, const int16_t *month,
                            const int16_t *day, const int16_t *hour, const int16_t *minute,
                            const int16_t *second);
/* A packed time to local calendar fields; all -1 when it cannot be. */
QELVMDD_API void UNPACKTIMEQQ(const int32_t *timedate, int16_t *year, int16_t *month,
                              int16_t *day, int16_t *hour, int16_t *minute, int16_t *second);

#endif
