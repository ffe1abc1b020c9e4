/* A small program written the way compiled Fortran calls the run-time: it
   prints its command-line arguments (NARGS, GETARG) and which of the
   library's FOR_ switches are on. */
#include <stdio.h>

#include "qelvmdd.h"

static const char *const switches[] = {
    "FOR_NOERROR_DIALOGS",        "FOR_IGNORE_EXCEPTIONS",   "FOR_DISABLE_DIAGNOSTIC_DISPLAY",
    "FOR_DISABLE_STACK_TRACE",    "FOR_ENABLE_VERBOSE_STACK_TRACE", "FOR_FULL_SRC_FILE_SPEC",
    "FOR_GENERATE_DEBUG_EXCEPTION", "FOR_RUN_FLAWED_PENTIUM", "FORT_BUFFERED",
};

int main(int argc, char **argv) {
  char word[80];
  int16_t i, status;
  size_t s;

  for_rtl_init_(&argc, argv);
  printf("%d argument words\n", (int)NARGS());
  for (i = 0; i < NARGS(); ++i) {
    GETARG(&i, word, (qelvmdd_charlen)sizeof word, &status);
    printf("  %d: \"%.*s\"\n", (int)i, status < (int16_t)sizeof word ? (int)status : (int)sizeof word,
           word);
  }
  for (s = 0; s < sizeof switches / sizeof switches[0]; ++s)
    printf("%-32s %s\n", switches[s], for_check_env_name(switches[s]) ? "on" : "off");
  return 0;
}
