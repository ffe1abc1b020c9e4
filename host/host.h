// The platform layer: every call into the operating system goes through host/.
//
// The library was designed for a Win32 kernel; this interface keeps that
// model (handles, Win32 error numbers, a control word for the floating-point
// unit) so that the rest of the code is the same on every host.  host/posix/
// implements it for Linux, host/win32/ for Windows (QELVMDD.DLL); the build
// takes the one of its target system.
// Each header holds one concern and records the host choices it makes; this
// one gathers them for code that uses several.
#pragma once

#include "host/child_process.h"
#include "host/directories.h"
#include "host/errors.h"
#include "host/faults.h"
#include "host/file_status.h"
#include "host/files.h"
#include "host/floating_point.h"
#include "host/process.h"
#include "host/signals.h"
#include "host/threads.h"
