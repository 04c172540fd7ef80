// The kit's start-up, the full-screen clear, the parked cursor and shutdown.
#include "kit/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/screen_stack.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using support::HostTest;

// Every cell of rows `from` to `to` is a blank in `attr`.
void ExpectBlankRows(int from, int to, std::uint8_t attr) {
  // The text check lets the loop go on to the next row, but the attribute check returns from this
  // helper at its first wrong cell, so a badly coloured screen gives one message and not up to
  // 2000. The calling test still goes on after that return.
  for (int row = from; row <= to; ++row) {
    EXPECT_EQ(support::RowText(row), std::string(80, ' ')) << "row " << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(support::AttrAt(column, row), attr) << "column " << column << " row " << row;
  }
}

// Leaves attribute 0x4E set and a diagonal of text: row r starts at column r, so row 25 fills
// columns 25 to 32. The full window must be in force, since GotoXY ignores a position outside the
// window.
void ScribbleAllOver() {
  platform::SetTextAttr(0x4E);
  for (int row = 1; row <= 25; ++row) {
    platform::GotoXY(row, row);
    platform::Write("scribble");
  }
}

void ExpectFullWindow() {
  const platform::TextWindow w = platform::CurrentWindow();
  EXPECT_EQ(w.left, 1);
  EXPECT_EQ(w.top, 1);
  EXPECT_EQ(w.right, 80);
  EXPECT_EQ(w.bottom, 25);
}

TEST_F(HostTest, StartupGivesABlankScreenInWhiteOnBlueAndTheDefaults) {
  ScribbleAllOver();
  for (int i = 1; i <= 46; ++i) kit::TextList.lines[i] = "left over";
  kit::TextList.centerLines = kit::TextList.twoColumn = kit::TextList.threeColumn = 1;
  // A depth set by hand, with nothing pushed, is enough to show that start-up resets the count.
  kit::ScreenSaveStack.depth = 3;
  kit::LastKey = 'x';
  kit::TextList.selection = 7;

  kit::KitStartup();

  // The attribute is background times 16 plus foreground: 1 * 16 + 15 = 0x1F, the textBg and
  // textFg expected below.
  ExpectBlankRows(1, 25, 0x1F);
  EXPECT_EQ(platform::TextAttr(), 0x1F);
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 1);
  for (int i = 1; i <= 46; ++i) EXPECT_TRUE(kit::TextList.lines[i].empty()) << "line " << i;
  const kit::ColorSchemeRecord& c = kit::ColorScheme;
  // Comparing all eight colours as one vector makes a failure print the whole scheme at once.
  EXPECT_EQ(std::vector<int>({c.textFg, c.textBg, c.boxFg, c.boxBg, c.barFg, c.barBg, c.frameColor,
                              c.shadowColor}),
            std::vector<int>({15, 1, 15, 2, 0, 15, 14, 0}));
  EXPECT_EQ(kit::SoundOn, 1);
  EXPECT_EQ(kit::TextList.centerLines, 0);
  EXPECT_EQ(kit::TextList.twoColumn, 0);
  EXPECT_EQ(kit::TextList.threeColumn, 0);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
  EXPECT_EQ(kit::LastKey, 'x');  // left to the program's entry
  EXPECT_EQ(kit::TextList.selection, 7);
  EXPECT_TRUE(host.tones.empty());
}

TEST_F(HostTest, StartupWithoutADriverLeavesThePointerAlone) {
  kit::KitStartup();
  EXPECT_TRUE(host.pointerServices.empty());
}

TEST_F(HostTest, StartupWithADriverHidesItsCursorOnce) {
  host.driverPresent = true;
  kit::KitStartup();
  // The whole list is compared, so a second hide or any other pointer call at start-up would fail
  // too.
  EXPECT_EQ(host.pointerServices, std::vector<int>{2});
}

TEST_F(HostTest, StartupWithAVectorAtAnInterruptReturnLeavesThePointerAlone) {
  // The driver stays present here, so the vector alone decides that no pointer call is made.
  host.driverPresent = true;
  platform::SetPointerVector(platform::PointerVector::InterruptReturn);
  kit::KitStartup();
  EXPECT_TRUE(host.pointerServices.empty());
}

TEST_F(HostTest, ClearFullScreenFromAPageWindowClearsAllRowsInTheTextColours) {
  kit::KitStartup();
  ScribbleAllOver();
  kit::ColorScheme.textFg = 14;
  kit::ColorScheme.textBg = 4;
  // Row 25 lies outside this window, and a plain clear fills only the window. The last row
  // therefore comes out blank only if the full window is set before clearing.
  platform::Window(1, 1, 80, 24);
  platform::GotoXY(30, 10);
  kit::ClearFullScreen();
  // 4 * 16 + 14 = 0x4E, which is also the scribble's attribute. The check still tells the two
  // apart, because the cells the scribble missed hold 0x1F from start-up.
  ExpectBlankRows(1, 25, 0x4E);
  ExpectFullWindow();
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 1);
}

// Only the low three bits of a background count: 9 shows as 1.
TEST_F(HostTest, ClearFullScreenWithABrightBackgroundShowsItsDarkHalf) {
  kit::ColorScheme.textFg = 0;
  kit::ColorScheme.textBg = 9;
  kit::ClearFullScreen();
  // 9 is 1001 in binary and its low three bits give 1, so the attribute is 1 * 16 + 0 = 0x10.
  ExpectBlankRows(1, 25, 0x10);
}

TEST_F(HostTest, ParkCursorPutsItBelowTheLastRowAndKeepsTheWindow) {
  kit::KitStartup();
  kit::ParkCursor();
  // GotoXY would ignore row 26 as outside the window, so parking has to place the cursor without
  // it.
  EXPECT_EQ(platform::WhereY(), 26);
  EXPECT_EQ(platform::WhereX(), 2);
  ExpectFullWindow();

  platform::Window(1, 1, 80, 24);
  kit::ParkCursor();
  EXPECT_EQ(platform::WhereY(), 26);  // the page window starts on row 1 too
  const platform::TextWindow w = platform::CurrentWindow();
  EXPECT_EQ(w.bottom, 24);
}

TEST_F(HostTest, ShutdownLeavesABlankScreenInWhiteOnBlackAndExitsWithItsCode) {
  for (const int wanted : {0, 1}) {
    // Starting again in each round puts the depth back to 0, which is why one push gives a depth
    // of 1 in both.
    kit::KitStartup();
    ScribbleAllOver();
    platform::Window(10, 5, 50, 20);
    kit::PushScreen();
    // -1 matches neither wanted code, so a shutdown that returned without raising ExitCalled would
    // fail the comparison below.
    int code = -1;
    try {
      // In the round for 0 this call throws, so the next line is reached only in the round for 1.
      if (wanted == 0) kit::KitShutdown();  // the normal end gives 0 without being told
      kit::KitShutdown(wanted);
    } catch (const support::ExitCalled& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, wanted);
    ExpectBlankRows(1, 25, 0x0F);
    ExpectFullWindow();
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    EXPECT_TRUE(host.tones.empty());           // no closing sound of its own
    EXPECT_EQ(kit::ScreenSaveStack.depth, 1);  // and no saved screen put back
    kit::PopScreen();
  }
}

}  // namespace
