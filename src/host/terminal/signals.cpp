// Signal handlers and dispositions of the terminal host.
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

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// A request to end that the program has not answered by then is answered here.
constexpr unsigned kTerminationGraceSeconds = 2;

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t pendingTermination = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t mouseActive = 0;

char restoreBytes[256];
std::size_t restoreLength = 0;
termios restoreModes{};
bool haveRestoreModes = false;
char mouseOn[64], mouseOff[64];
std::size_t mouseOnLength = 0, mouseOffLength = 0;
char stopBytes[256];
std::size_t stopLength = 0;
termios stopShellModes{}, stopProgramModes{};
bool haveStopModes = false;
char takeBytes[128];
std::size_t takeLength = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t terminalHeld = 0;

struct sigaction previousStop {};
struct sigaction savedInt {
}, savedQuit{}, savedStop{};

void WriteAll(const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, bytes, n);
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
  WriteAll(restoreBytes, restoreLength);
  if (haveRestoreModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &restoreModes);
}

void OnResize(int) {
  resized = 1;
  Wake();
}

void OnTermination(int signo) {
  if (pendingTermination != 0) {  // asked twice: do not wait for the program
    EmergencyRestore();
    DieOfSignal(pendingTermination);
  }
  pendingTermination = signo;
  ::alarm(kTerminationGraceSeconds);
  Wake();
}

void OnGraceOver(int) {
  if (pendingTermination == 0) return;
  EmergencyRestore();
  DieOfSignal(pendingTermination);
}

void OnCrash(int signo) {
  EmergencyRestore();
  DieOfSignal(signo);
}

void OnStop(int signo);

// The handler runs with the signal blocked: unblocked, it stops the process
// here, once, whether it was sent again meanwhile or is raised now.
void StopHere() {
  sigset_t stop, pending;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigemptyset(&pending);
  ::sigpending(&pending);
  ::signal(SIGTSTP, SIG_DFL);
  const bool sentAgain = sigismember(&pending, SIGTSTP) == 1;
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  if (!sentAgain) ::raise(SIGTSTP);
  ::signal(SIGTSTP, OnStop);
}

void OnStop(int signo) {
  const int saved = errno;
  const bool tracking = mouseActive != 0;
  // Where the program takes the terminal itself it gives it back only if it
  // holds it; a stop while a child has it, or at the end, just stops.
  const bool giveBack = haveStopModes && terminalHeld != 0;
  if (tracking) WriteAll(mouseOff, mouseOffLength);
  if (!haveStopModes || giveBack) WriteAll(stopBytes, stopLength);
  if (previousStop.sa_handler != SIG_DFL && previousStop.sa_handler != SIG_IGN) {
    previousStop.sa_handler(signo);
  } else {
    if (giveBack) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &stopShellModes);
    StopHere();
    if (giveBack) {
      ::tcsetattr(STDIN_FILENO, TCSADRAIN, &stopProgramModes);
      WriteAll(takeBytes, takeLength);
    }
  }
  if (tracking) WriteAll(mouseOn, mouseOnLength);
  continued = 1;
  Wake();
  errno = saved;
}

void Handle(int signo, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signo, &action, nullptr);
}

void CopyInto(char* to, std::size_t capacity, std::size_t& length, const std::string& from) {
  length = std::min(from.size(), capacity);
  std::memcpy(to, from.data(), length);
}

}  // namespace

bool InstallSignalHandlers() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // No SA_RESTART: a wait in poll, waitpid or write returns so the flag is seen.
  Handle(SIGWINCH, OnResize, 0);
  for (int s : kTerminationSignals) Handle(s, OnTermination, 0);
  Handle(SIGALRM, OnGraceOver, 0);
  for (int s : kCrashSignals) Handle(s, OnCrash, SA_RESETHAND | SA_NODEFER);
  Handle(SIGPIPE, SIG_IGN, 0);
  return true;
}

void WrapStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &action, &previousStop);
}

void SetEmergencyRestore(const std::string& bytes, const termios& modes) {
  CopyInto(restoreBytes, sizeof restoreBytes, restoreLength, bytes);
  restoreModes = modes;
  haveRestoreModes = true;
}

void SetMouseSwitches(const std::string& on, const std::string& off) {
  CopyInto(mouseOn, sizeof mouseOn, mouseOnLength, on);
  CopyInto(mouseOff, sizeof mouseOff, mouseOffLength, off);
}

// A stop in the middle of the copy would write half of the old bytes.
void SetStopBytes(const std::string& bytes) {
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &stop, &before);
  CopyInto(stopBytes, sizeof stopBytes, stopLength, bytes);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void SetTerminalHeld(bool held) {
  terminalHeld = held ? 1 : 0;
}

void SetStopModes(const termios& shell, const termios& program, const std::string& take) {
  stopShellModes = shell;
  stopProgramModes = program;
  CopyInto(takeBytes, sizeof takeBytes, takeLength, take);
  haveStopModes = true;
}

bool TakeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void SetMouseTrackingActive(bool active) {
  mouseActive = active ? 1 : 0;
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

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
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

}  // namespace host
