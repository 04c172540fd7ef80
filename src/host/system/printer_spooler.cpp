// Spool jobs through lp, with no shell in between and no way to hang: every
// wait on lp is bounded, and its error output is read while we write.
#include "host/system/printer_spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/system/child_process.h"
#include "host/system/clock.h"

namespace host {
namespace {

constexpr std::size_t kMaxErrorText = 4096;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what lp has said so far; false at the end of its error output.
bool ReadMessages(SpoolJob& job) {
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(job.messages, buffer, sizeof buffer);
    if (n > 0) {
      const std::size_t room = kMaxErrorText - std::min(kMaxErrorText, job.errorText.size());
      job.errorText.append(buffer, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

std::string FirstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ExitReason(const SpoolJob& job, int status) {
  const std::string said = FirstLine(job.errorText);
  if (!said.empty()) return said;
  if (WIFSIGNALED(status)) {
    return "the print spooler (lp) was stopped by signal " + std::to_string(WTERMSIG(status));
  }
  return "the print spooler (lp) failed with status " + std::to_string(WEXITSTATUS(status));
}

bool MakePipe(int fds[2]) {
  return ::pipe2(fds, O_CLOEXEC) == 0;
}

// Waits until lp can take data or says something; false when patience ran out.
bool WaitWritable(SpoolJob& job, int patienceMs) {
  pollfd fds[2] = {{job.input, POLLOUT, 0}, {job.messages, POLLIN, 0}};
  const nfds_t count = job.messages >= 0 ? 2 : 1;
  const int n = ::poll(fds, count, patienceMs);
  if (n < 0) return errno == EINTR;
  if (n == 0) return false;
  if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP)) && !ReadMessages(job)) {
    CloseFd(job.messages);
  }
  return true;
}

// Reads lp's error output until it closes it (lp has ended) or time is up.
bool DrainMessagesUntil(SpoolJob& job, std::int64_t deadline) {
  while (job.messages >= 0) {
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    pollfd fd{job.messages, POLLIN, 0};
    const int n = ::poll(&fd, 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) break;
    if (n > 0 && !ReadMessages(job)) CloseFd(job.messages);
  }
  return true;
}

// Waits for lp to exit; after the deadline it is ended.
int Reap(SpoolJob& job, std::int64_t deadline) {
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(job.pid, &status, WNOHANG);
    if (r == job.pid || (r < 0 && errno != EINTR)) break;
    if (MonotonicMs() >= deadline) {
      ::kill(job.pid, SIGKILL);
      ::waitpid(job.pid, &status, 0);
      if (job.failure.empty()) job.failure = "the print spooler (lp) did not finish";
      break;
    }
    const timespec pause{0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  job.pid = -1;
  return status;
}

}  // namespace

bool BeginSpoolJob(SpoolJob& job, const std::string& program) {
  job = SpoolJob{};
  ::signal(SIGPIPE, SIG_IGN);  // lp going away shows as EPIPE, not as our death
  int input[2] = {-1, -1}, messages[2] = {-1, -1};
  if (!MakePipe(input) || !MakePipe(messages)) {
    for (int fd : input) {
      if (fd >= 0) ::close(fd);
    }
    job.failure = "cannot make a pipe to the print spooler";
    return false;
  }
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int rc =
      StartChild({program, "-s", "-o", "raw"}, true, {input[0], devNull, messages[1]}, job.pid);
  for (int fd : {input[0], messages[1], devNull}) {
    if (fd >= 0) ::close(fd);
  }
  job.input = input[1];
  job.messages = messages[0];
  ::fcntl(job.messages, F_SETFL, O_NONBLOCK);
  ::fcntl(job.input, F_SETFL, O_NONBLOCK);
  if (rc == 0) return true;
  job.pid = -1;
  CloseFd(job.input);
  CloseFd(job.messages);
  job.failure = "cannot start the print spooler (" + program + "): " + std::strerror(rc);
  return false;
}

bool WriteSpoolJob(SpoolJob& job, std::string_view bytes, int patienceMs) {
  if (job.input < 0 || !job.failure.empty()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(job.input, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (WaitWritable(job, patienceMs)) continue;
      job.failure = "the print spooler (lp) stopped taking data";
      return false;
    }
    job.failure = "the print spooler (lp) stopped taking data";  // EPIPE: lp has gone
    return false;
  }
  return true;
}

bool EndSpoolJob(SpoolJob& job, std::string& reason, int patienceMs) {
  CloseFd(job.input);
  if (job.pid > 0) {
    const std::int64_t deadline = MonotonicMs() + patienceMs;
    DrainMessagesUntil(job, deadline);
    const int status = Reap(job, deadline);
    if (job.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      job.failure = ExitReason(job, status);
    } else if (!job.failure.empty() && !FirstLine(job.errorText).empty()) {
      job.failure = FirstLine(job.errorText);  // lp's own words say more
    }
  }
  CloseFd(job.messages);
  reason = job.failure;
  return job.failure.empty();
}

}  // namespace host
