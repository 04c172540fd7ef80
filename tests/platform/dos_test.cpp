// The operating-system services: file search, the environment, programs and
// halting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_programs.h"
#include "platform/process.h"
#include "support/program.h"

namespace {

using support::HostTest;

// --- file search ---

class FSearchTest : public HostTest {
 protected:
  // The directories come first because the files are written into them; paths made here and those
  // given to dir.Write must resolve to the same place, as the searches use relative names.
  void SetUp() override {
    HostTest::SetUp();
    std::filesystem::create_directories("one/prog.exe");  // a directory of that name
    std::filesystem::create_directories("two");
    std::filesystem::create_directories("three");
    dir.Write("two/prog.exe", "MZ");
    dir.Write("three/prog.exe", "MZ");
    dir.Write("here.bat", "echo");
    dir.Write("three/Tool.COM", "x");
  }
  support::TempDir dir;
};

struct SearchCase {
  const char* name;
  std::string file;
  std::string list;
  // The path expected back, spelled as on disk whatever the case asked for: "TWO" with "PROG.EXE"
  // gives "two/prog.exe". Empty means nothing was found.
  std::string found;
};

// In the first case one/prog.exe is a directory and is passed over, two/prog.exe is the first
// regular file, and the copy in three must not win.
TEST_F(FSearchTest, FindsTheFirstRegularFileAlongTheList) {
  const std::vector<SearchCase> cases = {
      {"SecondDirectory", "prog.exe", "one:two:three", "two/prog.exe"},
      {"DirectoryOfThatNameSkipped", "prog.exe", "one", ""},
      {"OrderOfTheList", "prog.exe", "three:two", "three/prog.exe"},
      {"NotFound", "missing.exe", "one:two:three", ""},
      {"NameAsItIsFirst", "here.bat", "two", "here.bat"},
      {"CaseBlind", "PROG.EXE", "one:TWO", "two/prog.exe"},
      {"CaseBlindFileName", "tool.com", "three", "three/Tool.COM"},
      {"DirectoryWithSlash", "prog.exe", "two/", "two/prog.exe"},
      {"EmptyEntriesSkipped", "prog.exe", "::two:", "two/prog.exe"},
      {"BackslashInTheName", "three\\tool.com", "", "three/Tool.COM"},
      {"EmptyName", "", "one:two", ""},
      {"EmptyList", "prog.exe", "", ""},
      {"DirectoryItselfNotAMatch", "two", ".", ""},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::FSearch(c.file, c.list), c.found);
  }
}

TEST_F(FSearchTest, AbsoluteDirectoriesAndNames) {
  const std::string two = (dir.path() / "two").string();
  EXPECT_EQ(platform::FSearch("prog.exe", "/nonexistent:" + two), two + "/prog.exe");
  EXPECT_EQ(platform::FSearch(two + "/prog.exe", ""), two + "/prog.exe");
  // two does hold a prog.exe, so joining the name to the list entry would find it and fail this
  // check.
  EXPECT_EQ(platform::FSearch("/prog.exe", two), "");  // an absolute name is not joined
}

// --- environment, programs, printer, halt ---

TEST_F(HostTest, EnvironmentLookup) {
  ::setenv("FOLIO_TEST_VALUE", "a:b", 1);
  // The colon separates entries in a search list, but here the value must come back whole.
  EXPECT_EQ(platform::GetEnv("FOLIO_TEST_VALUE"), "a:b");
  ::unsetenv("FOLIO_TEST_VALUE");
  // An unset variable reads as an empty string, so the result alone does not tell unset from
  // empty.
  EXPECT_EQ(platform::GetEnv("FOLIO_TEST_VALUE"), "");
  EXPECT_EQ(platform::GetEnv(""), "");
}

TEST_F(HostTest, ExecRunsThroughTheHostWithTheTailAsTheOneArgument) {
  host.runResult = 0;
  EXPECT_EQ(platform::Exec("bin/game.exe", ""), 0);
  host.runResult = 2;
  EXPECT_EQ(platform::Exec("command.com", "/cRUN.BAT"), 2);
  // Stops the test here if a run is missing, since the lines below index both.
  ASSERT_EQ(host.runs.size(), 2u);
  using Argv = std::vector<std::string>;
  // An empty tail adds no argument, not an empty one.
  EXPECT_EQ(host.runs[0].argv, (Argv{"bin/game.exe"}));
  EXPECT_EQ(host.runs[1].argv, (Argv{"command.com", "/cRUN.BAT"}));
  EXPECT_FALSE(host.runs[0].outputKept) << "a program's output goes to the terminal";
}

TEST_F(HostTest, SwapVectorsCounts) {
  // The count may already be above zero from earlier calls in the process, so only the difference
  // is checked.
  const int before = platform::SwapVectorsCount();
  platform::SwapVectors();
  platform::SwapVectors();
  EXPECT_EQ(platform::SwapVectorsCount(), before + 2);
}

TEST_F(HostTest, HaltEndsThroughTheHost) {
  // The test's host throws ExitCalled in place of ending the process, which lets the exit code be
  // checked; reaching FAIL means Halt came back to its caller.
  try {
    platform::Halt(3);
    FAIL() << "Halt returned";
  } catch (const support::ExitCalled& e) {
    EXPECT_EQ(e.code, 3);
  }
}

}  // namespace
