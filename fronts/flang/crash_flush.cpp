// Flang's run-time ends a program that fails inside it (an allocation, a
// bounds check, a bad argument) through its terminator, which first flushes
// the program's output.  That output is the library's units: closing them
// here writes every record.  Defining it also keeps Flang's own unit
// machinery, which its terminator would otherwise pull in, out of the link.
#include "fronts/flang/flang_api.h"
#include "qelvmdd/runtime.h"

namespace Fortran::runtime {
class Terminator;
namespace io {
void FlushOutputOnCrash(const Terminator&);
void FlushOutputOnCrash(const Terminator&) { for_rtl_finish_(); }
}  // namespace io
}  // namespace Fortran::runtime
