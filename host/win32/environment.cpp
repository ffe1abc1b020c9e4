// The environment on Win32: the C run-time's copy, which getenv reads and
// _putenv_s keeps in step with the process's own (inherited by children).
#include "host/environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/win32/last_error.h"

namespace zandor::host {

namespace {

std::mutex& environment_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

EnvironmentLock::EnvironmentLock() { environment_mutex().lock(); }
EnvironmentLock::~EnvironmentLock() { environment_mutex().unlock(); }

long env_copy(const char* name, char* value, std::size_t size) {
  EnvironmentLock hold;
  const char* found = std::getenv(name);
  if (found == nullptr) return -1;
  std::size_t length = std::strlen(found);
  std::memcpy(value, found, length < size ? length : size);
  return static_cast<long>(length);
}

// An empty value removes the variable: Windows keeps no empty ones.
bool env_set(const char* name, const char* value) {
  EnvironmentLock hold;
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) return fail_with(ERROR_INVALID_PARAMETER);
  if (_putenv_s(name, value != nullptr ? value : "") != 0) return fail_with(ERROR_NOT_ENOUGH_MEMORY);
  return succeed();
}

}  // namespace zandor::host
