// Spool jobs through lp, with no shell in between and no way to hang: every
// wait on lp is bounded by the caller, its error output is read while we
// write, and a job that is not to be printed is killed before lp can see the
// end of its input.
#include "host/system/printer_spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/system/child_process.h"
#include "host/system/clock.h"

namespace host {
namespace {

using platform::PrinterStatus;

constexpr std::size_t kMaxErrorText = 4096;
constexpr int kPipeBytes = 1 << 20;  // lp's pipe: room for many of the device's buffers
constexpr char kStoppedTaking[] = "the print spooler (lp) stopped taking data";
// Where lp's end, or its reading of what is left in its pipe, cannot be
// waited for, it is looked for this often.
constexpr int kSleepStepMs = 10;

// The lp that is running, for KillSpoolerNow; 0 when none is.
volatile sig_atomic_t runningSpooler = 0;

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

void DrainMessages(SpoolJob& job) {
  if (job.messages >= 0 && !ReadMessages(job)) CloseFd(job.messages);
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

void Sleep(int ms) {
  const timespec pause{ms / 1000, (ms % 1000) * 1000L * 1000L};
  ::nanosleep(&pause, nullptr);
}

// Sleeps until lp can take data (with `forInput`), says something or ends,
// or `ms` have passed. False when a signal cut the wait short.
bool WaitOnLp(SpoolJob& job, bool forInput, std::int64_t ms) {
  const int timeout = static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
  pollfd fds[3];
  nfds_t n = 0;
  if (forInput && job.input >= 0) fds[n++] = {job.input, POLLOUT, 0};
  const nfds_t messagesAt = n;
  if (job.messages >= 0) fds[n++] = {job.messages, POLLIN, 0};
  if (job.exitFd >= 0) fds[n++] = {job.exitFd, POLLIN, 0};
  if (job.messages < 0 && (!forInput || job.input < 0) && job.exitFd < 0) {
    Sleep(std::min(timeout, kSleepStepMs));
    return true;
  }
  // Without a descriptor for lp's end, its end is looked for in steps.
  const int wait = job.exitFd >= 0 ? timeout : std::min(timeout, kSleepStepMs);
  const int r = ::poll(fds, n, wait);
  if (r < 0) return errno != EINTR;
  if (r > 0 && job.messages >= 0 && (fds[messagesAt].revents & (POLLIN | POLLHUP | POLLERR))) {
    DrainMessages(job);
  }
  return true;
}

// lp's wait status once it has ended; it is then no longer running.
bool Reaped(SpoolJob& job, int& status) {
  pid_t r;
  do {
    r = ::waitpid(job.pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (r < 0) status = 0;  // not ours to wait for any more: taken as a clean end
  job.pid = -1;
  runningSpooler = 0;
  return true;
}

// Waits up to `ms` for lp to end.
bool EndsWithin(SpoolJob& job, int ms, int& status) {
  const std::int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    DrainMessages(job);
    if (Reaped(job, status)) return true;
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    WaitOnLp(job, false, left);
  }
}

void KillGroup(pid_t pid, int signo) {
  ::kill(-pid, signo);
  ::kill(pid, signo);  // in case lp left the group it was started in
}

// After SIGKILL, which nothing can block.
void ReapKilled(SpoolJob& job) {
  int status = 0;
  while (::waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
  }
  job.pid = -1;
  runningSpooler = 0;
}

void CloseJob(SpoolJob& job) {
  DrainMessages(job);
  CloseFd(job.input);
  CloseFd(job.messages);
  CloseFd(job.exitFd);
  job.ending = false;
}

// The job cancelled, with lp's own words as the reason where it said any.
PrinterStatus Fail(SpoolJob& job, const char* what, std::string& reason) {
  CancelSpoolJob(job);
  const std::string said = FirstLine(job.errorText);
  job.failure = said.empty() ? std::string(what) : said;
  reason = job.failure;
  return PrinterStatus::Failed;
}

PrinterStatus Finish(SpoolJob& job, int status, std::string& reason) {
  CloseJob(job);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return PrinterStatus::Done;
  job.failure = ExitReason(job, status);
  reason = job.failure;
  return PrinterStatus::Failed;
}

std::string SearchList() {
  if (const char* path = std::getenv("PATH")) return path;
  std::string list(::confstr(_CS_PATH, nullptr, 0), '\0');
  if (list.empty()) return "/bin:/usr/bin";
  ::confstr(_CS_PATH, list.data(), list.size());
  list.pop_back();  // the terminating NUL
  return list;
}

bool IsProgramFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Bytes written to lp's pipe that lp has not read yet.
int Unread(const SpoolJob& job) {
  int n = 0;
  return job.input >= 0 && ::ioctl(job.input, FIONREAD, &n) == 0 ? n : 0;
}

// Until lp has read what is in its pipe, so that it sees the end of its
// input only with all of it read and a stall at the end counts as one; Going
// at the deadline. lp ending meanwhile is left for the end to find.
PrinterStatus Drain(SpoolJob& job, std::int64_t deadline, std::string& reason, int patienceMs) {
  for (int unread = Unread(job); unread > 0;) {
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(job.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == job.pid)
      break;
    const std::int64_t now = MonotonicMs();
    if (now >= job.lastProgressMs + patienceMs) return Fail(job, kStoppedTaking, reason);
    if (now >= deadline) return PrinterStatus::Going;
    if (!WaitOnLp(job, false, std::min<std::int64_t>(deadline - now, kSleepStepMs)))
      return PrinterStatus::Going;
    const int left = Unread(job);
    if (left < unread) job.lastProgressMs = MonotonicMs();
    unread = left;
  }
  return PrinterStatus::Done;
}

// lp in a process group of its own, its input and error output piped to us
// and its output thrown away. 0, or the error number.
int StartLp(SpoolJob& job, const std::string& file) {
  int input[2] = {-1, -1}, messages[2] = {-1, -1};
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(messages, O_CLOEXEC) != 0) {
    const int error = errno;
    for (int fd : input) {
      if (fd >= 0) ::close(fd);
    }
    return error;
  }
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int rc =
      StartChild({file, "-s", "-o", "raw"}, false, {input[0], devNull, messages[1]}, job.pid, true);
  for (int fd : {input[0], messages[1], devNull}) {
    if (fd >= 0) ::close(fd);
  }
  job.input = input[1];
  job.messages = messages[0];
  return rc;
}

}  // namespace

std::string FindSpooler(const std::string& name) {
  const std::string list = SearchList();
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
    if (IsProgramFile(candidate)) return candidate;
  }
  return {};
}

bool BeginSpoolJob(SpoolJob& job, std::string& reason, const std::string& program) {
  CancelSpoolJob(job);
  job = SpoolJob{};
  ::signal(SIGPIPE, SIG_IGN);  // lp going away shows as EPIPE, not as our death
  const std::string file = program.find('/') != std::string::npos ? program : FindSpooler(program);
  const int rc = file.empty() ? ENOENT : StartLp(job, file);
  if (rc != 0) {
    CloseJob(job);
    job.pid = -1;
    reason = job.failure = "cannot start the print spooler (" + program + "): " + std::strerror(rc);
    return false;
  }
  runningSpooler = job.pid;
  ::fcntl(job.messages, F_SETFL, O_NONBLOCK);
  ::fcntl(job.input, F_SETFL, O_NONBLOCK);
  ::fcntl(job.input, F_SETPIPE_SZ, kPipeBytes);  // so that most buffers go in one write
  job.exitFd = static_cast<int>(::syscall(SYS_pidfd_open, job.pid, 0));
  job.lastProgressMs = MonotonicMs();
  return true;
}

PrinterStatus WriteSpoolJob(SpoolJob& job, std::string_view& bytes, int waitMs, std::string& reason,
                            int patienceMs) {
  if (job.pid <= 0 || job.input < 0) {
    reason = job.failure.empty() ? "the print spooler (lp) is not running" : job.failure;
    return PrinterStatus::Failed;
  }
  const std::int64_t deadline = MonotonicMs() + std::max(waitMs, 0);
  while (!bytes.empty()) {
    const ssize_t n = ::write(job.input, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      job.lastProgressMs = MonotonicMs();
      continue;
    }
    if (n < 0 && errno == EINTR) return PrinterStatus::Going;
    if (n < 0 && errno != EAGAIN) return Fail(job, kStoppedTaking, reason);  // EPIPE: lp has gone
    const std::int64_t now = MonotonicMs();
    const std::int64_t stallEnds = job.lastProgressMs + patienceMs;
    if (now >= stallEnds) return Fail(job, kStoppedTaking, reason);
    if (now >= deadline) return PrinterStatus::Going;
    if (!WaitOnLp(job, true, std::min(deadline, stallEnds) - now)) return PrinterStatus::Going;
  }
  return PrinterStatus::Done;
}

PrinterStatus EndSpoolJob(SpoolJob& job, int waitMs, std::string& reason, int patienceMs) {
  if (job.pid <= 0) {
    reason = job.failure.empty() ? "the print spooler (lp) is not running" : job.failure;
    return PrinterStatus::Failed;
  }
  const std::int64_t deadline = MonotonicMs() + std::max(waitMs, 0);
  if (!job.ending) {
    const PrinterStatus drained = Drain(job, deadline, reason, patienceMs);
    if (drained != PrinterStatus::Done) return drained;
    CloseFd(job.input);  // lp submits the job now
    job.ending = true;
    job.lastProgressMs = MonotonicMs();
  }
  for (;;) {
    DrainMessages(job);
    int status = 0;
    if (Reaped(job, status)) return Finish(job, status, reason);
    const std::int64_t now = MonotonicMs();
    const std::int64_t givenUp = job.lastProgressMs + patienceMs;
    if (now >= givenUp) {
      KillGroup(job.pid, SIGKILL);
      ReapKilled(job);
      CloseJob(job);
      reason = job.failure = "the print spooler (lp) did not finish";
      return PrinterStatus::Failed;
    }
    if (now >= deadline) return PrinterStatus::Going;
    if (!WaitOnLp(job, false, std::min(deadline, givenUp) - now)) return PrinterStatus::Going;
  }
}

void CancelSpoolJob(SpoolJob& job) {
  const pid_t pid = job.pid;
  if (pid > 0) {
    KillGroup(pid, SIGTERM);
    KillGroup(pid, SIGCONT);  // a stopped lp takes SIGTERM only once it goes on
    int status = 0;
    if (!EndsWithin(job, kSpoolerCancelMs, status)) {
      KillGroup(pid, SIGKILL);
      ReapKilled(job);
    }
    ::kill(-pid, SIGKILL);  // whatever lp started and left behind
  }
  CloseJob(job);
}

std::uint64_t HeldSpoolBytes(const SpoolJob& job) {
  return static_cast<std::uint64_t>(Unread(job));
}

void KillSpoolerNow() {
  const pid_t pid = runningSpooler;
  if (pid > 0) KillGroup(pid, SIGKILL);
}

}  // namespace host
