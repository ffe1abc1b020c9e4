/* The QELVMDD run-time library: every exported entry point. */
#ifndef QELVMDD_H
#define QELVMDD_H

#include "qelvmdd/export.h"
#include "qelvmdd/runtime.h"
#include "qelvmdd/transfer.h"
#include "qelvmdd/units.h"

#endif
