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

#endif
