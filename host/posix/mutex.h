// The host mutex: a pthread mutex, shared by the files of host/posix that
// lock one.
#pragma once

#include <pthread.h>

namespace zandor::host {

struct Mutex {
  pthread_mutex_t native;
};

}  // namespace zandor::host
