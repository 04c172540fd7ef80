// The printer as a spool job: the bytes piped to `lp -s -o raw` (the queue
// chosen by LPDEST or PRINTER as lp does), its complaints kept as the reason.
// lp submits what it has read once it sees the end of its input, so a job
// that is not to be printed is ended before its input is closed. No call
// waits longer than it is told to.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace host {

struct SpoolJob {
  pid_t pid = -1;                   // lp, leader of a process group of its own
  int input = -1;                   // lp's standard input
  int messages = -1;                // lp's standard error
  int exitFd = -1;                  // readable once lp has ended, where the system has it
  bool ending = false;              // lp's input is closed: waiting for it to end
  std::int64_t lastProgressMs = 0;  // when lp last took data, or its input was closed
  std::string errorText;
  std::string failure;  // why the job failed, once it has
};

// How long lp may go without taking data or, at the end, without finishing.
constexpr int kSpoolerPatienceMs = 30000;
// How long a cancelled lp has to end after SIGTERM before it is killed.
constexpr int kSpoolerCancelMs = 500;

// The program `name` in the absolute directories of PATH (the system's
// default list where PATH is unset), or empty. An empty or relative entry
// would mean the current directory, the book's, whose files are never run
// for printing.
std::string FindSpooler(const std::string& name = "lp");

// Starts lp (`program` as given when it holds a '/'). False, with a reason,
// when it cannot start.
bool BeginSpoolJob(SpoolJob& job, std::string& reason, const std::string& program = "lp");
// Writes what lp takes of `bytes` within waitMs and drops it from the view:
// Done once the view is empty. Failed, with a reason, when lp has stopped
// reading or has taken nothing for patienceMs; the job is then cancelled.
platform::PrinterStatus WriteSpoolJob(SpoolJob& job, std::string_view& bytes, int waitMs,
                                      std::string& reason, int patienceMs = kSpoolerPatienceMs);
// Once lp has read all that is in its pipe (a stall of patienceMs fails the
// job as in a write), closes lp's input and waits for lp to end; no call
// waits longer than waitMs. Going until lp has ended, Done when it submitted
// the job, Failed with a reason when it failed or did not end within
// patienceMs of its input closing.
platform::PrinterStatus EndSpoolJob(SpoolJob& job, int waitMs, std::string& reason,
                                    int patienceMs = kSpoolerPatienceMs);
// Ends lp, and whatever it started, before it sees the end of its input:
// SIGTERM, up to kSpoolerCancelMs for it to end, then SIGKILL; only then are
// the pipes closed. Does nothing when no job is open.
void CancelSpoolJob(SpoolJob& job);
// Bytes in lp's pipe that lp has not read yet.
std::uint64_t HeldSpoolBytes(const SpoolJob& job);
// For an end that cannot wait (a crash, a second request to end): kills a
// running lp's group at once. Async-signal-safe.
void KillSpoolerNow();

}  // namespace host
