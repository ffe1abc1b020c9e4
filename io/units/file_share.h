// FileShare: one record per file name among FORMATTED connections, shared by
// every unit on that file (console input and output share one), holding the
// line state that keeps prompts and output lines in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct LUB;

struct FileShare {
  FileShare* next = nullptr;
  FileShare* previous = nullptr;
  char* name = nullptr;
  LUB* pending_owner = nullptr;  // holds a finished record unwritten
  LUB* last_writer = nullptr;    // last unit that wrote through carriage control
  std::uint32_t bucket = 0;
  std::uint32_t reference_count = 0;
  bool line_open_after_cr = false;     // a line feed is still owed
  bool line_open_without_cr = false;   // the last record had no terminator
  bool record_pending = false;         // "$" or non-advancing record held
  bool read_pending = false;           // a non-advancing READ is in progress
  bool pending_shown = false;          // the held record was written out early
};

// Bucket of a key in the 521-bucket file-name table.
std::uint32_t file_share_hash(const char* key, std::size_t length);

// Points the LUB at the record for its file name, creating the record on
// first use.  Fails only with cond::kInsufficientMemory.
ConditionCode attach_file_share(LUB& lub);
// Drops the LUB's reference; the last one frees the record.
void detach_file_share(LUB& lub);

}  // namespace zandor
