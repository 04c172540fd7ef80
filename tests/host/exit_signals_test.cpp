// The way out: once the terminal is handed back for good, the keys that
// send signals work again, and one typed while the process ends must not
// change how it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/terminal/signals.h"

namespace {

// Runs `body` in a child process and gives its wait status; a child that
// stops is killed.
template <typename F>
int StatusOfChild(F&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return status;
}

// Ctrl-\ would have ended the process with a core dump, Ctrl-Z stopped it.
TEST(ExitSignals, KeyboardSignalsWhileEndingLeaveTheExitStatus) {
  for (int signo : {SIGQUIT, SIGTSTP, SIGINT}) {
    const int status = StatusOfChild([signo] {
      host::InstallSignalHandlers();
      host::IgnoreKeyboardSignals();
      ::raise(signo);
      ::_exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signo;
    EXPECT_EQ(WEXITSTATUS(status), 7) << "signal " << signo;
  }
}

}  // namespace
