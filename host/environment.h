// Changing the process environment while other threads read it.
//
// Host choices recorded here: variables are set with setenv and removed
// with unsetenv, and every read and change of the environment made through
// the host layer (env_get, the copies below, the start of a child process)
// takes one library lock, so that a reader never walks an environment being
// rebuilt.
#pragma once

#include <cstddef>

namespace zandor::host {

// Holds the environment lock for its lifetime.
class EnvironmentLock {
 public:
  EnvironmentLock();
  ~EnvironmentLock();
  EnvironmentLock(const EnvironmentLock&) = delete;
  EnvironmentLock& operator=(const EnvironmentLock&) = delete;
};

// Copies the value of `name` into `value` (at most `size` bytes, no NUL
// added) and gives its full length; -1 when the variable is not set.
long env_copy(const char* name, char* value, std::size_t size);

// Sets `name` to `value` (replacing it), or removes it when `value` is null.
// False with the system's error when the name is not acceptable or memory
// runs out.
bool env_set(const char* name, const char* value);

}  // namespace zandor::host
