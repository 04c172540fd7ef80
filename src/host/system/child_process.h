// Starting and waiting for other programs: no shell, default signal
// handling in the child, none of our own descriptors passed on.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

// Where the child's standard descriptors come from; -1 keeps ours.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Starts argv[0] (looked up along PATH when searchPath) with these arguments,
// with `ownGroup` in a process group of its own that it leads. Returns 0 and
// the child's id, or the error number when it did not start.
int StartChild(const std::vector<std::string>& argv, bool searchPath, const ChildStreams& streams,
               pid_t& pid, bool ownGroup = false);

// Waits for the child to end and returns its wait status. A request to end
// this program that arrives meanwhile is passed on to the child.
int WaitForChild(pid_t pid);

// Runs a program file with the terminal as it is (the caller has handed it
// over): argv {path, tail}, the tail left out when empty. The parent ignores
// SIGINT and SIGQUIT and stops on SIGTSTP while the child runs. Returns 0
// when the program was started, else the error number.
int RunChildProgram(const std::string& path, const std::string& tail);

}  // namespace host
