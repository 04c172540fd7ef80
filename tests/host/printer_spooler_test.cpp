// Spool jobs through a stand-in lp placed first on PATH: what it receives,
// how its failures come back, that no call waits longer than it is told,
// that a job which is not to be printed is ended before lp sees the end of
// its input, and that lp is only ever found in absolute PATH directories.
#include "host/system/printer_spooler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

using host::SpoolJob;
using platform::PrinterStatus;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in lp that reads 4 KiB at a time with a pause after each and, once
// its input ends, notes it in the file "saw-end". With `ignoreTerm` it takes
// no notice of SIGTERM, so only SIGKILL ends it.
std::string SlowReader(bool ignoreTerm, const char* pause = "0.05") {
  return std::string(ignoreTerm ? "trap '' TERM\n" : "") +
         "while [ \"$(dd bs=4096 count=1 status=none | tee -a got | wc -c)\" -gt 0 ]; do\n"
         "  sleep " +
         pause +
         "\n"
         "done\n"
         "echo end > saw-end\n";
}

// Whether a process of the group still runs (one killed but not yet reaped
// by its new parent does not).
bool GroupRuns(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0, pgrp = 0;
    fields >> state >> parent >> pgrp;
    if (pgrp == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

// A SIGKILL takes effect a moment after it is sent.
bool GroupGone(pid_t group) {
  for (int i = 0; i < 500 && GroupRuns(group); ++i) ::usleep(10 * 1000);
  return !GroupRuns(group);
}

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    std::filesystem::create_directory(bin_);
  }
  void TearDown() override {
    host::CancelSpoolJob(job_);
    setenv("PATH", savedPath_.c_str(), 1);
  }
  // A stand-in lp in `where` (default: the directory first on PATH).
  void FakeLp(const std::string& body, const std::filesystem::path& where = {}) const {
    const std::filesystem::path file = (where.empty() ? bin_ : where) / "lp";
    std::ofstream(file) << "#!/bin/bash\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  std::filesystem::path File(const char* name) const { return dir_.path() / name; }

  bool Begin() {
    std::string reason;
    const bool begun = host::BeginSpoolJob(job_, reason);
    EXPECT_TRUE(begun) << reason;
    return begun;
  }
  // Writes all of `bytes` in waits of 50 ms; the last status.
  PrinterStatus WriteAll(std::string_view bytes, std::string& reason, int patienceMs = 30000) {
    PrinterStatus s;
    while ((s = host::WriteSpoolJob(job_, bytes, 50, reason, patienceMs)) == PrinterStatus::Going) {
    }
    return s;
  }
  PrinterStatus End(std::string& reason, int patienceMs = 30000) {
    PrinterStatus s;
    while ((s = host::EndSpoolJob(job_, 50, reason, patienceMs)) == PrinterStatus::Going) {
    }
    return s;
  }

  support::TempDir dir_;
  std::filesystem::path bin_ = dir_.path() / "bin";
  std::string savedPath_;
  SpoolJob job_;
};

TEST_F(SpoolerTest, LpGetsRawModeAndEveryByteUnchanged) {
  FakeLp("printf '%s\\n' \"$@\" > args; echo \"$LPDEST\" > dest; cat > job");
  setenv("LPDEST", "office", 1);
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\x1b\x00\xff\r\n";
  ASSERT_TRUE(Begin());
  std::string reason;
  EXPECT_EQ(WriteAll("hello\r\n", reason), PrinterStatus::Done);
  EXPECT_EQ(WriteAll(big, reason), PrinterStatus::Done);  // more than a pipe holds
  EXPECT_EQ(End(reason), PrinterStatus::Done) << reason;
  unsetenv("LPDEST");
  EXPECT_EQ(ReadAll(File("args")), "-s\n-o\nraw\n");
  EXPECT_EQ(ReadAll(File("dest")), "office\n");
  EXPECT_EQ(ReadAll(File("job")), "hello\r\n" + big);
}

TEST_F(SpoolerTest, FailuresComeBackWithAReason) {
  struct Case {
    const char* what;
    std::string body;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"lp's first line of complaint",
       "cat >/dev/null; echo '  lp: no such queue' >&2; echo more >&2; exit 1",
       "lp: no such queue"},
      {"silent failure", "cat >/dev/null; exit 3", "the print spooler (lp) failed with status 3"},
      {"killed", "cat >/dev/null; kill -9 $$", "the print spooler (lp) was stopped by signal 9"},
  };
  for (const Case& c : cases) {
    FakeLp(c.body);
    ASSERT_TRUE(Begin()) << c.what;
    std::string reason;
    EXPECT_EQ(WriteAll("text\r\n", reason), PrinterStatus::Done) << c.what;
    EXPECT_EQ(End(reason), PrinterStatus::Failed) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST_F(SpoolerTest, MissingLpFailsToBeginAndSaysSo) {
  setenv("PATH", bin_.c_str(), 1);  // no lp anywhere
  std::string reason;
  EXPECT_FALSE(host::BeginSpoolJob(job_, reason));
  EXPECT_EQ(reason, "cannot start the print spooler (lp): No such file or directory");
  std::string_view bytes = "x";
  EXPECT_EQ(host::WriteSpoolJob(job_, bytes, 50, reason), PrinterStatus::Failed);
  EXPECT_EQ(host::EndSpoolJob(job_, 50, reason), PrinterStatus::Failed);
}

TEST_F(SpoolerTest, LpThatStopsReadingFailsTheWriteWithItsWords) {
  FakeLp("echo 'lp: out of paper' >&2; exit 2");
  ASSERT_TRUE(Begin());
  const std::string chunk(4 << 20, 'x');
  std::string reason;
  EXPECT_EQ(WriteAll(chunk, reason), PrinterStatus::Failed);
  EXPECT_EQ(reason, "lp: out of paper");
  EXPECT_EQ(End(reason), PrinterStatus::Failed);
}

TEST_F(SpoolerTest, NoCallWaitsLongerThanItIsTold) {
  FakeLp("cat > job; sleep 0.5");
  ASSERT_TRUE(Begin());
  std::string reason;
  // Four megabytes do not fit in the pipe: the calls give up waiting, with part
  // of it taken, until lp has read it all.
  const std::string data(4 << 20, 'x');
  std::string_view rest = data;
  PrinterStatus s;
  while ((s = host::WriteSpoolJob(job_, rest, 1, reason)) == PrinterStatus::Going) {
  }
  EXPECT_EQ(s, PrinterStatus::Done);
  EXPECT_TRUE(rest.empty());
  // lp is still in its pause when the first call gives up waiting.
  EXPECT_EQ(host::EndSpoolJob(job_, 50, reason), PrinterStatus::Going);
  EXPECT_EQ(End(reason), PrinterStatus::Done) << reason;
  EXPECT_EQ(ReadAll(File("job")), data);
}

// Every way a job can end unprinted: lp is gone, and never read the end of
// its input, whether it heeds SIGTERM or not.
struct Unprinted {
  const char* name;
  std::string lp;
  std::function<void(SpoolJob&)> end;
};

TEST_F(SpoolerTest, JobNotToBePrintedEndsBeforeLpSeesTheEndOfItsInput) {
  const std::vector<Unprinted> cases = {
      {"cancelled", SlowReader(false), [](SpoolJob& job) { host::CancelSpoolJob(job); }},
      {"cancelled, TERM ignored", SlowReader(true),
       [](SpoolJob& job) { host::CancelSpoolJob(job); }},
      {"killed at once", SlowReader(true),
       [](SpoolJob& job) {
         host::KillSpoolerNow();
         std::string reason;
         while (host::EndSpoolJob(job, 50, reason) == PrinterStatus::Going) {
         }
         EXPECT_EQ(reason, "the print spooler (lp) was stopped by signal 9");
       }},
      {"stalled past the patience", "trap '' TERM; sleep 30; " + SlowReader(true),
       [](SpoolJob& job) {
         const std::string data(4 << 20, 'x');
         std::string_view rest = data;
         std::string reason;
         PrinterStatus s;
         while ((s = host::WriteSpoolJob(job, rest, 50, reason, 200)) == PrinterStatus::Going) {
         }
         EXPECT_EQ(s, PrinterStatus::Failed);
         EXPECT_EQ(reason, "the print spooler (lp) stopped taking data");
       }},
  };
  for (const Unprinted& c : cases) {
    std::filesystem::remove(File("saw-end"));
    std::filesystem::remove(File("got"));
    FakeLp(c.lp);
    ASSERT_TRUE(Begin()) << c.name;
    const pid_t group = job_.pid;
    std::string reason;
    std::string_view some = "first line\r\n";
    ASSERT_EQ(host::WriteSpoolJob(job_, some, 50, reason), PrinterStatus::Done) << c.name;
    c.end(job_);
    EXPECT_TRUE(GroupGone(group)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(File("saw-end"))) << c.name;
    EXPECT_EQ(job_.pid, -1) << c.name;
    EXPECT_EQ(job_.input, -1) << c.name;
  }
}

// The patience is for each stall, at the end too: a slow lp that takes
// longer than it to read what is left in its pipe, but never stops, finishes.
TEST_F(SpoolerTest, SlowLpReadsTheRestOfItsPipeBeforeItsInputEnds) {
  FakeLp(SlowReader(false, "0.1"));
  ASSERT_TRUE(Begin());
  const std::string data(60 * 1024, 'x');  // 15 reads with a pause after each
  std::string reason;
  EXPECT_EQ(WriteAll(data, reason, 700), PrinterStatus::Done);
  EXPECT_EQ(End(reason, 700), PrinterStatus::Done) << reason;
  EXPECT_EQ(ReadAll(File("got")), data);
  EXPECT_TRUE(std::filesystem::exists(File("saw-end")));
}

TEST_F(SpoolerTest, LpThatHangsAfterTheDataIsEndedIsKilled) {
  FakeLp("cat > job; exec sleep 30");
  ASSERT_TRUE(Begin());
  const pid_t group = job_.pid;
  std::string reason;
  EXPECT_EQ(WriteAll("text\r\n", reason), PrinterStatus::Done);
  EXPECT_EQ(End(reason, 200), PrinterStatus::Failed);
  EXPECT_EQ(reason, "the print spooler (lp) did not finish");
  EXPECT_TRUE(GroupGone(group));
}

// PATH as users set it: the current directory, which is the book's, named
// by an empty entry, ".", a trailing ':' or another relative entry.
TEST_F(SpoolerTest, LpIsFoundOnlyInAbsoluteDirectories) {
  std::filesystem::create_directory(File("sub"));
  FakeLp("exit 0", dir_.path());  // the current directory's own lp
  FakeLp("exit 0", File("sub"));
  const std::string bin = bin_.string();
  const std::string other = File("other").string();
  std::filesystem::create_directory(other);
  std::filesystem::create_directory(File("other") / "lp");  // a directory is no program
  const std::vector<std::pair<std::string, std::string>> cases = {
      {":" + bin, bin + "/lp"},
      {"." + std::string(":") + bin, bin + "/lp"},
      {"sub:" + bin + "/", bin + "/lp"},
      {other + ":" + bin, bin + "/lp"},
      {bin + ":", bin + "/lp"},
      {other + ":", ""},
      {":.:sub::", ""},
      {"", ""},
  };
  FakeLp("exit 0");
  for (const auto& [path, found] : cases) {
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(host::FindSpooler(), found) << "PATH=" << path;
  }
  unsetenv("PATH");
  const std::string standard = host::FindSpooler();
  EXPECT_TRUE(standard.empty() || standard[0] == '/') << standard;
}

TEST_F(SpoolerTest, LpInTheCurrentDirectoryIsNeverRun) {
  FakeLp("echo ran > ran; cat > job", dir_.path());
  setenv("PATH", (":.:" + File("nothing-here").string() + ":").c_str(), 1);
  std::string reason;
  EXPECT_FALSE(host::BeginSpoolJob(job_, reason));
  EXPECT_EQ(reason, "cannot start the print spooler (lp): No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(File("ran")));
}

}  // namespace
