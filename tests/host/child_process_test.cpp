// Running other programs: the arguments they get, what counts as started,
// and that they start with default signal handling and none of our files.
#include "host/system/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/signals.h"
#include "support/program.h"

namespace {

const host::ChildSignals kDispositions = {host::SignalsToChild, host::SignalsFromChild, nullptr,
                                          nullptr};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChildTest : public ::testing::Test {
 protected:
  void Script(const std::string& name, const std::string& body) const {
    dir_.Write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(dir_.path() / name, std::filesystem::perms::owner_all);
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  support::TempDir dir_;
};

TEST_F(ChildTest, TheArgumentsArriveAsTheyAreWithNoShellBetween) {
  Script("show.exe", "echo $# > count; printf '[%s]' \"$@\" > args");
  EXPECT_EQ(host::RunChildProgram({Path("show.exe"), "/cSETUP.BAT"}, nullptr, kDispositions), 0);
  EXPECT_EQ(ReadAll(Path("count")), "1\n");
  EXPECT_EQ(ReadAll(Path("args")), "[/cSETUP.BAT]");
  EXPECT_EQ(host::RunChildProgram({Path("show.exe")}, nullptr, kDispositions), 0);
  EXPECT_EQ(ReadAll(Path("count")), "0\n");
  EXPECT_EQ(host::RunChildProgram({Path("show.exe"), "-c", "two words; $HOME", ""}, nullptr,
                                  kDispositions),
            0);
  EXPECT_EQ(ReadAll(Path("count")), "3\n");
  EXPECT_EQ(ReadAll(Path("args")), "[-c][two words; $HOME][]") << "no shell splits or expands";
}

TEST_F(ChildTest, ProgramsThatEndBadlyStillCountAsStarted) {
  Script("fails.exe", "exit 7");
  Script("dies.exe", "kill -9 $$");
  EXPECT_EQ(host::RunChildProgram({Path("fails.exe")}, nullptr, kDispositions), 0);
  EXPECT_EQ(host::RunChildProgram({Path("dies.exe")}, nullptr, kDispositions), 0);
}

TEST_F(ChildTest, ProgramsThatCannotStartGiveAnError) {
  dir_.Write("plain.exe", "not a program");  // not executable
  Script("noexec.com", "true");
  std::filesystem::permissions(Path("noexec.com"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(Path("dir.exe"));
  std::string output = "left over";
  for (const char* name : {"missing.exe", "plain.exe", "noexec.com", "dir.exe"}) {
    EXPECT_NE(host::RunChildProgram({Path(name)}, &output, kDispositions), 0) << name;
    EXPECT_EQ(output, "") << name;
  }
  EXPECT_NE(host::RunChildProgram({""}, nullptr, kDispositions), 0);
  EXPECT_NE(host::RunChildProgram({}, nullptr, kDispositions), 0);
}

TEST_F(ChildTest, KeptOutputHoldsBothStreamsInOrderUpToItsLimit) {
  Script("talks.exe", "echo out; echo err >&2; echo more");
  std::string output;
  ASSERT_EQ(host::RunChildProgram({Path("talks.exe")}, &output, kDispositions), 0);
  EXPECT_EQ(output, "out\nerr\nmore\n");
  const std::string big = std::to_string(host::kKeptOutputBytes + 5000);
  Script("floods.exe", "head -c " + big + " /dev/zero | tr '\\0' x; echo done > ended");
  ASSERT_EQ(host::RunChildProgram({Path("floods.exe")}, &output, kDispositions), 0);
  EXPECT_EQ(output, std::string(host::kKeptOutputBytes, 'x'));
  EXPECT_EQ(ReadAll(Path("ended")), "done\n") << "a long output does not hold the program up";
}

// A mask of the signals a process ignores, from /proc/PID/status.
unsigned long long IgnoredMask(const std::string& status) {
  const std::size_t at = status.find("SigIgn:");
  return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + 7), nullptr, 16);
}

TEST_F(ChildTest, ChildStartsWithDefaultSignalsAndOnlyTheStandardFiles) {
  Script("probe.exe", "cat /proc/$$/status > status; ls /proc/$$/fd > fds");
  const int leaked = ::open("/dev/null", O_RDONLY);  // not close-on-exec on purpose
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  EXPECT_EQ(host::RunChildProgram({Path("probe.exe")}, nullptr, kDispositions), 0);
  ::close(leaked);
  ::sigaction(SIGPIPE, &before, nullptr);
  const unsigned long long ignored = IgnoredMask(ReadAll(Path("status")));
  for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP}) {
    EXPECT_EQ(ignored & (1ull << (s - 1)), 0u) << "signal " << s << " ignored in the child";
  }
  const std::string fds = '\n' + ReadAll(Path("fds"));
  EXPECT_EQ(fds.find('\n' + std::to_string(leaked) + '\n'), std::string::npos) << fds;
  EXPECT_NE(fds.find("\n2\n"), std::string::npos) << fds;
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_NE(after.sa_handler, SIG_IGN) << "the parent takes its handler back";
}

TEST_F(ChildTest, StartChildSearchesPathOnlyWhenAsked) {
  pid_t pid = 0;
  ASSERT_EQ(host::StartChild({"true"}, true, {}, pid), 0);
  const int status = host::WaitForChild(pid, {});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(host::StartChild({"true"}, false, {}, pid), 0) << "no file named true here";
}

int askedToEnd = 0;
int Asked() {
  return askedToEnd;
}
bool answered = false;
void Answer() {
  answered = true;
}

// A request to end this program goes on to the child; one that does not
// end by the grace's end is killed, so that nothing is left on the terminal.
TEST_F(ChildTest, ARequestToEndIsPassedOnAndAStubbornChildKilled) {
  struct Case {
    const char* what;
    std::string body;
    int endsBy;
  };
  const std::vector<Case> cases = {
      {"ends on the request", "exec sleep 30", SIGTERM},
      {"ignores it", "trap '' TERM; echo ready > ready; while :; do sleep 1; done", SIGKILL},
  };
  for (const Case& c : cases) {
    Script("child.exe", c.body);
    pid_t pid = 0;
    ASSERT_EQ(host::StartChild({Path("child.exe")}, false, {}, pid), 0);
    // The trap must be set before the request comes.
    for (int i = 0; i < 500 && c.endsBy == SIGKILL && !std::filesystem::exists(Path("ready")); ++i)
      ::usleep(10000);
    askedToEnd = SIGTERM;
    answered = false;
    const int status = host::WaitForChild(pid, {nullptr, nullptr, Asked, Answer}, 200);
    askedToEnd = 0;
    EXPECT_TRUE(WIFSIGNALED(status)) << c.what;
    EXPECT_EQ(WTERMSIG(status), c.endsBy) << c.what;
    EXPECT_TRUE(answered) << c.what;
    EXPECT_NE(::kill(pid, 0), 0) << c.what << ": the child is still there";
  }
}

// Ended, or a zombie that nobody has reaped yet.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string ignored, state;
  return !(stat >> ignored >> ignored >> state) || state == "Z";
}

// Asked again while the first request is being answered, this program ends at
// once; the child it runs goes with it rather than writing on the terminal
// after it.
TEST_F(ChildTest, ASecondRequestToEndTakesTheChildAlong) {
  Script("deaf.exe",
         "trap '' TERM HUP; echo $$ > pid.tmp; mv pid.tmp pid; while :; do sleep 0.05; done");
  const pid_t runner = ::fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    host::InstallSignalHandlers();
    host::RunChildProgram({Path("deaf.exe")}, nullptr,
                          {host::SignalsToChild, host::SignalsFromChild, host::PendingTermination,
                           host::HoldGrace, host::SetRunningChild});
    ::_exit(0);
  }
  for (int i = 0; i < 500 && !std::filesystem::exists(Path("pid")); ++i) ::usleep(10000);
  const pid_t child = std::stoi(ReadAll(Path("pid")));
  ::kill(runner, SIGTERM);
  ::kill(runner, SIGHUP);
  int status = 0;
  ASSERT_EQ(::waitpid(runner, &status, 0), runner);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP) << WTERMSIG(status);
  for (int i = 0; i < 500 && !Gone(child); ++i) ::usleep(10000);
  EXPECT_TRUE(Gone(child)) << "the program outlived this one";
  ::kill(child, SIGKILL);
}

// The terminal's hang-up is a request to end even where no SIGHUP comes (it
// is not the controlling terminal): the child is sent SIGHUP and killed when
// it does not hear it. While the terminal stays, the child ends as it will.
TEST_F(ChildTest, TheTerminalsHangUpEndsTheChild) {
  struct Case {
    const char* what;
    std::string body;
    bool hangUp;
    bool signaled;
    int how;  // the exit status or the signal
  };
  const std::vector<Case> cases = {
      {"ends by itself", "exit 5", false, false, 5},
      {"ends on the hang-up", "exec sleep 30", true, true, SIGHUP},
      {"does not hear it", "trap '' HUP; echo ready > ready; while :; do sleep 1; done", true, true,
       SIGKILL},
  };
  for (const Case& c : cases) {
    int master = -1, terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    Script("child.exe", c.body);
    pid_t pid = 0;
    ASSERT_EQ(host::StartChild({Path("child.exe")}, false, {}, pid), 0);
    for (int i = 0; i < 500 && c.how == SIGKILL && !std::filesystem::exists(Path("ready")); ++i)
      ::usleep(10000);
    if (c.hangUp) ::close(master);
    host::ChildSignals signals;
    signals.hangUpFd = terminal;
    // A wait that never sees the hang-up is ended, so that the test fails.
    std::atomic<bool> returned{false}, stuck{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 500 && !returned; ++i) ::usleep(10000);
      if (!returned) {
        stuck = true;
        ::kill(pid, SIGKILL);
      }
    });
    const int status = host::WaitForChild(pid, signals, 200);
    returned = true;
    watchdog.join();
    EXPECT_FALSE(stuck) << c.what << ": the wait did not see the hang-up";
    EXPECT_EQ(WIFSIGNALED(status), c.signaled) << c.what;
    EXPECT_EQ(c.signaled ? WTERMSIG(status) : WEXITSTATUS(status), c.how) << c.what;
    EXPECT_NE(::kill(pid, 0), 0) << c.what << ": the child is still there";
    ::close(terminal);
    if (!c.hangUp) ::close(master);
  }
}

}  // namespace
