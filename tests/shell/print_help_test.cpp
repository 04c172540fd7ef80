// The help page: its frame, its texts and the ways out of it.
#include "shell/print_help.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::AttrAt;
using support::CharAt;
using support::RowText;
using support::RunUntilScriptEnds;

constexpr std::uint8_t kText = 0x1F;  // 15 on 1, the start-up page colours
// Longer than the opening sweep, so that a key is typed while the page shows.
constexpr std::uint64_t kPastSweep = 1000;

class HelpTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    Open(NumberedChapter(100));
    ShowFirstPage();
    // Goes into the script, so the first input a test adds comes after the sweep of its first
    // ShowHelp.
    Pause(kPastSweep);
  }
};

TEST_F(HelpTest, FrameAroundRows1To24AndRow25BlackAndEmpty) {
  // Without any input the help page is still waiting when the script ends, which leaves it on the
  // screen to be checked.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  EXPECT_EQ(RowText(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(CharAt(1, row), 186) << row;
    EXPECT_EQ(CharAt(80, row), 186) << row;
    EXPECT_EQ(CharAt(2, row), ' ') << row;
  }
  EXPECT_EQ(RowText(25), Padded(""));
  // The mask 0x70 keeps the background bits of the attribute, and 0 there is black. The text
  // colour of the empty row is left open.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(AttrAt(col, 25) & 0x70, 0) << col;
  EXPECT_EQ(AttrAt(1, 1), kText);
  EXPECT_EQ(AttrAt(3, 2), kText);
}

TEST_F(HelpTest, TextsFillTheInnerRows) {
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  const std::vector<std::pair<int, std::string>> rows = {
      {2, "folio - a reader for books of plain text files"},
      {3, "_______________________________ HELP SCREEN _______________________________"},
      {4, "The Following keys do:"},
      {6, "[Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling"},
      {8, "[Esc] : To Exit chapter or Exit to DOS"},
      {10, "[F1] : Help, This screen"},
      {12, "[S] : Search for a particular word or phrase"},
      {14, "[P] : Print file to paper"},
      {16, "[F3] through [F10] or Left & Right Arrows : Change colors"},
      {18, "[1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop"},
      {20, "[T] : Turn off/on sound"},
      {23, "                                               Press any key to continue"},
  };
  // Goes through all the inner rows, not just the listed ones, so a row without an entry must be
  // blank.
  for (int row = 2; row <= 23; ++row) {
    std::string expected;
    for (const auto& [r, text] : rows)
      if (r == row) expected = text;
    // Columns 3 to 79 are 77 characters; padding to that width also catches stray text behind a
    // line.
    expected.resize(77, ' ');
    EXPECT_EQ(RowText(row, 3, 79), expected) << "row " << row;
  }
}

TEST_F(HelpTest, PointerMoveDoesNotLeaveButAButtonDoes) {
  MovePointer(40, 0);
  // True shows that the page is still waiting after the pointer has moved.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  EXPECT_EQ(CharAt(1, 1), 201);

  // The second ShowHelp plays its opening sweep again, so the click needs a pause of its own.
  Pause(kPastSweep);
  ClickPointer(false, true);
  shell::ShowHelp();
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
}

TEST_F(HelpTest, LeavingClearsThePageAndLeavesAnArrowsScanCodeQueued) {
  TypeExtended(72);
  // Drops the tones made so far, so that the count below covers this one visit.
  host.tones.clear();
  shell::ShowHelp();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row), Padded("")) << row;
  EXPECT_EQ(AttrAt(1, 1), kText);
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  // An arrow arrives as two codes. Leaving the page takes the first and keeps 72, the scan code of
  // the up arrow, for the next ReadKey.
  ASSERT_EQ(platform::QueuedKeys(), 1u);
  EXPECT_EQ(platform::ReadKey(), 72);
  // The opening sweep rises, the closing one falls.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
  // Two sweeps of 60 tones each: index 59 is the top of the rising one, and the last tone is the
  // bottom of the falling one.
  ASSERT_EQ(hz.size(), 120u);
  EXPECT_EQ(hz.front(), 100);
  EXPECT_EQ(hz[59], 6000);
  EXPECT_EQ(hz.back(), 100);
}

}  // namespace
