/* Input flags shared by the text-to-number conversions (integer, logical,
   radix and real input), combined by OR. */
#ifndef QELVMDD_CVT_FLAGS_H
#define QELVMDD_CVT_FLAGS_H

#define QELVMDD_CVT_SKIP_TABS 0x1u         /* tabs inside the number are skipped */
#define QELVMDD_CVT_SKIP_BLANKS 0x2u       /* blanks are ignored (BN), not zeros */
#define QELVMDD_CVT_IGNORE_BLANKS QELVMDD_CVT_SKIP_BLANKS
#define QELVMDD_CVT_SKIP_COMMAS 0x4u       /* commas inside the number are skipped */
#define QELVMDD_CVT_SKIP_UNDERSCORES 0x10u /* underscores are skipped */
#define QELVMDD_CVT_BLANKS_AS_ZEROS 0x40u  /* BZ editing; wins over SKIP_BLANKS */

#endif
