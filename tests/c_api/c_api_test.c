/* Calls the library through its public header from C, as a compiled program
   would, linked against libqelvmdd.so.  Run with the arguments "first" and
   "second word". */
#include <stdio.h>
#include <string.h>

#include "qelvmdd.h"

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "c_api_test: %s\n", what);
    ++failures;
  }
}

int main(int argc, char **argv) {
  int32_t mode = QELVMDD_REENTRANCY_QUERY;
  char buffer[12];
  int16_t n = 2, status = 0;

  for_rtl_init_(&argc, argv);
  check(NARGS() == 3, "NARGS counts the command name and two arguments");
  GETARG(&n, buffer, (qelvmdd_charlen)sizeof buffer, &status);
  check(memcmp(buffer, "second word ", 12) == 0, "GETARG copies and pads with blanks");
  check(status == 11, "GETARG reports the whole length");
  check(for_set_reentrancy(&mode) == QELVMDD_REENTRANCY_THREADED, "threaded mode at start");
  check(for_check_env_name("ZANDOR_SURELY_NOT_SET") == 0, "unset switch is off");
  {
    /* REAL*8 1.0 to IBM long and back, options by value and by address. */
    double one = 1.0, back = 0.0;
    unsigned char ibm[8];
    uint32_t options = QELVMDD_CVT_FOREIGN_TRUNCATE;
    static const unsigned char want[8] = {0x41, 0x10, 0, 0, 0, 0, 0, 0};
    check(cvt_ieee_double_to_ibm_long(&one, 0, ibm) == QELVMDD_CVT_FOREIGN_CONVERTED, "1.0 to IBM long");
    check(memcmp(ibm, want, 8) == 0, "IBM long 1.0 is 41 10 00 ...");
    check(cvt_ibm_long_to_ieee_double_(ibm, &options, &back) == 1 && back == 1.0, "IBM long back to 1.0");
    check(cvt_ieee_double_to_cray(&one, 3, ibm) == QELVMDD_CVT_FOREIGN_INVALID_OPTIONS, "two rounding bits");
  }
  return failures == 0 ? 0 : 1;
}
