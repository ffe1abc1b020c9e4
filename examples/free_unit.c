/* INQUIRE the way compiled code calls it: picking a free unit as a compiler
   does for OPEN (NEWUNIT=N, ...), asking about a file by name, and a
   specifier list the library refuses.  The Fortran it stands for:

         LOGICAL USED, THERE
         CHARACTER*12 ACC
         CHARACTER*80 FULL
         N = 10
    10   INQUIRE (UNIT=N, OPENED=USED)
         IF (USED) THEN
           N = N + 1
           GO TO 10
         END IF
         OPEN (N, FILE='free-unit.txt')
         INQUIRE (FILE='free-unit.txt', NUMBER=M, ACCESS=ACC, NAME=FULL)
         INQUIRE (FILE='no-such-file.txt', EXIST=THERE)
         INQUIRE (UNIT=N, IOSTAT=IOS, <specifier code 3>=M)
         INQUIRE (UNIT=-7, EXIST=THERE)
         END
*/
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "qelvmdd.h"

enum { END_OF_LIST = 1, INTEGER4 = 9, LOGICAL4 = 16, CHARACTER = 56 };
enum { BY_ADDRESS = 3, CHARACTER_SCALAR = 4 };
enum { OPEN_FILE = 13 };

struct items {
  int8_t desc[64];
  qelvmdd_word args[64];
  int n_desc, n_args;
};

static void start(struct items *s) { s->n_desc = s->n_args = 0; }
static void descriptor(struct items *s, int8_t type, int8_t passing) {
  s->desc[s->n_desc++] = type;
  s->desc[s->n_desc++] = passing;
}
/* The two-byte specifier (or keyword) entry after its item. */
static void code(struct items *s, int8_t value) { descriptor(s, value, 0); }
static void variable(struct items *s, int8_t type, void *where, int8_t specifier) {
  descriptor(s, type, BY_ADDRESS);
  s->args[s->n_args++] = (qelvmdd_word)where;
  code(s, specifier);
}
static void text(struct items *s, char *chars, int32_t length, int8_t specifier) {
  descriptor(s, CHARACTER, CHARACTER_SCALAR);
  s->args[s->n_args++] = (qelvmdd_word)(uint32_t)length;
  s->args[s->n_args++] = (qelvmdd_word)chars;
  code(s, specifier);
}
static void end(struct items *s) { descriptor(s, END_OF_LIST, 0); }

int main(void) {
  qelvmdd_io_block block = {{0}};
  struct items s;
  int32_t used = 0, there = 0, m = 0, n = 10, ios;
  char file[] = "free-unit.txt", missing[] = "no-such-file.txt";
  char access[12], full[80];

  for (;; ++n) {
    start(&s);
    variable(&s, LOGICAL4, &used, QELVMDD_INQUIRE_OPENED);
    end(&s);
    for_inquire(&block, n, 0, s.desc, s.args);
    if (!used) break;
  }
  start(&s);
  text(&s, file, (int32_t)strlen(file), OPEN_FILE);
  end(&s);
  ios = for_open(&block, n, QELVMDD_FLAG_IOSTAT, s.desc, s.args);
  printf("unit %d is free; OPEN gives IOSTAT %d\n", n, ios);

  start(&s);
  text(&s, file, (int32_t)strlen(file), QELVMDD_INQUIRE_FILE);
  variable(&s, INTEGER4, &m, QELVMDD_INQUIRE_NUMBER);
  text(&s, access, sizeof access, QELVMDD_INQUIRE_ACCESS);
  text(&s, full, sizeof full, QELVMDD_INQUIRE_NAME);
  end(&s);
  ios = for_inquire(&block, QELVMDD_INQUIRE_BY_FILE, 0, s.desc, s.args);
  printf("INQUIRE (FILE='%s'): IOSTAT %d, NUMBER %d, ACCESS '%.12s'\n  NAME '%.80s'\n", file, ios, m, access,
         full);

  start(&s);
  text(&s, missing, (int32_t)strlen(missing), QELVMDD_INQUIRE_FILE);
  variable(&s, LOGICAL4, &there, QELVMDD_INQUIRE_EXIST);
  end(&s);
  ios = for_inquire(&block, QELVMDD_INQUIRE_BY_FILE, 0, s.desc, s.args);
  printf("INQUIRE (FILE='%s'): IOSTAT %d, EXIST %d\n", missing, ios, there);

  start(&s);
  variable(&s, INTEGER4, &m, 3); /* no specifier has code 3 */
  end(&s);
  ios = for_inquire(&block, n, QELVMDD_FLAG_IOSTAT, s.desc, s.args);
  printf("a specifier code INQUIRE does not know: IOSTAT %d\n", ios);

  there = 1;
  start(&s);
  variable(&s, LOGICAL4, &there, QELVMDD_INQUIRE_EXIST);
  end(&s);
  ios = for_inquire(&block, -7, 0, s.desc, s.args);
  printf("INQUIRE (UNIT=-7): IOSTAT %d, EXIST %d\n", ios, there);
  return 0;
}
