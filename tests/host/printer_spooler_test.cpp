// Spool jobs through a stand-in lp placed first on PATH: what it receives,
// how its failures come back, and that no failure leaves the program waiting.
#include "host/system/printer_spooler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program.h"

namespace {
using host::SpoolJob;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_.path().string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }
  // A stand-in lp: a shell script with this body.
  void FakeLp(const std::string& body) const {
    dir_.Write("lp", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(dir_.path() / "lp", std::filesystem::perms::owner_all);
  }
  std::filesystem::path File(const char* name) const { return dir_.path() / name; }

  support::TempDir dir_;
  std::string savedPath_;
};

TEST_F(SpoolerTest, LpGetsRawModeAndEveryByteUnchanged) {
  FakeLp("printf '%s\\n' \"$@\" > args; echo \"$LPDEST\" > dest; cat > job");
  setenv("LPDEST", "office", 1);
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\x1b\x00\xff\r\n";
  SpoolJob job;
  ASSERT_TRUE(host::BeginSpoolJob(job));
  EXPECT_TRUE(host::WriteSpoolJob(job, "hello\r\n"));
  EXPECT_TRUE(host::WriteSpoolJob(job, big));  // more than a pipe holds
  std::string reason;
  EXPECT_TRUE(host::EndSpoolJob(job, reason)) << reason;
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
    SpoolJob job;
    ASSERT_TRUE(host::BeginSpoolJob(job)) << c.what;
    EXPECT_TRUE(host::WriteSpoolJob(job, "text\r\n")) << c.what;
    std::string reason;
    EXPECT_FALSE(host::EndSpoolJob(job, reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST_F(SpoolerTest, MissingLpFailsToBeginAndSaysSo) {
  setenv("PATH", dir_.path().c_str(), 1);  // no lp anywhere
  SpoolJob job;
  EXPECT_FALSE(host::BeginSpoolJob(job));
  EXPECT_FALSE(host::WriteSpoolJob(job, "x"));
  std::string reason;
  EXPECT_FALSE(host::EndSpoolJob(job, reason));
  EXPECT_EQ(reason, "cannot start the print spooler (lp): No such file or directory");
}

TEST_F(SpoolerTest, LpThatStopsReadingEndsTheCopy) {
  FakeLp("echo 'lp: out of paper' >&2; exit 2");
  SpoolJob job;
  ASSERT_TRUE(host::BeginSpoolJob(job));
  const std::string chunk(65536, 'x');
  bool accepted = true;
  for (int i = 0; i < 64 && accepted; ++i) accepted = host::WriteSpoolJob(job, chunk);
  EXPECT_FALSE(accepted);
  std::string reason;
  EXPECT_FALSE(host::EndSpoolJob(job, reason));
  EXPECT_EQ(reason, "lp: out of paper");
}

TEST_F(SpoolerTest, LpThatNeverFinishesIsEndedAfterThePatience) {
  FakeLp("exec sleep 30");
  SpoolJob job;
  ASSERT_TRUE(host::BeginSpoolJob(job));
  const std::string chunk(1 << 20, 'x');
  EXPECT_FALSE(host::WriteSpoolJob(job, chunk, 200)) << "nobody reads";
  std::string reason;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(host::EndSpoolJob(job, reason, 200));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(reason, "the print spooler (lp) stopped taking data");
}

TEST_F(SpoolerTest, LpThatHangsAfterTheDataIsEnded) {
  FakeLp("cat > job; exec sleep 30");
  SpoolJob job;
  ASSERT_TRUE(host::BeginSpoolJob(job));
  EXPECT_TRUE(host::WriteSpoolJob(job, "text\r\n"));
  std::string reason;
  EXPECT_FALSE(host::EndSpoolJob(job, reason, 200));
  EXPECT_EQ(reason, "the print spooler (lp) did not finish");
}

}  // namespace
