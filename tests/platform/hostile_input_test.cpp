// Input from outside that once misbehaved, kept as cases: file names with a
// NUL in them, which the system would read cut short at the NUL, and a
// Ctrl-Z right after a line end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/program.h"

namespace {

using namespace std::string_literals;

TEST(HostileFileNames, ANameWithANulOpensNothing) {
  support::TempDir dir;
  dir.Write("c.txt", "the file cut short names\r\n");
  for (const std::string& name : {"c.txt\0"s, "c.txt\0.exe"s, "c.txt\0/../c.txt"s}) {
    platform::TextFile f;
    platform::AssignFile(f, name);
    platform::ResetFile(f);
    EXPECT_EQ(platform::IoResult(), platform::kIoFileNotFound) << "name of " << name.size();
    EXPECT_FALSE(platform::IsOpen(f));
  }
}

TEST(HostileFileNames, ANameWithANulIsFoundNowhere) {
  support::TempDir dir;
  std::filesystem::create_directory("bin");
  dir.Write("bin/prog", "#!/bin/sh\n");
  ASSERT_EQ(::chmod("bin/prog", 0755), 0);
  ASSERT_EQ(platform::FSearch("prog", "bin"), "bin/prog");
  EXPECT_EQ(platform::FSearch("prog\0.exe"s, "bin"), "");
  EXPECT_EQ(platform::FSearch("bin/prog\0.exe"s, ""), "");
}

// Lines as the window takes them, in runs, then one at a time, until the end.
std::vector<std::string> TakenLines(platform::TextFile& f) {
  std::vector<std::string> lines;
  std::string_view run[400];
  std::string line;
  while (!platform::AtEof(f)) {
    const std::size_t n = platform::TakePlainLines(f, run, 400);
    for (std::size_t i = 0; i < n; ++i) lines.emplace_back(run[i]);
    if (n > 0) continue;
    platform::ReadLine(f, 255, line);
    lines.push_back(line);
  }
  return lines;
}

// The runs of plain lines took an empty line before a Ctrl-Z that stood
// right after a line end, where the file has already ended: one found inside
// a block of 64 bytes, and one where the blocks stopped, with few bytes left.
TEST(HostileChapterEnds, CtrlZRightAfterALineEndEndsTheChapterThere) {
  support::TempDir dir;
  for (const std::string& end : {"\r"s, "\r\n"s, "\n"s}) {
    for (std::size_t tail : {0, 10, 200}) {
      const std::string text = "one\r\ntwo" + end + "\x1a" + std::string(tail, 'j') + "\r\n";
      for (std::size_t before = 0; before < 140; ++before) {
        dir.Write("c.txt", std::string(before, 'p') + "\n" + text);
        platform::TextFile f;
        platform::AssignFile(f, "c.txt");
        platform::ResetFile(f);
        ASSERT_EQ(platform::IoResult(), 0);
        const std::vector<std::string> want = {std::string(before, 'p'), "one", "two"};
        ASSERT_EQ(TakenLines(f), want)
            << "line end " << end.size() << ", " << before << " before, " << tail << " after";
      }
    }
  }
}

}  // namespace
