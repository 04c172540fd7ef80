// The stack of saved screens: whole screens with their cursor, last in first
// out, ten deep, each restore emptying the text list.
#include "kit/screen_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pool.h"
#include "support/program.h"

namespace {

using support::HostTest;
using Screen = std::array<std::uint8_t, platform::kScreenBytes>;

// Checks the push and pop of saved screens by comparing raw copies of screen memory, characters
// and attributes together, taken before a push and after the matching pop. Most tests draw
// something, push, disturb the screen, pop and compare. Beside the cells they look at the stack's
// depth and slots, the bytes taken from the pool, the cursor, the colours in force and the text
// list. Two parameterized suites vary the window around a pop and the video mode byte. Slots and
// text lines are counted from 1.
Screen Snapshot() {
  Screen s;
  std::memcpy(s.data(), platform::ScreenMemory(platform::kColorSegment), s.size());
  return s;
}

// Stands in for a box: some text in its own colours at its own place.
void DrawMarker(int n) {
  // Neighbouring markers differ in colour as well as place: marker 10 is colour 10 on background 2
  // at column 20, row 11. A pop that brought back the wrong screen would therefore not compare
  // equal.
  platform::TextColor(n % 16);
  platform::TextBackground(n % 8);
  platform::GotoXY(2 * n, n + 1);
  platform::Write("box " + std::to_string(n));
}

void FillTextList() {
  for (int i = 1; i <= 46; ++i) kit::TextList.lines[i] = "line " + std::to_string(i);
}

// The eleventh push is refused, so slot 10 holds the screen before box 10. The first pop thus
// takes boxes 10 and 11 away together and must show before[11 - 1] = before[10]; the tenth pop
// shows before[1].
TEST_F(HostTest, ElevenBoxesDeepCloseOneBehindAfterTheTenth) {
  std::vector<Screen> before(12);  // before[i]: the screen before box i opened
  for (int i = 1; i <= 11; ++i) {
    before[i] = Snapshot();
    kit::PushScreen();
    DrawMarker(i);
  }
  EXPECT_EQ(kit::ScreenSaveStack.depth, 10);
  for (int close = 1; close <= 10; ++close) {
    kit::PopScreen();
    EXPECT_EQ(Snapshot(), before[11 - close]) << "close " << close;
    EXPECT_EQ(kit::ScreenSaveStack.depth, 10 - close);
  }
  // One pop more than there are saved screens must change neither the cells nor the depth, which
  // may not go below 0.
  const Screen last = Snapshot();
  kit::PopScreen();
  EXPECT_EQ(Snapshot(), last);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
}

TEST_F(HostTest, SavedScreensTakeBlocksFromThePoolAndGiveThemBack) {
  for (int i = 1; i <= 10; ++i) {
    kit::PushScreen();
    // A lower bound, leaving room for a larger block: after the tenth push at least 40020 bytes
    // must be in use.
    EXPECT_GE(platform::PoolBytesInUse(), static_cast<std::size_t>(i) * 4002);
    EXPECT_NE(kit::ScreenSaveStack.slots[i], nullptr);
  }
  const std::size_t full = platform::PoolBytesInUse();
  kit::PushScreen();  // the eleventh saves nothing and takes nothing
  EXPECT_EQ(platform::PoolBytesInUse(), full);
  for (int i = 10; i >= 1; --i) {
    kit::PopScreen();
    EXPECT_EQ(kit::ScreenSaveStack.slots[i], nullptr);
  }
  EXPECT_EQ(platform::PoolBytesInUse(), 0u);
}

// A pool that cannot supply a block saves nothing, as a full stack does.
TEST_F(HostTest, PushWithTheBlockRefusedSavesNothing) {
  // Leaves at most 1000 bytes of the pool, too few for the 4000 odd bytes of a saved screen, so
  // the push fails although the stack is empty.
  void* hog = platform::GetMem(platform::kPoolBytes - 1000);
  ASSERT_NE(hog, nullptr);
  DrawMarker(1);
  const Screen drawn = Snapshot();
  kit::PushScreen();
  EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
  // Makes the screen differ from the one at the push; if the push had saved it after all, the pop
  // would bring it back and the comparison below would be equal.
  DrawMarker(2);
  kit::PopScreen();
  EXPECT_NE(Snapshot(), drawn);  // nothing to restore
  EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
  platform::FreeMem(hog, platform::kPoolBytes - 1000);
}

// With nothing saved, cells, cursor and depth must stay as they are, yet the text lines are still
// emptied.
TEST_F(HostTest, PopAtDepthZeroOnlyEmptiesTheList) {
  DrawMarker(3);
  platform::GotoXY(40, 12);
  const Screen drawn = Snapshot();
  FillTextList();
  kit::PopScreen();
  EXPECT_EQ(Snapshot(), drawn);
  EXPECT_EQ(platform::WhereX(), 40);
  EXPECT_EQ(platform::WhereY(), 12);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
  for (int i = 1; i <= 46; ++i) EXPECT_TRUE(kit::TextList.lines[i].empty()) << "line " << i;
}

TEST_F(HostTest, PopEmptiesTheLinesButKeepsTheListsOtherFields) {
  kit::PushScreen();
  FillTextList();
  // Each field gets a nonzero value after the push, so a pop that cleared the whole list instead
  // of its lines would show.
  kit::TextList.count = 46;
  kit::TextList.width = 7;
  kit::TextList.centerLines = 1;
  kit::TextList.boxLeft = 12;
  kit::TextList.boxTop = 4;
  kit::TextList.selection = 9;
  kit::PopScreen();
  for (int i = 1; i <= 46; ++i) EXPECT_TRUE(kit::TextList.lines[i].empty()) << "line " << i;
  EXPECT_EQ(kit::TextList.count, 46);
  EXPECT_EQ(kit::TextList.width, 7);
  EXPECT_EQ(kit::TextList.centerLines, 1);
  EXPECT_EQ(kit::TextList.boxLeft, 12);
  EXPECT_EQ(kit::TextList.boxTop, 4);
  EXPECT_EQ(kit::TextList.selection, 9);
}

TEST_F(HostTest, EveryCellAndAttributeComesBack) {
  // Character c goes out with attribute 255 - c, so 256 cells hold every value of both bytes once:
  // character 0 with attribute 255, character 255 with attribute 0.
  for (int c = 0; c < 256; ++c) {
    platform::SetTextAttr(static_cast<std::uint8_t>(255 - c));
    platform::WriteChar(static_cast<char>(c));
  }
  const Screen drawn = Snapshot();
  kit::PushScreen();
  platform::TextBackground(4);
  platform::ClrScr();
  kit::PopScreen();
  EXPECT_EQ(Snapshot(), drawn);
}

// One save and restore of the cursor under two windows. Save and restore positions alike count
// from 1 within the window set at that moment.
struct CursorCase {
  std::string name;
  platform::TextWindow saveWindow;
  int saveX, saveY;
  platform::TextWindow restoreWindow;
  int beforeX, beforeY;  // where the cursor is in the restore window before the pop
  int afterX, afterY;    // window-relative after the pop
};

class CursorRestoreTest : public HostTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorRestoreTest, CursorGoesBackRelativeToTheWindowInForce) {
  const CursorCase& c = GetParam();
  platform::Window(c.saveWindow.left, c.saveWindow.top, c.saveWindow.right, c.saveWindow.bottom);
  platform::GotoXY(c.saveX, c.saveY);
  kit::PushScreen();
  platform::Window(c.restoreWindow.left, c.restoreWindow.top, c.restoreWindow.right,
                   c.restoreWindow.bottom);
  // Puts the cursor at a known place first, so the case where the saved position is ignored can be
  // told from one where it is applied.
  platform::GotoXY(c.beforeX, c.beforeY);
  kit::PopScreen();
  EXPECT_EQ(platform::WhereX(), c.afterX);
  EXPECT_EQ(platform::WhereY(), c.afterY);
  const platform::TextWindow w = platform::CurrentWindow();
  EXPECT_EQ(w.left, c.restoreWindow.left);  // the window itself is not restored
  EXPECT_EQ(w.bottom, c.restoreWindow.bottom);
}

// The saved numbers are reused unchanged in the new window. Position 10, 5 fits a window from 5, 3
// to 60, 20 and is taken there; 70, 22 does not fit one of 40 by 10, so the cursor stays at 3, 4.
// Row 24, the last of a 24-row window, is still valid in the full one.
INSTANTIATE_TEST_SUITE_P(
    Windows, CursorRestoreTest,
    ::testing::ValuesIn(std::vector<CursorCase>{
        {"SameWindow", {1, 1, 80, 25}, 10, 5, {1, 1, 80, 25}, 1, 1, 10, 5},
        {"SmallerWindowLaterMeansShiftedCell", {1, 1, 80, 25}, 10, 5, {5, 3, 60, 20}, 1, 1, 10, 5},
        {"OutsideTheNewWindowIsIgnored", {1, 1, 80, 25}, 70, 22, {1, 1, 40, 10}, 3, 4, 3, 4},
        {"SavedInAPageWindowRestoredFull", {1, 1, 80, 24}, 1, 24, {1, 1, 80, 25}, 5, 5, 1, 24},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(HostTest, SmallerWindowRestorePutsTheCursorOnTheShiftedCell) {
  platform::GotoXY(10, 5);
  kit::PushScreen();
  platform::Window(5, 3, 60, 20);
  kit::PopScreen();
  platform::WriteChar('#');
  // Column 10 of a window starting at column 5 is screen column 5 + 10 - 1 = 14, and row 5 from
  // row 3 is 3 + 5 - 1 = 7.
  EXPECT_EQ(support::CharAt(14, 7), '#');
}

TEST_F(HostTest, AParkedCursorIsSavedAsRow26AndStaysParked) {
  kit::ParkCursor();
  kit::PushScreen();
  // Read before the pop, which clears the slot and gives its block back to the pool; the pointer
  // must not be used after that.
  const kit::SavedScreen* saved = kit::ScreenSaveStack.slots[1];
  EXPECT_EQ(saved->cursorRow, 26);
  EXPECT_EQ(saved->cursorColumn, 2);
  DrawMarker(4);
  // The marker moved the cursor onto the screen. Parked again, it must be at row 26 after the pop,
  // whether the pop sets the saved position or leaves the cursor alone.
  kit::ParkCursor();
  kit::PopScreen();
  EXPECT_EQ(platform::WhereY(), 26);
  EXPECT_EQ(platform::WhereX(), 2);
}

struct SegmentCase {
  std::uint8_t mode;
  std::uint16_t segment;
};

class SegmentTest : public HostTest, public ::testing::WithParamInterface<SegmentCase> {};

// The push must also record the segment it worked with, in screenLocation.
TEST_P(SegmentTest, ModeByteSevenMeansMonochromeMemory) {
  platform::SetVideoModeByte(GetParam().mode);
  EXPECT_EQ(kit::ScreenSegment(), GetParam().segment);
  kit::PushScreen();
  EXPECT_EQ(kit::ScreenSaveStack.screenLocation, GetParam().segment);
  kit::PopScreen();
}

// Only mode 7 selects 0xB000; the other values, up to 255, fall to 0xB800.
INSTANTIATE_TEST_SUITE_P(Modes, SegmentTest,
                         ::testing::Values(SegmentCase{7, 0xB000}, SegmentCase{3, 0xB800},
                                           SegmentCase{0, 0xB800}, SegmentCase{2, 0xB800},
                                           SegmentCase{15, 0xB800}, SegmentCase{255, 0xB800}));

TEST_F(HostTest, MonochromeScreenIsSavedAndRestored) {
  platform::SetVideoModeByte(7);
  DrawMarker(5);
  // Snapshot reads through the colour segment even in mode 7; this works because the console gives
  // the same memory for both segments.
  const Screen drawn = Snapshot();
  kit::PushScreen();
  platform::ClrScr();
  kit::PopScreen();
  EXPECT_EQ(Snapshot(), drawn);
}

TEST_F(HostTest, PopLeavesTheCurrentColoursInForce) {
  kit::PushScreen();
  // Changed after the push, so a pop that put back the colours of that time would be noticed.
  // Background 3 and colour 12 make 3 * 16 + 12 = 0x3C.
  platform::TextColor(12);
  platform::TextBackground(3);
  const std::uint8_t attr = platform::TextAttr();
  kit::PopScreen();
  EXPECT_EQ(platform::TextAttr(), attr);
  platform::GotoXY(1, 1);
  platform::Write("x");
  EXPECT_EQ(support::AttrAt(1, 1), 0x3C);
}

}  // namespace

namespace {

// The text beside the cells is saved and put back with its screen, also a
// plane that was empty, and nothing of it is taken from the pool.
TEST_F(HostTest, TheTextBesideTheCellsComesBackWithItsScreen) {
  kit::KitStartup();
  std::vector<platform::ScreenChar> chars(2);
  chars[0] = {0xFE, platform::CellText{{0x03A9, 0x0301, 0}, 0}};
  chars[1].byte = 'x';
  platform::GotoXY(5, 5);
  platform::WriteChars(chars);
  const std::vector<platform::CellText> before = platform::SavePlane();
  // Measured after startup and the first write, so the difference below is what the push alone
  // takes.
  const std::size_t pool = platform::PoolBytesInUse();
  kit::PushScreen();
  EXPECT_LT(platform::PoolBytesInUse() - pool, sizeof(kit::SavedScreen) + 64) << "the block alone";
  platform::Window(1, 1, 80, 25);
  platform::ClrScr();  // a box over it
  platform::GotoXY(1, 1);
  platform::WriteChars(chars);
  kit::PushScreen();  // a second one, over a plane with other text
  platform::ClrScr();
  EXPECT_TRUE(platform::SavePlane().empty());
  kit::PopScreen();
  EXPECT_EQ(platform::ScreenPlane()[0].c[0], 0x03A9u);
  // Index 4 * 80 + 4 is column 5, row 5, where the first text stood. The second screen was saved
  // after the clear, so only its top left cell has text here.
  EXPECT_TRUE(platform::ScreenPlane()[4 * 80 + 4].empty());
  kit::PopScreen();
  EXPECT_EQ(platform::SavePlane(), before);
  EXPECT_EQ(platform::ScreenPlane()[4 * 80 + 4].c[1], 0x0301u);
  EXPECT_TRUE(platform::ScreenPlane()[0].empty());
}

}  // namespace
