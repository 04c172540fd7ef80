// Other programs started with posix_spawn and waited for.
#include "host/system/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace host {
namespace {

constexpr int kFirstPrivateFd = 3;

int SetUpActions(posix_spawn_file_actions_t& actions, const ChildStreams& streams) {
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  const int wanted[3] = {streams.in, streams.out, streams.err};
  for (int fd = 0; fd < 3 && rc == 0; ++fd) {
    if (wanted[fd] >= 0) rc = posix_spawn_file_actions_adddup2(&actions, wanted[fd], fd);
  }
  // The wake pipe, the audio device and the printer pipes stay ours.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, kFirstPrivateFd);
  return rc;
}

// The child starts with the signals this program ignores or catches back at
// their defaults, and nothing blocked.
int SetUpAttributes(posix_spawnattr_t& attributes, bool ownGroup) {
  int rc = posix_spawnattr_init(&attributes);
  if (rc != 0) return rc;
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGALRM}) {
    sigaddset(&defaults, s);
  }
  sigemptyset(&none);
  rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup) flags |= POSIX_SPAWN_SETPGROUP;  // the group 0: the child's own
  if (rc == 0) rc = posix_spawnattr_setflags(&attributes, flags);
  return rc;
}

// The start of what the child wrote to the file in memory.
void ReadBack(int fd, std::string& output) {
  output.resize(kKeptOutputBytes);
  std::size_t got = 0;
  while (got < output.size()) {
    const ssize_t n =
        ::pread(fd, output.data() + got, output.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  output.resize(got);
}

}  // namespace

int StartChild(const std::vector<std::string>& argv, bool searchPath, const ChildStreams& streams,
               pid_t& pid, bool ownGroup) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int rc = SetUpActions(actions, streams);
  if (rc != 0) return rc;
  rc = SetUpAttributes(attributes, ownGroup);
  if (rc == 0) {
    rc = searchPath ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ)
                    : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

namespace {

// The child had its chance to end: after the grace it is killed.
int EndChild(pid_t pid, int signo, int graceMs) {
  ::kill(pid, signo);
  int status = 0;
  for (int waited = 0; waited < graceMs; waited += 20) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return status;
    const timespec pause{0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A descriptor that becomes readable when the child ends, or -1.
int OpenChildFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// Sleeps until the child ends, a signal comes or the terminal hangs up;
// true for the hang-up.
bool HungUp(int childFd, int terminal) {
  pollfd fds[2] = {{childFd, POLLIN, 0}, {terminal, 0, 0}};
  return ::poll(fds, 2, -1) > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

// With no descriptor for the child (an old kernel), waitpid does the waiting
// and the hang-up is not seen.
int WaitForChild(pid_t pid, const ChildSignals& signals, int graceMs) {
  const int childFd = signals.hangUpFd >= 0 ? OpenChildFd(pid) : -1;
  int status = 0;
  for (;;) {
    int request = signals.pendingEnd != nullptr ? signals.pendingEnd() : 0;
    if (request == 0 && childFd >= 0 && HungUp(childFd, signals.hangUpFd)) request = SIGHUP;
    if (request != 0) {
      if (signals.answering != nullptr) signals.answering();
      status = EndChild(pid, request, graceMs);
      break;
    }
    const pid_t r = ::waitpid(pid, &status, childFd >= 0 ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = 0;
      break;
    }
  }
  if (childFd >= 0) ::close(childFd);
  return status;
}

int RunChildProgram(const std::vector<std::string>& argv, std::string* output,
                    const ChildSignals& signals) {
  const int log = output != nullptr ? ::memfd_create("folio-output", MFD_CLOEXEC) : -1;
  if (output != nullptr) output->clear();
  if (signals.toChild != nullptr) signals.toChild();
  pid_t pid = 0;
  const int rc = StartChild(argv, false, ChildStreams{-1, log, log}, pid);
  if (rc == 0) {
    if (signals.running != nullptr) signals.running(pid);
    WaitForChild(pid, signals);
    if (signals.running != nullptr) signals.running(0);
  }
  if (signals.fromChild != nullptr) signals.fromChild();
  if (log >= 0) {
    ReadBack(log, *output);
    ::close(log);
  }
  return rc;
}

}  // namespace host
