// Starting and waiting for other programs: no shell, default signal
// handling in the child, none of our own descriptors passed on.
#pragma once

#include <sys/types.h>

#include <cstddef>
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

// What waiting for a child needs of the program's signals: the dispositions
// while it has the terminal, whether this program has been asked to end,
// a way to say that the request is being answered, and which child runs.
struct ChildSignals {
  void (*toChild)() = nullptr;
  void (*fromChild)() = nullptr;
  int (*pendingEnd)() = nullptr;  // the signal that asked this program to end, or 0
  void (*answering)() = nullptr;
  void (*running)(pid_t) = nullptr;  // the child started, then 0 once it has ended
  int hangUpFd = -1;  // a terminal whose hang-up is a request to end (SIGHUP); -1 none
};

// How long a child asked to end may take before it is killed.
constexpr int kChildGraceMs = 2000;

// Waits for the child to end and returns its wait status. A request to end
// this program, pending or arriving meanwhile, is passed on to the child,
// which then has `graceMs` to end before it is killed; so is the hang-up of
// the terminal `signals.hangUpFd`, which sends no signal where it is not
// this program's controlling terminal.
int WaitForChild(pid_t pid, const ChildSignals& signals, int graceMs = kChildGraceMs);

// The most of a program's output that RunChildProgram keeps.
constexpr std::size_t kKeptOutputBytes = 64 * 1024;

// Runs the program file argv[0] with the terminal as it is (the caller has
// handed it over), the dispositions of `signals` around it. With `output`,
// the child's standard output and error go to a file in memory whose first
// kKeptOutputBytes end up in `output`. Returns 0 when the program was
// started, else the error number.
int RunChildProgram(const std::vector<std::string>& argv, std::string* output,
                    const ChildSignals& signals);

}  // namespace host
