// The environment lock and changes to the environment.
#include "host/environment.h"

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/posix/last_error.h"

namespace zandor::host {

namespace {
// Not recursive: a thread that holds an EnvironmentLock must not call env_copy or env_set, which
// take it again.
pthread_mutex_t environment_mutex = PTHREAD_MUTEX_INITIALIZER;
}

EnvironmentLock::EnvironmentLock() { pthread_mutex_lock(&environment_mutex); }
EnvironmentLock::~EnvironmentLock() { pthread_mutex_unlock(&environment_mutex); }

// Returns the full length even when the copy is cut short, and writes no terminator: "abcdef" with
// size 4 stores "abcd" and returns 6. An unset name gives -1.
long env_copy(const char* name, char* value, std::size_t size) {
  EnvironmentLock lock;
  const char* found = std::getenv(name);
  if (found == nullptr) return -1;
  std::size_t length = std::strlen(found);
  std::memcpy(value, found, length < size ? length : size);
  return static_cast<long>(length);
}

bool env_set(const char* name, const char* value) {
  EnvironmentLock lock;
  int result = value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  if (result != 0) return fail();
  return succeed();
}

}  // namespace zandor::host
