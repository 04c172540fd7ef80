// ResetLineWindow, through the tests' reset of the whole program: whatever a
// chapter's visit and a test's limits leave in the window, the next test
// finds it as at program load.
#include <gtest/gtest.h>

#include <string>

#include "kit/state.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/end_walk.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "support/program.h"
#include "support/reset.h"

namespace {

using shell::LineWindow;

constexpr int kLines = 3000;  // ten window starts, the first window's end far from the file's

class LineWindowReset : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir.Write("c.txt", support::MixedChapter(kLines, 5));  // UTF-8 lines, so slots hold text
  }
  // The chapter opened as the main menu opens it and loaded.
  static void Load() {
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
    platform::AssignFile(shell::ChapterFile, "c.txt");
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    shell::FirstScreenPending = 1;
    shell::LoadChapterStart();
    LineWindow.current = shell::kPageRows;
  }
  static void ExpectAsAtLoad() {
    EXPECT_EQ(LineWindow.lines, nullptr);
    EXPECT_EQ(LineWindow.current, 0);
    EXPECT_EQ(LineWindow.last, 0);
    EXPECT_EQ(LineWindow.fileLineAtEnd, 0);
    EXPECT_EQ(LineWindow.moreBefore, 0);
    EXPECT_EQ(LineWindow.moreAfter, 0);
    EXPECT_EQ(shell::FirstScreenPending, 0);
    EXPECT_FALSE(shell::SlotTextsHeld);
    for (int slot = 1; slot <= shell::kWindowSlots; ++slot)
      ASSERT_TRUE(shell::SlotText(slot).empty()) << "slot " << slot;
    EXPECT_EQ(shell::RememberedLineStarts(), 0);
    EXPECT_FALSE(shell::EndWalkWaiting());
    EXPECT_FALSE(shell::LookAheadKnowsTheChapter());
  }

  support::TempDir dir;
};

// End shown first and waiting for its count, the look-ahead counting, the
// starts remembered and the slots holding text: all of it goes.
TEST_F(LineWindowReset, ForgetsAChapterLeftInTheMiddleOfEnd) {
  shell::SetEndWalkAtOnceBytes(0);
  Load();
  shell::WalkToEnd(&shell::DrawPage);
  ASSERT_TRUE(shell::EndWalkWaiting());
  ASSERT_TRUE(shell::LookAheadKnowsTheChapter());
  ASSERT_TRUE(shell::SlotTextsHeld);
  ASSERT_GT(shell::RememberedLineStarts(), 0);
  support::ResetProgramState();
  ExpectAsAtLoad();
}

// The limits a test lowers are back at their defaults for the next one: End
// counts the rest of a short chapter at once, and every start is kept.
TEST_F(LineWindowReset, PutsTheLimitsATestSetBack) {
  shell::SetEndWalkAtOnceBytes(0);
  shell::SetLineAnchorLimit(1);
  support::ResetProgramState();
  ExpectAsAtLoad();
  Load();
  shell::WalkToEnd(&shell::DrawPage);
  EXPECT_FALSE(shell::EndWalkWaiting());
  EXPECT_EQ(shell::RememberedLineStarts(), kLines / shell::kShiftLines);
}

}  // namespace
