#include "host/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/system/printer_spooler.h"

namespace host {
namespace {

// Raised by the processor for the instruction that caused them: answered at
// once, since the program cannot go on.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default ends the process: a request to end.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
// A request to end that the program has not answered by then is answered here.
constexpr unsigned kGraceSeconds = 2;

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t pendingTermination = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t held = 0;
volatile sig_atomic_t runningChild = 0;

struct RestoreRecord {
  int fd = -1;
  char bytes[1024];
  std::size_t length = 0;
  termios modes{};
};
RestoreRecord record;

struct sigaction savedInt {
}, savedQuit{}, savedStop{};

void WriteAll(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Wake() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  errno = saved;
}

// Async-signal-safe: only kill(), write() and tcsetattr().
void EmergencyRestore() {
  KillSpoolerNow();  // before our end closes its input, which would submit the job
  if (held == 0) return;
  held = 0;
  WriteAll(record.fd, record.bytes, record.length);
  ::tcsetattr(record.fd, TCSANOW, &record.modes);
}

// No more waiting, for this program or for the one it runs.
[[noreturn]] void EndAtOnce(int signo) {
  if (runningChild > 0) ::kill(runningChild, SIGKILL);
  EmergencyRestore();
  DieOfSignal(signo);
}

void AskToEnd(int signo) {
  if (pendingTermination != 0) EndAtOnce(pendingTermination);  // asked twice
  pendingTermination = signo;
  ::alarm(kGraceSeconds);
  Wake();
}

void OnEnding(int signo) {
  AskToEnd(signo);
}

// The alarm is the grace's end, unless it came from outside with no request
// pending: then it is itself a request to end.
void OnAlarm(int signo) {
  if (pendingTermination == 0) {
    AskToEnd(signo);
    return;
  }
  EndAtOnce(pendingTermination);
}

void OnPipe(int signo, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code <= 0) AskToEnd(signo);  // sent, not a closed pipe
}

void OnCrash(int signo) {
  EndAtOnce(signo);
}

void OnResize(int) {
  resized = 1;
  Wake();
}

void OnStop(int) {
  stopAsked = 1;
  Wake();
}

void OnContinue(int) {
  continued = 1;
  Wake();
}

void Handle(int signo, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signo, &action, nullptr);
}

}  // namespace

bool InstallSignalHandlers() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // No SA_RESTART: a wait in poll, waitpid or write returns so the flag is seen.
  for (int s : kEndingSignals) Handle(s, OnEnding, 0);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Handle(s, OnEnding, 0);
  Handle(SIGALRM, OnAlarm, 0);
  for (int s : kCrashSignals) Handle(s, OnCrash, SA_RESETHAND | SA_NODEFER);
  Handle(SIGWINCH, OnResize, 0);
  Handle(SIGTSTP, OnStop, 0);
  Handle(SIGCONT, OnContinue, 0);
  struct sigaction pipe {};
  pipe.sa_sigaction = OnPipe;
  sigemptyset(&pipe.sa_mask);
  pipe.sa_flags = SA_SIGINFO;
  ::sigaction(SIGPIPE, &pipe, nullptr);
  return true;
}

// A signal in the middle of the copy would write half of the old bytes.
void SetRestoreRecord(int fd, std::string_view bytes, const termios& shellModes) {
  sigset_t all, before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  record.fd = fd;
  record.length = std::min(bytes.size(), sizeof record.bytes);
  std::memcpy(record.bytes, bytes.data(), record.length);
  record.modes = shellModes;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void SetTerminalHeld(bool on) {
  held = on ? 1 : 0;
}

int WakeFd() {
  return wakePipe[0];
}

void DrainWake() {
  char buffer[64];
  while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

int PendingTermination() {
  return pendingTermination;
}

void HoldGrace() {
  ::alarm(0);
}

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

bool TakeStop() {
  if (stopAsked == 0) return false;
  stopAsked = 0;
  return true;
}

bool StopAsked() {
  return stopAsked != 0;
}

bool TakeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void StopHere() {
  ::raise(SIGSTOP);
}

void DieOfSignal(int signo) {
  ::signal(signo, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
  ::_exit(128 + signo);  // a signal whose default is to be ignored
}

void IgnoreKeyboardSignals() {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP}) ::signal(s, SIG_IGN);
}

void SignalsToChild() {
  struct sigaction ignore {
  }, standard{};
  ignore.sa_handler = SIG_IGN;
  standard.sa_handler = SIG_DFL;
  sigemptyset(&ignore.sa_mask);
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGINT, &ignore, &savedInt);
  ::sigaction(SIGQUIT, &ignore, &savedQuit);
  ::sigaction(SIGTSTP, &standard, &savedStop);
}

void SignalsFromChild() {
  ::sigaction(SIGINT, &savedInt, nullptr);
  ::sigaction(SIGQUIT, &savedQuit, nullptr);
  ::sigaction(SIGTSTP, &savedStop, nullptr);
}

void SetRunningChild(pid_t pid) {
  runningChild = static_cast<sig_atomic_t>(pid);
}

}  // namespace host
