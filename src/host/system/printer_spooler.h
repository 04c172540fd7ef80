// The printer as a spool job: the bytes piped to `lp -s -o raw` (the queue
// chosen by LPDEST or PRINTER as lp does), its complaints kept as the reason.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace host {

struct SpoolJob {
  pid_t pid = -1;
  int input = -1;     // lp's standard input
  int messages = -1;  // lp's standard error
  std::string errorText;
  std::string failure;  // why the job failed, once it has
};

// How long lp may go without taking data or, at the end, without finishing.
constexpr int kSpoolerPatienceMs = 30000;

// Starts lp. False, with the reason in job.failure, when it cannot start.
bool BeginSpoolJob(SpoolJob& job, const std::string& program = "lp");
// False once lp has stopped taking data.
bool WriteSpoolJob(SpoolJob& job, std::string_view bytes, int patienceMs = kSpoolerPatienceMs);
// Closes lp's input and waits for it. False, with a reason, when the job
// failed at any point; the job is finished either way.
bool EndSpoolJob(SpoolJob& job, std::string& reason, int patienceMs = kSpoolerPatienceMs);

}  // namespace host
