// Reading an environment variable as an on/off switch.
#include "host/host.h"
#include "qelvmdd/runtime.h"

int32_t for_check_env_name(const char* name) {
  const char* value = zandor::host::env_get(name);
  if (value == nullptr || value[0] == '\0') return 0;
  char first = value[0];
  if (first == 't' || first == 'T' || first == 'y' || first == 'Y') return 1;
  // Digits that read as a non-zero number: any digit but 0.  Read without
  // the C library's conversions, so that a fault report may ask too.
  bool non_zero = false;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    if (*c != '0') non_zero = true;
  }
  return non_zero ? 1 : 0;
}
