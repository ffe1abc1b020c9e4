// The program's argument vector: taken at start-up from for_rtl_init_'s
// arguments, else from the loader, else split from the command-line text.
#pragma once

#include <cstdint>

#include "diagnostics/condition_code.h"

namespace zandor {

struct ArgumentVector {
  std::int32_t count = 0;
  char** words = nullptr;  // words[0] is the command name
  char* text = nullptr;    // the word buffer of a parsed command line
};

// Splits a command line into words: white space separates words, double
// quotes group, a doubled quote right after a closing quote is a literal
// quote, backslashes are ordinary.  The vector and its word buffer are heap
// blocks that live for the process.
ConditionCode parse_command_line(const char* text, ArgumentVector* vector);

// Frees what a parse built (the process keeps its own vector for good).
void release_parsed(ArgumentVector* vector);

// Installs the argument vector; start-up calls this once.
void set_arguments(const ArgumentVector& vector);
const ArgumentVector& arguments();

// Whether an environment variable reads as an on switch.
bool switch_on(const char* name);

}  // namespace zandor
