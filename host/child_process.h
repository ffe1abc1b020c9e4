// Child processes.  Programs are started with an argument vector
// (posix_spawnp); nothing is ever passed through a shell's command text.
#pragma once

namespace zandor::host {

// Starts argv[0] with the argument vector (null-terminated).  With `wait`
// set, waits for it and stores its exit status; otherwise it runs on.
bool spawn_process(const char* const* argv, bool wait, int* exit_status);

// Runs argv[0] (searched along PATH) and waits for it: its exit code, or -1
// with the signal that ended it in *signal_number (0 when it exited).  False
// with the system's error when it cannot be started.
bool run_program(const char* const* argv, int* exit_code, int* signal_number);
// SUBMIT: runs the file as a program and does not wait for it; with
// `delete_after` the file is removed once that program has ended.  The name
// travels as the program's name, never inside command text.
bool submit_file(const char* path, bool delete_after);

// PRINT: copies the file to `destination` (a device name of host/files.h, or
// else a path) and waits for the copy.  False, with the last error, when the
// copy could not start; else *exit_status is 0 for a copy that succeeded.
bool print_file(const char* path, const char* destination, int* exit_status);

// Runs a command line that a user typed, through the system's command
// interpreter (the PAUSE statement's job); returns its exit status.
int run_user_command(const char* command);

}  // namespace zandor::host
