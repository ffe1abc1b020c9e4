// Reading an environment variable as an on/off switch.
#include <cstdio>

#include "host/host.h"
#include "qelvmdd/runtime.h"

int32_t for_check_env_name(const char* name) {
  const char* value = zandor::host::env_get(name);
  if (value == nullptr || value[0] == '\0') return 0;
  char first = value[0];
  if (first == 't' || first == 'T' || first == 'y' || first == 'Y') return 1;
  for (const char* c = value; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return 0;
  unsigned number = 0;
  if (std::sscanf(value, "%u", &number) != 1) return 0;
  return number != 0 ? 1 : 0;
}
