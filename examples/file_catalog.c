/* The file, directory and drive routines as compiled code calls them (each
   CHARACTER argument an address and a length, names blank-padded): it makes
   a work directory under the current one, fills it with files, lists them
   with GETFILEINFOQQ, renames and deletes some, and shows what each refusal
   leaves in errno.  It removes its work directory at the end. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "qelvmdd.h"

/* A CHARACTER(n) variable holding text, blank-padded. */
static void set_text(char *variable, size_t length, const char *text) {
  /* Text longer than the variable is cut and shorter text is followed by blanks. No terminating
     zero is stored, so a caller must pass the length along. */
  size_t used = strlen(text) < length ? strlen(text) : length;
  memcpy(variable, text, used);
  memset(variable + used, ' ', length - used);
}

/* Steps back over trailing blanks, so ".txt" in a 10-character variable gives 4 and an all-blank
   one gives 0. */
static int32_t trimmed(const char *text, int32_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

/* Mode "w" empties a file that already exists, and an empty text still creates the file, with size
   0. */
static void make_file(const char *name, const char *text) {
  FILE *file = fopen(name, "w");
  if (file != NULL) {
    fputs(text, file);
    fclose(file);
  }
}

static void list(const char *pattern) {
  char files[40];
  set_text(files, sizeof files, pattern);
  qelvmdd_file_info info;
  /* The search state lives in handle, which each call receives by address. The loop must pass the
     same variable every time and ends when the returned name length is 0. */
  int32_t handle = QELVMDD_SEARCH_START;
  printf("GETFILEINFOQQ('%s'):\n", pattern);
  int32_t length;
  while ((length = GETFILEINFOQQ(files, sizeof files, &info, &handle)) > 0) {
    int16_t year, month, day, hour, minute, second;
    /* UNPACKTIMEQQ takes its arguments by address, so the packed time is first copied into a
       variable of its own. */
    int32_t written = info.write_time;
    UNPACKTIMEQQ(&written, &year, &month, &day, &hour, &minute, &second);
    printf("  %-16.*s %10d bytes  attributes %02X  written %04d-%02d-%02d %02d:%02d:%02d\n", (int)length,
           info.name, info.size, info.attributes, year, month, day, hour, minute, second);
  }
  printf("  (end: handle %d)\n", handle);
}

int main(void) {
  /* One character per drive letter leaves no room for a terminating zero, hence the %.26s below. */
  char drives[26];
  GETDRIVESQQ(drives, sizeof drives);
  printf("GETDRIVESQQ: '%.26s'\n", drives);
  int64_t total, avail;
  if (GETDRIVESIZEEXQQ("C", 1, &total, &avail))
    printf("drive C: %lld bytes, %lld free\n", (long long)total, (long long)avail);
  int32_t total32, avail32;
  if (GETDRIVESIZEQQ(" ", 1, &total32, &avail32))
    printf("current drive in 32 bits: %d bytes, %d free\n", total32, avail32);

  char work[16];
  set_text(work, sizeof work, "catalog.work");
  /* A failure must end the program here: the later DELFILESQQ calls work on the current directory
     and would otherwise delete the caller's files. */
  if (!MAKEDIRQQ(work, sizeof work) || !CHANGEDIRQQ(work, sizeof work)) {
    printf("cannot make the work directory (errno %d)\n", errno);
    return 1;
  }
  /* This variable is both argument and result: the drive letter goes in, and the directory comes
     back in the same characters. */
  char where[300];
  set_text(where, sizeof where, "C");
  int32_t where_length = GETDRIVEDIRQQ(where, sizeof where);
  printf("GETDRIVEDIRQQ: %.*s\n", (int)where_length, where);

  make_file("survey.dat", "height 1200\nwidth 800\n");
  make_file("notes.txt", "bring the tape measure\n");
  make_file("plan one.txt", "north wall first\n");
  make_file("readme", "");
  int16_t y = 2001, mo = 12, d = 31, h = 23, mi = 59, s = 58;
  int32_t stamp;
  PACKTIMEQQ(&stamp, &y, &mo, &d, &h, &mi, &s);
  SETFILETIMEQQ("survey.dat", 10, &stamp);
  const int32_t read_only = QELVMDD_ATTR_READ_ONLY;
  /* Read-only keeps notes.txt through the first DELFILESQQ, until the attribute is cleared near
     the end. */
  SETFILEACCESSQQ("notes.txt", 9, &read_only);
  list("*.*");
  list("*.txt");

  char full[300], drive[3], dir[300], name[40], ext[10];
  int32_t full_length = FULLPATHQQ("plan one.txt", 12, full, sizeof full);
  printf("FULLPATHQQ: %.*s\n", (int)full_length, full);
  int32_t dir_length = SPLITPATHQQ("C:\\tmp\\plans\\plan one.txt", 25, drive, sizeof drive, dir, sizeof dir, name,
                                   sizeof name, ext, sizeof ext);
  printf("SPLITPATHQQ: drive '%.2s' dir '%.*s' name '%.*s' ext '%.*s'\n", drive, (int)dir_length, dir,
         (int)trimmed(name, sizeof name), name, (int)trimmed(ext, sizeof ext), ext);

  /* Each refusal, then the reason it left in errno. */
  errno = 0;
  /* The result is stored before printing because C does not fix the order in which printf's
     arguments are evaluated; errno could otherwise be read before the call. */
  int32_t result = RENAMEFILEQQ("readme", 6, "notes.txt", 9);
  printf("RENAMEFILEQQ onto an existing file = %d, errno %d\n", result, errno);
  printf("RENAMEFILEQQ readme -> READ.ME = %d\n", RENAMEFILEQQ("readme", 6, "READ.ME", 7));
  const int32_t directory_bit = QELVMDD_ATTR_DIRECTORY;
  errno = 0;
  result = SETFILEACCESSQQ("READ.ME", 7, &directory_bit);
  printf("SETFILEACCESSQQ with the directory bit = %d, errno %d\n", result, errno);
  /* No search handed out this number, unlike the handle that list() carries along. */
  int32_t forged = 777;
  qelvmdd_file_info info;
  errno = 0;
  result = GETFILEINFOQQ("*", 1, &info, &forged);
  printf("GETFILEINFOQQ with a forged handle = %d, handle %d, errno %d\n", result, forged, errno);
  errno = 0;
  result = GETDRIVESIZEQQ("Q", 1, &total32, &avail32);
  printf("GETDRIVESIZEQQ('Q') = %d, errno %d\n", result, errno);
  errno = 0;
  result = CHANGEDIRQQ("no such place", 13);
  printf("CHANGEDIRQQ('no such place') = %d, errno %d\n", result, errno);
  printf("DELFILESQQ('*.*') deleted %d (the read-only file stays)\n", DELFILESQQ("*.*", 3));
  list("*");

  /* Zero sets no attribute bits, so the second DELFILESQQ can take notes.txt too. */
  const int32_t writable = 0;
  SETFILEACCESSQQ("notes.txt", 9, &writable);
  printf("DELFILESQQ('*') deleted %d\n", DELFILESQQ("*", 1));
  /* The program must step out first: work is a name relative to the parent, and Windows does not
     remove a process's current directory. */
  CHANGEDIRQQ("..", 2);
  printf("DELDIRQQ = %d\n", DELDIRQQ(work, sizeof work));
  return 0;
}
