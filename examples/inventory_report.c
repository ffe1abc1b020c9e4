/* A small Fortran-style job, written the way a compiler lays out its calls
   to the run-time library.  The Fortran it stands for:

         PROGRAM INVENTORY
         CHARACTER*8 NAME(4)
         INTEGER ID(4), QTY(4)
         REAL*8 PRICE(4), TOTAL
         ...
         OPEN (10, FILE='inventory.txt', STATUS='REPLACE')
         WRITE (6, '(A)') ' Item  Name        Price   Qty'
         DO I = 1, 4
           WRITE (10, '(I4,2X,A8,F8.2,I6)') ID(I), NAME(I), PRICE(I), QTY(I)
           WRITE (6, '(I4,2X,A8,F8.2,I6)') ID(I), NAME(I), PRICE(I), QTY(I)
         END DO
         CLOSE (10)
         OPEN (10, FILE='inventory.txt', STATUS='OLD')
         TOTAL = 0
    10   READ (10, *, END=20) J, NAME(1), P, Q
         TOTAL = TOTAL + P * Q
         GO TO 10
    20   CLOSE (10)
         WRITE (6, '(A,F10.2)') ' Stock value:', TOTAL
         OPEN (11, FILE='no-such-file.txt', STATUS='OLD', IOSTAT=IOS)
         WRITE (6, '(A,I4)') ' Opening a missing file gives IOSTAT', IOS
         STOP 3
         END
*/
#include <stdint.h>
#include <string.h>

#include "qelvmdd.h"

/* Item type codes and passing classes of the I/O-list encoding. */
enum { END_OF_LIST = 1, INTEGER4 = 9, REAL8 = 48, CHARACTER = 56 };
enum { BY_ADDRESS = 3, CHARACTER_SCALAR = 4 };
/* OPEN keyword codes. */
enum { KEY_FILE = 13, KEY_STATUS = 26 };

/* One statement's item streams, as the compiler would lay them out. */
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
static void by_address(struct items *s, int8_t type, void *variable) {
  descriptor(s, type, BY_ADDRESS);
  s->args[s->n_args++] = (qelvmdd_word)variable;
}
static void text(struct items *s, const char *chars, int32_t length) {
  descriptor(s, CHARACTER, CHARACTER_SCALAR);
  s->args[s->n_args++] = (qelvmdd_word)(uint32_t)length;
  s->args[s->n_args++] = (qelvmdd_word)chars;
}
static void keyword(struct items *s, const char *value, int8_t code) {
  text(s, value, (int32_t)strlen(value));
  s->desc[s->n_desc++] = code;
  s->desc[s->n_desc++] = 0;
}
static void end(struct items *s) { descriptor(s, END_OF_LIST, 0); }

static qelvmdd_format_text format(const char *f) {
  qelvmdd_format_text block;
  block.length = strlen(f);
  block.unused = 0;
  block.text = (qelvmdd_word)f;
  return block;
}

static int32_t open_file(int32_t unit, const char *name, const char *status, uint32_t flags) {
  struct items s;
  qelvmdd_io_block ios;
  memset(&ios, 0, sizeof ios);
  start(&s);
  keyword(&s, name, KEY_FILE);
  keyword(&s, status, KEY_STATUS);
  end(&s);
  return for_open(&ios, unit, flags, s.desc, s.args);
}

static void close_file(int32_t unit) {
  struct items s;
  qelvmdd_io_block ios;
  memset(&ios, 0, sizeof ios);
  start(&s);
  end(&s);
  for_close(&ios, unit, 0, s.desc, s.args);
}

static void write_text(int32_t unit, const char *line) {
  struct items s;
  qelvmdd_io_block ios;
  qelvmdd_format_text f = format("(A)");
  memset(&ios, 0, sizeof ios);
  start(&s);
  text(&s, line, (int32_t)strlen(line));
  end(&s);
  for_write_seq_fmt(&ios, unit, QELVMDD_FLAG_FORMAT_TEXT, s.desc, s.args, &f);
}

static void write_row(int32_t unit, int32_t *id, char *name, double *price, int32_t *qty) {
  struct items s;
  qelvmdd_io_block ios;
  qelvmdd_format_text f = format("(I4,2X,A8,F8.2,I6)");
  memset(&ios, 0, sizeof ios);
  start(&s);
  by_address(&s, INTEGER4, id);
  text(&s, name, 8);
  by_address(&s, REAL8, price);
  by_address(&s, INTEGER4, qty);
  end(&s);
  for_write_seq_fmt(&ios, unit, QELVMDD_FLAG_FORMAT_TEXT, s.desc, s.args, &f);
}

int main(int argc, char **argv) {
  int32_t id[4] = {101, 102, 103, 104};
  char names[4][8];
  double price[4] = {2.5, 0.75, 12.0, 4.2};
  int32_t qty[4] = {40, 300, 7, 25};
  double total = 0;
  int32_t i, ios_value;
  struct items s;
  qelvmdd_io_block ios;
  qelvmdd_format_text f;

  for_rtl_init_(&argc, argv);
  memcpy(names[0], "WIDGET  ", 8);
  memcpy(names[1], "BOLT    ", 8);
  memcpy(names[2], "GEARBOX ", 8);
  memcpy(names[3], "SPRING  ", 8);

  open_file(10, "inventory.txt", "REPLACE", 0);
  write_text(6, " Item  Name        Price   Qty");
  for (i = 0; i < 4; ++i) {
    write_row(10, &id[i], names[i], &price[i], &qty[i]);
    write_row(6, &id[i], names[i], &price[i], &qty[i]);
  }
  close_file(10);

  /* Read the file back with list-directed input until END=. */
  /* Compiled with the Fortran 90 rules (standard semantics), under which a
     list-directed READ takes the undelimited names. */
  open_file(10, "inventory.txt", "OLD", QELVMDD_FLAG_STANDARD);
  for (;;) {
    int32_t j, q;
    double p;
    char name[8];
    memset(&ios, 0, sizeof ios);
    start(&s);
    by_address(&s, INTEGER4, &j);
    text(&s, name, 8);
    by_address(&s, REAL8, &p);
    by_address(&s, INTEGER4, &q);
    end(&s);
    if (for_read_seq_lis(&ios, 10, QELVMDD_FLAG_END, s.desc, s.args) == -1) break;
    total += p * q;
  }
  close_file(10);

  memset(&ios, 0, sizeof ios);
  f = format("(A,F10.2)");
  start(&s);
  text(&s, " Stock value:", 13);
  by_address(&s, REAL8, &total);
  end(&s);
  for_write_seq_fmt(&ios, 6, QELVMDD_FLAG_FORMAT_TEXT, s.desc, s.args, &f);

  /* A missing file with IOSTAT=: the condition comes back as a number. */
  ios_value = open_file(11, "no-such-file.txt", "OLD", QELVMDD_FLAG_IOSTAT);
  memset(&ios, 0, sizeof ios);
  f = format("(A,I4)");
  start(&s);
  text(&s, " Opening a missing file gives IOSTAT", 36);
  by_address(&s, INTEGER4, &ios_value);
  end(&s);
  for_write_seq_fmt(&ios, 6, QELVMDD_FLAG_FORMAT_TEXT, s.desc, s.args, &f);

  /* STOP 3: "Return code 3" on unit 6, exit status 3. */
  for_stop_core("3", 1, 0x8000000u, 3, 1, 0);
  return 0;
}
