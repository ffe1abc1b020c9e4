/* Work on a Fortran unit outside any READ or WRITE statement.  Each routine
   takes the unit through the same lock as an I/O statement, so it cannot
   interleave with a statement on the same unit in another thread. */
#ifndef QELVMDD_UNIT_CHARACTER_IO_H
#define QELVMDD_UNIT_CHARACTER_IO_H

#include "qelvmdd/export.h"

/* COMMITQQ (unit): writes the records the unit holds (BUFFERED='YES') and,
   for a file on disk, has the system write the file's data to the device.
   1 (true) on success; 0 (false) for a unit that is not connected, or when
   writing the held records or flushing the file fails. */
QELVMDD_API int32_t COMMITQQ(const int32_t *unit);

/* The other routines take their arguments by value.  The character routines
   connect units 0, 5 and 6 as an implicit READ or WRITE would when they are
   not yet open; any other unit must be connected.  Their failures leave the
   calling thread's last-error record (ERRSNS) set. */

/* The next character of the unit, 0 to 255; -2 at the end of the file; -1
   on any other failure.  On formatted sequential units and devices CR LF
   comes back as LF (a CR before anything else as CR, a CR that ends the file
   is dropped); other disk files give their bytes unchanged. */
QELVMDD_API int32_t _msportlib_d_readchar(int32_t unit);

/* Writes one character: 0; -1 on failure; 44 for a SEGMENTED formatted
   unit.  On the console each character shows at once and a line feed ends
   the line; on a formatted sequential file the characters form a record that
   a line feed writes with its line end.  Other units get the byte at the
   file position. */
QELVMDD_API int32_t _msportlib_d_writechar(int32_t unit, char character);

/* The unit's system handle, or -1 for a unit that is not connected.  When
   the file name is shorter than *length, it is copied with its terminating
   NUL into name and *length becomes its length; otherwise both stay. */
QELVMDD_API int32_t _msportlib_d_gethandle(int32_t unit, char *name, int32_t *length);

/* The byte offset in the file of the next byte the unit would read, or -1.
   The 32-bit form gives -1 for offsets beyond 2,147,483,647. */
QELVMDD_API int64_t _msportlib_d_curpos_i8(int32_t unit);
QELVMDD_API int32_t _msportlib_d_curpos(int32_t unit);

/* Moves the unit's file by offset bytes from origin (0 the start, 1 the
   current position, 2 the end): 0, or -1 for a bad origin, a unit not
   connected or a failed move.  Output the unit owes is written and input
   read ahead given back first.  The next record written on a sequential unit
   ends the file; a direct unit keeps its later records, and its record
   number becomes the count of whole records before the position. */
QELVMDD_API int32_t _msportlib_d_fseek_i8(int32_t unit, int64_t offset, int32_t origin);
QELVMDD_API int32_t _msportlib_d_fseek(int32_t unit, int32_t offset, int32_t origin);

#endif
