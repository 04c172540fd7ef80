// The line window a million lines into a chapter: the counters past any
// 16-bit width, the back shift from remembered line starts, and the window
// states compared with what rereading the chapter from its start gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "support/program.h"

namespace {

using chapter_test::Back;
using chapter_test::Forward;
using shell::LineWindow;

constexpr std::int64_t kLines = 1'000'750;

// Line n of the chapter: mostly plain, with now and then a tab, a UTF-8
// character, an empty line or a line too long for a slot, so that lines read
// straight from the buffer and decoded ones meet around the remembered
// starts. Line ends vary between CR LF, LF and CR.
std::string ChapterLine(std::int64_t n) {
  std::string line = "Line " + std::to_string(n);
  if (n % 997 == 0) line = "\t" + line;
  if (n % 1201 == 0) line += " caf\xC3\xA9";
  if (n % 1499 == 0) line += std::string(200, 'w');
  if (n % 1801 == 0) line.clear();
  return line;
}

// An empty line always ends in CR LF: after a lone CR, a lone LF would join it.
const char* LineEnd(std::int64_t n) {
  if (n % 1801 == 0) return "\r\n";
  return n % 5 == 0 ? "\n" : n % 7 == 0 ? "\r" : "\r\n";
}

// The line as a slot stores it.
std::string Stored(std::int64_t n) {
  std::string line = ChapterLine(n);
  if (n % 997 == 0) line.replace(0, 1, std::string(8, ' '));
  if (n % 1201 == 0) line.replace(line.size() - 2, 2, "\x82");
  return line.substr(0, 79);
}

class FarWindowTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
    std::string text;
    for (std::int64_t n = 1; n <= kLines; ++n) (text += ChapterLine(n)) += LineEnd(n);
    dir.Write("far.txt", text);
    platform::AssignFile(shell::ChapterFile, "far.txt");
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    kit::LastKey = kit::NoKeyMark;
  }
  void TearDown() override {
    shell::SetLineAnchorLimit(1 << 30);
    HostTest::TearDown();
  }
  // The window holds the 400 lines after `before`, and the file stands at
  // the line after them.
  static void ExpectWindowAfter(std::int64_t before) {
    ASSERT_EQ(LineWindow.fileLineAtEnd, before + 400);
    ASSERT_EQ(LineWindow.moreBefore, before > 0 ? 1 : 0);
    ASSERT_EQ(LineWindow.moreAfter, 1);
    ASSERT_EQ(LineWindow.last, shell::OpenEndMark);
    for (int i = 1; i <= 400; ++i)
      ASSERT_EQ(std::string(LineWindow.slot(i).view()), Stored(before + i))
          << "window after line " << before << ", slot " << i;
    std::string next;
    platform::ReadLine(shell::ChapterFile, 255, next);
    ASSERT_EQ(next.substr(0, 79), Stored(before + 401)) << "window after line " << before;
    // Put the file back where the window left it.
    Back();
    Forward();
  }

  support::TempDir dir;
};

class FarWindowShifts : public FarWindowTest, public ::testing::WithParamInterface<int> {};

// Forward to the window that ends at line 1,000,000, then back and forward
// again: each state is the one that rereading the chapter from its start
// gives. With a small table of remembered starts the stride grows, and a
// back shift reads on from a start further back.
TEST_P(FarWindowShifts, AMillionLinesInEqualRereading) {
  shell::SetLineAnchorLimit(GetParam());
  shell::LoadChapterStart();
  while (LineWindow.fileLineAtEnd < 1'000'000) Forward();
  ASSERT_EQ(LineWindow.fileLineAtEnd, 1'000'000);
  ExpectWindowAfter(999'600);

  Back();
  EXPECT_EQ(LineWindow.current, 324);
  ExpectWindowAfter(999'300);
  for (int i = 0; i < 5; ++i) Back();
  ExpectWindowAfter(997'800);
  Forward();
  Forward();
  ExpectWindowAfter(998'400);
}

INSTANTIATE_TEST_SUITE_P(AnchorLimits, FarWindowShifts, ::testing::Values(16384, 100, 3));

TEST_F(FarWindowTest, TheEndOfTheChapterAMillionLinesIn) {
  shell::LoadChapterStart();
  while (LineWindow.moreAfter != 0) Forward();
  // 1,000,750 lines: the last forward shift, to 1,000,900, met the end
  // after 150 new lines.
  EXPECT_EQ(LineWindow.fileLineAtEnd, 1'000'900);
  EXPECT_EQ(LineWindow.last, 250);
  EXPECT_EQ(LineWindow.moreBefore, 1);
  for (int i = 1; i <= 250; ++i)
    ASSERT_EQ(std::string(LineWindow.slot(i).view()), Stored(1'000'500 + i)) << "slot " << i;
  Back();
  ExpectWindowAfter(1'000'200);
}

}  // namespace
