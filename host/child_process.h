// Child processes.  Programs are started with an argument vector
// (posix_spawnp); nothing is ever passed through a shell's command text.
#pragma once

namespace zandor::host {

// Starts argv[0] with the argument vector (null-terminated).  With `wait`
// set, waits for it and stores its exit status; otherwise it runs on.
bool spawn_process(const char* const* argv, bool wait, int* exit_status);

// Runs a command line that a user typed, through the system's command
// interpreter (the PAUSE statement's job); returns its exit status.
int run_user_command(const char* command);

}  // namespace zandor::host
