// Search handles: the INTEGER(4) values by which a program holds the
// directory searches of GETFILEINFOQQ.  A handle names a slot of a table and
// the generation of that slot, so that the handle of a search that has ended
// and a value that was never a handle are told apart from live searches and
// refused, never followed.
#pragma once

#include <cstdint>

#include "host/directories.h"

namespace zandor {

// Handle values with a meaning of their own.
constexpr std::int32_t kSearchFirst = -1;  // start a search
constexpr std::int32_t kSearchOver = -2;   // over, or nothing matched
constexpr std::int32_t kSearchError = -3;

// Enters a search in the table and returns its handle (always positive), or
// 0 when the table is full; the search is then still the caller's.
std::int32_t search_register(host::FileSearch* search);

// Takes the search of a live handle for one step, or null for any other
// value or a search another thread is stepping.  The caller then either
// hands it back (search_return) or ends it (search_end).
host::FileSearch* search_take(std::int32_t handle);
void search_return(std::int32_t handle);
// Closes the search; the handle is stale from then on.
void search_end(std::int32_t handle);

}  // namespace zandor
