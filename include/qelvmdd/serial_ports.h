/* Serial ports: sessions on COM ports.  A program connects a port number,
   sets its line and time-outs, writes data and lines straight to the port
   and reads them from a ring that a reader thread of the connection fills.

   Every routine returns 0 or a status: 1 not allowed now (a reader thread
   runs) or a required argument missing, 5 a reader already exists, 8 no
   memory, 12 the reader did not stop in time, 29 fewer bytes written than
   asked, 87 a bad argument (no port number, a negative one, a port not
   connected or connected by another thread, a port already connected);
   other values are the system's error numbers.  Integers are 32-bit and
   passed by address; optional arguments may be null.  A connection belongs
   to the thread that made it: other threads get 87.

   Options of a connection (23 unless given): 0x1 drop carriage returns from
   input, 0x2 drop line feeds from input, 0x4 a carriage return ends an input
   line, 0x8 a line feed ends one (with 0x4 too: the pair CR LF ends it), 0x10
   a written line gets a carriage return, 0x20 a written line gets a line
   feed. */
#ifndef QELVMDD_SERIAL_PORTS_H
#define QELVMDD_SERIAL_PORTS_H

#include "qelvmdd/export.h"

/* Opens port `port` (COMn) and creates its connection. */
QELVMDD_API int32_t SPORT_CONNECT(const int32_t *port, const int32_t *options);
/* Stops the reader, closes the port and deletes the connection, whatever
   fails on the way (the first failure is returned). */
QELVMDD_API int32_t SPORT_RELEASE(const int32_t *port);
/* The operating system's handle of the port. */
QELVMDD_API int32_t SPORT_GET_HANDLE(const int32_t *port, intptr_t *handle);
/* Baud rate, parity (0 none, 1 odd, 2 even, 3 mark, 4 space; 0 while parity
   checking is off), data bits, stop bits (0 one, 1 one and a half, 2 two). */
QELVMDD_API int32_t SPORT_GET_STATE(const int32_t *port, int32_t *baud, int32_t *parity,
                                    int32_t *data_bits, int32_t *stop_bits);
/* Changes the given settings; below 300 baud the stop bits become two.  A
   non-zero parity turns parity checking on, 0 turns it off.  Refused (1)
   while a reader thread runs. */
QELVMDD_API int32_t SPORT_SET_STATE(const int32_t *port, const int32_t *baud, const int32_t *parity,
                                    const uint8_t *data_bits, const uint8_t *stop_bits);
/* Prints the settings on standard output: level 0 one summary line, 1 to 4
   more detail, 10 and more the time-outs too. */
QELVMDD_API int32_t SPORT_SHOW_STATE(const int32_t *port, const int32_t *level);
/* Time-outs in milliseconds.  Setting them is refused (1) while a reader
   thread runs. */
QELVMDD_API int32_t SPORT_GET_TIMEOUTS(const int32_t *port, int32_t *read_interval,
                                       int32_t *write_multiplier, int32_t *write_constant);
QELVMDD_API int32_t SPORT_SET_TIMEOUTS(const int32_t *port, const int32_t *read_interval,
                                       const int32_t *write_multiplier, const int32_t *write_constant);
/* A control-line function: 1 act as if XOFF came, 2 as if XON came, 3 set
   RTS, 4 clear RTS, 5 set DTR, 6 clear DTR, 7 reset the device, 8 set break,
   9 clear break. */
QELVMDD_API int32_t SPORT_SPECIAL_FUNC(const int32_t *port, const int32_t *function);
/* Purges with flags 0x1 abort writes, 0x2 abort reads, 0x4 discard queued
   output, 0x8 discard queued input. */
QELVMDD_API int32_t SPORT_PURGE(const int32_t *port, const int32_t *flags);

/* Writes *count bytes of the buffer (0 or absent: the buffer less trailing
   blanks; negative or beyond the length: 87); *count becomes the bytes
   written.  WRITE_LINE adds the line end of the options and counts it. */
QELVMDD_API int32_t SPORT_WRITE_DATA(const int32_t *port, const char *buffer, qelvmdd_charlen length,
                                     int32_t *count);
QELVMDD_API int32_t SPORT_WRITE_LINE(const int32_t *port, const char *buffer, qelvmdd_charlen length,
                                     int32_t *count);
/* READ_DATA waits until data has come and takes what there is, at most the
   buffer; READ_LINE takes bytes until a line end or the buffer is full.  The
   bytes kept are stored, *count is their number, blanks fill the rest. */
QELVMDD_API int32_t SPORT_READ_DATA(const int32_t *port, char *buffer, qelvmdd_charlen length, int32_t *count);
QELVMDD_API int32_t SPORT_READ_LINE(const int32_t *port, char *buffer, qelvmdd_charlen length, int32_t *count);
/* Without taking anything: whether data (a whole line) is waiting, and the
   bytes a read would store. */
QELVMDD_API int32_t SPORT_PEEK_DATA(const int32_t *port, int32_t *present, int32_t *count);
QELVMDD_API int32_t SPORT_PEEK_LINE(const int32_t *port, int32_t *present, int32_t *count);
/* Stops the reader thread, dropping unread data, and discards everything
   queued; the next transfer starts a new reader. */
QELVMDD_API int32_t SPORT_CANCEL_IO(const int32_t *port);

#endif
