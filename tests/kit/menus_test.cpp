// Pop-up menus: the column boxes and the highlight bar, as pictures of the
// screen, and the key loop.
#include "kit/menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "kit/keys.h"
#include "kit/screen_stack.h"
#include "kit/state.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using dialog_test::Click;
using dialog_test::Extended;
using dialog_test::kBoxAttr;
using dialog_test::kDown;
using dialog_test::Key;
using dialog_test::KitTest;
using dialog_test::kLeft;
using dialog_test::kRight;
using dialog_test::kUp;
using dialog_test::LeftButton;
using dialog_test::Move;
using dialog_test::RightButton;
using dialog_test::Step;

// Runs the one, two and three column pop-up menus against a scripted host and compares the
// selection, the last key, the clicks and the 80 by 25 screen with written expectations. A test
// fills kit::TextList, schedules input and calls a menu, mostly through RunMenu. From there the
// menu either closes on a key and ExpectClosed checks what it left behind, or it is still waiting
// when the script ends, so that the open box can be compared and then closed by AbandonMenu. List,
// selection and saved screens are shared kit state, so they must be set before the menu starts.
// Screens are written as pairs: characters and attributes.
enum class Layout { One, Two, Three };

// "E01", "E02", ...: three characters each, so w is 3.
std::string EntryName(int i) {
  // The longest int takes eleven characters with its sign, so "E", the digits and the closing zero
  // need 13 of the 16 bytes.
  char name[16];  // "E" and any int: nothing is cut
  // %02d pads to two digits but does not limit them: 7 gives "E07" and 46 gives "E46", while 100
  // would give "E100", four characters. The boxes and click positions below rely on a width of 3,
  // so entry numbers must stay at 99 or less.
  std::snprintf(name, sizeof name, "E%02d", i);
  return name;
}

void SetEntries(int n) {
  // The list is numbered from 1, like the selection, so entry i is line i and a selection of 1
  // means the first entry. With n at 0 the loop writes nothing.
  for (int i = 1; i <= n; ++i) kit::TextList.lines[i] = EntryName(i);
}

// Lets the parameter tables name a layout as plain data and turns it into the matching kit call.
// The call returns once a key or button has closed the menu. A script without such a step leaves
// the menu waiting, and those tests wrap the call in support::RunUntilScriptEnds.
void RunMenu(Layout layout, std::int16_t left, std::int16_t top) {
  // The switch has no default, so a new Layout value needs its own case here. Without one the call
  // would open no menu and return at once.
  switch (layout) {
    case Layout::One:
      kit::MenuOneColumn(left, top);
      break;
    case Layout::Two:
      kit::MenuTwoColumns(left, top);
      break;
    case Layout::Three:
      kit::MenuThreeColumns(left, top);
      break;
  }
}

// Common ground for the menu tests, with one helper for each way a menu can end: ExpectClosed
// checks a menu that closed itself, AbandonMenu clears up after one that was cut off. KitTest
// supplies the host and the picture called before, which the screen is compared with.
class MenuTest : public KitTest {
 protected:
  // After a menu: the screen and cursor as before, the list empty, the
  // layout flags down, the whole screen as window, the box colours in force.
  void ExpectClosed() {
    // The comparison is made inside EXPECT_TRUE, so a failure prints the short message and not two
    // whole screens of cells.
    EXPECT_TRUE(dialog_test::Snapshot() == before) << "the screen was not restored";
    // The cursor is expected in the top left corner, at 1, 1. While a menu is open its cursor
    // stands on row 26 instead, as the bar tests check, so this also shows that the parked
    // position was given up.
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    // Closing a menu uses up its entries. A test that opens a second menu therefore has to fill
    // the list again, and the count test below shows that the count is kept although the lines go.
    EXPECT_TRUE(dialog_test::ListIsEmpty());
    // An open box holds one saved screen. A depth of 0 means it was taken off again, and a menu
    // that forgot this would leave a layer behind for the next one.
    EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
    // These flags are 1 only while a menu of that layout is open, as the bar tests check. One left
    // up after closing would describe a layout that is no longer on the screen.
    EXPECT_EQ(kit::TextList.twoColumn, 0);
    EXPECT_EQ(kit::TextList.threeColumn, 0);
    // Read once, so the three checks below speak of the same window.
    const platform::TextWindow w = platform::CurrentWindow();
    // Coordinates count from 1, so a sum of 2 is reached only by left 1 and top 1. Together with
    // right 80 and bottom 25 that is the full screen.
    EXPECT_EQ(w.left + w.top, 2);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
    // The drawing attribute is state of its own and is not covered by the screen comparison: cells
    // can all be back in place while the next text would still come out in the bar's colours.
    EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  }

  // A menu left waiting when its script ended: its box closed by hand, and
  // the colours it was drawing in back to the screen's.
  void AbandonMenu() {
    // Takes off the one screen that the open box saved, which puts the cells under the box and its
    // shadow back. The box must still be open: call this once for each menu that was left waiting,
    // and not after one that closed itself.
    kit::PopScreen();
    // The menu's own way out lowers these flags, but a menu whose script ran out never gets there.
    // Both are cleared without asking which was up, since at most one of them is 1 and clearing
    // the other changes nothing.
    kit::TextList.twoColumn = 0;
    kit::TextList.threeColumn = 0;
    // Foreground and background are set by separate calls, so both are needed to replace the whole
    // attribute. The entries and the selection are left alone; a test that runs a second menu sets
    // them again itself.
    platform::TextColor(kit::ColorScheme.textFg);
    platform::TextBackground(kit::ColorScheme.textBg);
  }
};

// One scripted run of a menu at (5, 3): the state before it, the input, and what must hold after
// it. The table below fills it by position, so the order of the fields is part of its meaning, and
// swapping two numeric ones would still compile.
struct MenuCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores only.
  const char* name;
  Layout layout;
  // The number of entries before padding. Two columns round it up to an even number and three
  // columns to a multiple of three: 15 becomes 16 and 28 becomes 30, and the bar can stand on the
  // added places.
  int entries;
  // A start outside 1 to the padded count begins on entry 1: 0 and 6 do so in a list of 5, and 17
  // does so in two columns of 15, which are padded to 16. The filler 16 itself is a valid start.
  std::int16_t selection;  // on entry
  // Each case in the table ends with a step that closes the menu, such as Enter, Esc, a letter, a
  // function key or a button. Pointer moves of 16 act as one step: Move(0, 16) goes down one
  // entry, and Move(16, 16) counts as down and not as right.
  std::vector<Step> steps;
  // Up and down move by one and wrap over the padded count. Left and right move by the rows of a
  // column and stay put when that leaves the list: with 8 rows, right from 3 gives 11, and right
  // from 11 would give 19, past 16, so the bar stays.
  std::int16_t expectSelection;
  // The value the caller finds in kit::LastKey. Buttons report as keys, left as 13 and right as
  // 27. Letters arrive in upper case, so 'q' gives 81, and F1 and Home give their extended codes,
  // 59 and 71.
  std::uint8_t expectKey;
  // The number of tones expected. A key clicks even if the bar cannot move, so left, right and
  // Enter in one column give 3. A sideways pointer move in one column is silent, so two of them
  // and Enter give 1.
  std::size_t clicks;
};

// MenuTest already derives from the GoogleTest base class through KitTest, so the parameter is
// added with WithParamInterface. TestWithParam would bring that base class in a second time.
class MenuKeys : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

// Plays one row of the table from start to finish. RunMenu is called without a guard here, because
// the last step of the script closes the menu, and the checks after it look at what the caller of
// a menu gets to see.
TEST_P(MenuKeys, SelectionKeyAndScreenAfterTheMenu) {
  const MenuCase& c = GetParam();
  SetEntries(c.entries);
  // Read by the menu as its starting place and written by it as its answer, so it has to be set
  // before the call and is compared after it.
  kit::TextList.selection = c.selection;
  // The input has to be queued first: the menu reads it inside RunMenu, and nothing in the test
  // runs again until that call returns.
  dialog_test::Schedule(host, c.steps);
  // The position fixes the cells that the click cases aim at. With w at 3 the columns' bars cover
  // 6 to 10, 12 to 16 and 18 to 22, and entry rows start at 4. In two columns of 10 rows,
  // Click(12, 5) is the second row of the second column, entry 10 + 2 = 12. Click(22, 13) in three
  // columns is the last cell of row 10, entry 20 + 10 = 30.
  RunMenu(c.layout, 5, 3);
  EXPECT_EQ(kit::TextList.selection, c.expectSelection);
  // The selection alone does not tell a choice from a refusal: Enter and Esc both leave the bar
  // where it was, and only this value separates them.
  EXPECT_EQ(kit::LastKey, c.expectKey);
  // The number is checked apart from the pitch, because the loop below would pass without a single
  // comparison if no tone had been played.
  EXPECT_EQ(host.tones.size(), c.clicks);
  // Moves and closing keys share one sound, so the pitch is the same for the whole script.
  for (const auto& tone : host.tones) EXPECT_EQ(tone.hz, 200);
  // Runs last, after the answer has been read, and holds for each way of closing in the table, Esc
  // and F1 as much as Enter.
  ExpectClosed();
}

// Enter closes a menu with the bar's entry as the answer, so it ends most scripts below. A script
// that should leave the menu open must not contain it.
const Step kEnter = Key(13);
// Arrows go in as extended keys, unlike Enter and the letters. These constants stand above the
// tables that copy them, and objects at namespace scope in one source file are initialised in the
// order they are written.
const Step kArrowUp = Extended(kUp), kArrowDown = Extended(kDown);
// In a single column these two click but move nothing. With more columns they jump by the number
// of rows, which keeps the bar on its screen row.
const Step kArrowLeft = Extended(kLeft), kArrowRight = Extended(kRight);

// The cases go by layout. Fillers are ordinary stops for the bar: down from 15 lands on 16, and
// down from 16 wraps to 1. In the 46 entry list, padded to 48 with 16 rows, the script up, down,
// up, left runs 1, 48, 1, 48, 32. Two jumps to the right go 16, 32, 48 and end on a place for
// which there is no entry. Each case's click count includes the step that closes the menu.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuKeys,
    ::testing::Values(
        // One column of 5.
        MenuCase{"OneArrowsLeftRightMoveNothing",
                 Layout::One,
                 5,
                 2,
                 {kArrowLeft, kArrowRight, kEnter},
                 2,
                 13,
                 3},
        MenuCase{"OnePointerLeftRightSilent",
                 Layout::One,
                 5,
                 2,
                 {Move(-16, 0), Move(16, 0), kEnter},
                 2,
                 13,
                 1},
        MenuCase{"OneDownSteps", Layout::One, 5, 2, {kArrowDown, kArrowDown, kEnter}, 4, 13, 3},
        MenuCase{"OneDownFromLastWraps", Layout::One, 5, 5, {kArrowDown, kEnter}, 1, 13, 2},
        MenuCase{"OneUpFromFirstWraps", Layout::One, 5, 1, {kArrowUp, kEnter}, 5, 13, 2},
        MenuCase{"OnePointerUpDownStep",
                 Layout::One,
                 5,
                 1,
                 {Move(0, 16), Move(0, 16), Move(0, -16), kEnter},
                 2,
                 13,
                 4},
        MenuCase{"OnePointerDiagonalIsDown", Layout::One, 5, 1, {Move(16, 16), kEnter}, 2, 13, 2},
        MenuCase{"OneLeftButtonIsEnter", Layout::One, 5, 3, {LeftButton()}, 3, 13, 1},
        MenuCase{"OneRightButtonIsEsc", Layout::One, 5, 3, {RightButton()}, 3, 27, 1},
        // A click on an entry's bar chooses it; anywhere else it is Enter. The
        // box stands at (5, 3) with entries three wide: bars from column 6 to 10.
        MenuCase{"OneClickOnTheFourthEntry", Layout::One, 5, 1, {Click(8, 7)}, 4, 13, 1},
        MenuCase{"OneClickOnABarsLastCell", Layout::One, 5, 1, {Click(10, 4)}, 1, 13, 1},
        MenuCase{"OneClickOnTheFrameIsEnter", Layout::One, 5, 2, {Click(5, 7)}, 2, 13, 1},
        MenuCase{"OneClickBesideIsEnter", Layout::One, 5, 2, {Click(11, 7)}, 2, 13, 1},
        MenuCase{"OneClickBelowIsEnter", Layout::One, 5, 2, {Click(8, 9)}, 2, 13, 1},
        MenuCase{"TwoClickInTheSecondColumn", Layout::Two, 20, 1, {Click(12, 5)}, 12, 13, 1},
        MenuCase{"TwoClickOnTheDividerIsEnter", Layout::Two, 20, 3, {Click(11, 5)}, 3, 13, 1},
        MenuCase{"ThreeClickOnAFiller", Layout::Three, 28, 1, {Click(22, 13)}, 30, 13, 1},
        MenuCase{"OneEsc", Layout::One, 5, 4, {Key(27)}, 4, 27, 1},
        MenuCase{"OneLetterUpperCased", Layout::One, 5, 4, {Key('q')}, 4, 81, 1},
        MenuCase{"OneF1", Layout::One, 5, 4, {Extended(dialog_test::kF1)}, 4, 59, 1},
        MenuCase{"OneHome", Layout::One, 5, 4, {Extended(dialog_test::kHome)}, 4, 71, 1},
        MenuCase{"OneSelectionZeroStartsOnFirst", Layout::One, 5, 0, {kEnter}, 1, 13, 1},
        MenuCase{"OneSelectionTooLargeStartsOnFirst", Layout::One, 5, 6, {kEnter}, 1, 13, 1},
        MenuCase{
            "OneSingleEntryWraps", Layout::One, 1, 1, {kArrowDown, kArrowUp, kEnter}, 1, 13, 3},
        // Two columns of 15, a blank 16th added: 8 rows.
        MenuCase{"TwoRightFrom3To11", Layout::Two, 15, 3, {kArrowRight, kEnter}, 11, 13, 2},
        MenuCase{"TwoRightFrom11Stays", Layout::Two, 15, 11, {kArrowRight, kEnter}, 11, 13, 2},
        MenuCase{"TwoLeftFrom11To3", Layout::Two, 15, 11, {kArrowLeft, kEnter}, 3, 13, 2},
        MenuCase{"TwoLeftFrom3Stays", Layout::Two, 15, 3, {kArrowLeft, kEnter}, 3, 13, 2},
        MenuCase{"TwoPointerRightClicks", Layout::Two, 15, 3, {Move(16, 0), kEnter}, 11, 13, 2},
        MenuCase{"TwoPointerLeftClicks", Layout::Two, 15, 11, {Move(-16, 0), kEnter}, 3, 13, 2},
        MenuCase{
            "TwoDownFromBottomOfFirstColumn", Layout::Two, 15, 8, {kArrowDown, kEnter}, 9, 13, 2},
        MenuCase{"TwoEnterOnTheFiller", Layout::Two, 15, 15, {kArrowDown, kEnter}, 16, 13, 2},
        MenuCase{"TwoDownFromTheFillerWraps", Layout::Two, 15, 16, {kArrowDown, kEnter}, 1, 13, 2},
        MenuCase{"TwoUpFromFirstToTheFiller", Layout::Two, 15, 1, {kArrowUp, kEnter}, 16, 13, 2},
        MenuCase{"TwoSelectionPastTheFiller", Layout::Two, 15, 17, {kEnter}, 1, 13, 1},
        MenuCase{"TwoF1", Layout::Two, 16, 9, {Extended(dialog_test::kF1)}, 9, 59, 1},
        // Three columns of 28, blanks 29 and 30 added: 10 rows.
        MenuCase{"ThreeRightFrom5To15To25Stays",
                 Layout::Three,
                 28,
                 5,
                 {kArrowRight, kArrowRight, kArrowRight, kEnter},
                 25,
                 13,
                 4},
        MenuCase{"ThreeLeftFrom25To15To5Stays",
                 Layout::Three,
                 28,
                 25,
                 {kArrowLeft, kArrowLeft, kArrowLeft, kEnter},
                 5,
                 13,
                 4},
        MenuCase{"ThreeRightFrom21Stays", Layout::Three, 28, 21, {kArrowRight, kEnter}, 21, 13, 2},
        MenuCase{"ThreeLeftFrom10Stays", Layout::Three, 28, 10, {kArrowLeft, kEnter}, 10, 13, 2},
        MenuCase{"ThreeDownOntoFillers",
                 Layout::Three,
                 28,
                 28,
                 {kArrowDown, kArrowDown, kEnter},
                 30,
                 13,
                 3},
        MenuCase{
            "ThreeDownFromLastFillerWraps", Layout::Three, 28, 30, {kArrowDown, kEnter}, 1, 13, 2},
        MenuCase{
            "ThreeUpFromFirstToLastFiller", Layout::Three, 28, 1, {kArrowUp, kEnter}, 30, 13, 2},
        MenuCase{
            "ThreePointerButtons", Layout::Three, 28, 7, {Move(0, 16), RightButton()}, 8, 27, 2},
        MenuCase{"ThreeLetterUpperCased", Layout::Three, 28, 12, {Key('q')}, 12, 81, 1},
        // 46 entries in three columns: fillers 47 and 48, which the list lacks.
        MenuCase{"ThreeFullListDownOntoFillers",
                 Layout::Three,
                 46,
                 46,
                 {kArrowDown, kArrowDown, kEnter},
                 48,
                 13,
                 3},
        MenuCase{"ThreeFullListWrapsBothWays",
                 Layout::Three,
                 46,
                 1,
                 {kArrowUp, kArrowDown, kArrowUp, kArrowLeft, kEnter},
                 32,
                 13,
                 5},
        MenuCase{"ThreeFullListRightIntoFillerColumn",
                 Layout::Three,
                 46,
                 16,
                 {kArrowRight, kArrowRight, kEnter},
                 48,
                 13,
                 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs four menus in one test and reads the count after each has closed. The padding is part of
// the result: a caller finds 16 after handing over 15 entries, although the lines themselves are
// gone by then.
TEST_F(MenuTest, CountKeepsTheFillers) {
  // The order matters for the checks after the loop: the 46 entry case has to be the last one with
  // three columns, because its 16 rows replace the 10 rows of the 28 entry case.
  const std::vector<std::pair<Layout, int>> cases = {
      {Layout::One, 7}, {Layout::Two, 15}, {Layout::Three, 28}, {Layout::Three, 46}};
  // Paired with the cases by index, so both lists must keep the same length. One column is never
  // padded, so 7 stays 7; 15 goes to 16, 28 to 30 and 46 to 48.
  const std::vector<int> counts = {7, 16, 30, 48};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Adds the index to any failure inside the loop, as the checks themselves would not say which
    // of the four menus they belong to.
    SCOPED_TRACE(i);
    SetEntries(cases[i].second);
    // Each round needs an Enter of its own, because the menu of the round before has used its one.
    // Without it the menu would wait with nothing left to read.
    dialog_test::Schedule(host, {kEnter});
    // Both coordinates are positive, so the box goes where it is told and the centring tested
    // further down plays no part.
    RunMenu(cases[i].first, 3, 3);
    EXPECT_EQ(kit::TextList.count, counts[i]);
  }
  // Left by the second case: 15 padded to 16 makes two columns of 8. The three column menus that
  // ran later have a row count of their own and did not disturb this one.
  EXPECT_EQ(kit::TextList.twoColumnRows, 8);
  // 48 places in three columns make 16 rows.
  EXPECT_EQ(kit::TextList.threeColumnRows, 16);
}

// Fifteen entries in two columns at (10, 3): a divider, and a blank filler
// under the second column.
constexpr const char* kTwoColumnBox = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
ddddddddd╔═════╤═════╗dddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeee║ E01 │ E09 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffff║ E02 │ E10 ║ fffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggg║ E03 │ E11 ║ ggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhh║ E04 │ E12 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiii║ E05 │ E13 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjj║ E06 │ E14 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkk║ E07 │ E15 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
lllllllll║ E08 │     ║ lllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmm╚═════╧═════╝ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnn             nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The same screen as attributes. Here f marks the frame and the dividers, t the entry cells with
// the blank beside them, and s the shadow. Untouched rows alternate = and -, and a point marks the
// screen's last cell. The box covers columns 10 to 22 and rows 3 to 12. Its shadow lies one column
// to the right and one row below and starts one cell in, so row 3 has none and row 13 begins at
// column 11.
constexpr const char* kTwoColumnBoxAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
=========fffffffffffff==========================================================
---------ftttttftttttfs---------------------------------------------------------
=========ftttttftttttfs=========================================================
---------ftttttftttttfs---------------------------------------------------------
=========ftttttftttttfs=========================================================
---------ftttttftttttfs---------------------------------------------------------
=========ftttttftttttfs=========================================================
---------ftttttftttttfs---------------------------------------------------------
=========ftttttftttttfs=========================================================
---------fffffffffffffs---------------------------------------------------------
==========sssssssssssss=========================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Calls the drawing function and not the menu, so there is no key loop, no script and no bar in
// the picture. Padding and row count are thereby shown to be settled while the box is drawn.
TEST_F(MenuTest, TwoColumnBoxWithDividerAndFiller) {
  SetEntries(15);
  // The box is 2w + 7 = 13 columns wide: three vertical lines and two columns of w + 2 cells. With
  // 8 rows between its top and bottom frame it is 10 high.
  kit::DrawTwoColumnBox(10, 3);
  // The test never sets a count. Drawing counts the 15 lines that were filled and rounds up, so
  // both columns have 8 places.
  EXPECT_EQ(kit::TextList.count, 16);
  EXPECT_EQ(kit::TextList.twoColumnRows, 8);
  // The filler is a single blank and not one as wide as the column. It still counts as an entry
  // with text, which is what lets the bar stop on it.
  EXPECT_EQ(kit::TextList.lines[16], " ");
  // Text and attributes are compared together: a filler and an empty cell look the same as
  // characters, and a shadow cell is also just a blank, so only the attributes tell them apart.
  EXPECT_SCREEN(kTwoColumnBox, kTwoColumnBoxAttrs, dialog_test::kLegend);
  // Drawing saves the screen and leaves it saved. Taking it off again is up to whoever closes the
  // box, in these tests the menu itself or AbandonMenu.
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

// Twenty-eight entries in three columns at (10, 3), two fillers in the third.
constexpr const char* kThreeColumnBox = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
ddddddddd╔═════╤═════╤═════╗dddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeee║ E01 │ E11 │ E21 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffff║ E02 │ E12 │ E22 ║ fffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggg║ E03 │ E13 │ E23 ║ ggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhh║ E04 │ E14 │ E24 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiii║ E05 │ E15 │ E25 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjj║ E06 │ E16 │ E26 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkk║ E07 │ E17 │ E27 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
lllllllll║ E08 │ E18 │ E28 ║ lllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmm║ E09 │ E19 │     ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnn║ E10 │ E20 │     ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
ooooooooo╚═════╧═════╧═════╝ ooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppp                   ppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// Three columns with w at 3 take 3w + 10 = 19 columns, here 10 to 28, with the shadow in 29 and on
// row 15. The fillers 29 and 30 on rows 12 and 13 have the same t cells as real entries, so the
// third column is coloured down to the frame.
constexpr const char* kThreeColumnBoxAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
=========fffffffffffffffffff====================================================
---------ftttttftttttftttttfs---------------------------------------------------
=========ftttttftttttftttttfs===================================================
---------ftttttftttttftttttfs---------------------------------------------------
=========ftttttftttttftttttfs===================================================
---------ftttttftttttftttttfs---------------------------------------------------
=========ftttttftttttftttttfs===================================================
---------ftttttftttttftttttfs---------------------------------------------------
=========ftttttftttttftttttfs===================================================
---------ftttttftttttftttttfs---------------------------------------------------
=========ftttttftttttftttttfs===================================================
---------fffffffffffffffffffs---------------------------------------------------
==========sssssssssssssssssss===================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Two fillers is the most that three columns can need, and 28 entries call for exactly that: the
// next multiple of three is 30.
TEST_F(MenuTest, ThreeColumnBoxWithTwoDividersAndFillers) {
  SetEntries(28);
  // Drawn at the same corner as the two column box, so the pictures differ only by the third
  // column and the two extra rows.
  kit::DrawThreeColumnBox(10, 3);
  EXPECT_EQ(kit::TextList.count, 30);
  // 30 places over three columns. Entries run down a column before they go on to the next, so the
  // columns start with 1, 11 and 21.
  EXPECT_EQ(kit::TextList.threeColumnRows, 10);
  // Each filler is written into the list behind the last entry, so the lines up to the count can
  // be read like any others.
  EXPECT_EQ(kit::TextList.lines[29], " ");
  EXPECT_EQ(kit::TextList.lines[30], " ");
  EXPECT_SCREEN(kThreeColumnBox, kThreeColumnBoxAttrs, dialog_test::kLegend);
}

// "A", "Middle" and "Wide entry" centred in two columns at (5, 5).
constexpr const char* kCentredEntries = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff╔════════════╤════════════╗fffffffffffffffffffffffffffffffffffffffffffffffff
gggg║     A      │ Wide entry ║ gggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║   Middle   │            ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii╚════════════╧════════════╝ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjj                           jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The padding blanks of a centred entry have the same attribute as its letters, so nothing of the
// centring shows here. With w at 10 the box is 27 columns wide, from 5 to 31, and the shadow lies
// in column 32 and on row 9. Two rows are enough for three entries and one filler.
constexpr const char* kCentredEntriesAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
====fffffffffffffffffffffffffff=================================================
----fttttttttttttfttttttttttttfs------------------------------------------------
====fttttttttttttfttttttttttttfs================================================
----fffffffffffffffffffffffffffs------------------------------------------------
=====sssssssssssssssssssssssssss================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

TEST_F(MenuTest, EntriesAreCentredBeforeTheFillerIsAdded) {
  // Three lengths, 1, 6 and 10. The longest sets the width, and the other two show an odd and an
  // even remainder of blanks, 9 and 4.
  kit::TextList.lines[1] = "A";
  kit::TextList.lines[2] = "Middle";
  kit::TextList.lines[3] = "Wide entry";
  // Asks for centred entries. The other tests leave it alone, and their entries start at the left
  // of the column, as the "A" and "Longer" menu shows.
  kit::TextList.centerLines = 1;
  kit::DrawTwoColumnBox(5, 5);
  // Nine blanks do not split evenly: four go to the left and the odd one to the right. "Middle"
  // has four to share and gets two on each side. The list itself is rewritten, not just the
  // screen.
  EXPECT_EQ(kit::TextList.lines[1], "    A     ");
  // Three entries make the filler the fourth line, and its single blank shows that centring had
  // already been done when it was added.
  EXPECT_EQ(kit::TextList.lines[4], " ");
  // The frame still fits the longest entry, and the filler's place on row 7 is an empty stretch of
  // the second column.
  EXPECT_SCREEN(kCentredEntries, kCentredEntriesAttrs, dialog_test::kLegend);
}

// Which entry lies where, and how its bar looks: highlighted in barFg on
// barBg, w + 2 cells from one column left of its text; after a move down the
// entry is back in the box colours and the bar on the next.
struct BarCase {
  // Used as the test's name, like the name in the key table, and thus bound to letters, digits and
  // underscores.
  const char* name;
  Layout layout;
  int entries;
  // Must not be the last place of the padded list: the test expects one move down to give exactly
  // this value plus 1, and from the last place the bar would wrap to 1.
  std::int16_t selection;
  // One picture serves both runs, since moving the bar changes colours and no characters. It has
  // to be drawn for the corner (5, 3), which the test uses for each case.
  const char* text;        // the menu at (5, 3)
  const char* attrs;       // its attributes
  // Should differ from attrs in two rows only, or in one row of each of two columns if a case were
  // to step over a column's end. The cases below stay within a column.
  const char* attrsAfter;  // and after a move down
};

// Runs the same check on each layout and column, as the place of the bar is worked out from the
// column as well as the row.
class MenuBar : public MenuTest, public ::testing::WithParamInterface<BarCase> {};

// Opens the same menu twice and leaves it waiting both times. The first run shows the bar as it is
// drawn on entry, the second shows it after one step. Only the second can reveal an entry that
// kept the highlight when the bar moved on.
TEST_P(MenuBar, HighlightAndUnhighlight) {
  const BarCase& c = GetParam();
  SetEntries(c.entries);
  kit::TextList.selection = c.selection;
  // Nothing has been scheduled, so the script is over at the menu's first wait. The expected true
  // says that the menu was still waiting and did not return by itself.
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, 5, 3); }));
  // Read while the box is still open. Had the menu closed, the bar would have gone along with it.
  EXPECT_SCREEN(c.text, c.attrs, dialog_test::kLegend);
  // Row 26 lies just below the 25 rows of the screen, so no cursor shows beside the bar.
  EXPECT_EQ(platform::WhereY(), 26) << "the cursor is not parked";
  // Comparing both flags for each layout also catches the wrong one being up, and for one column
  // it checks that neither is.
  EXPECT_EQ(kit::TextList.twoColumn, c.layout == Layout::Two ? 1 : 0);
  EXPECT_EQ(kit::TextList.threeColumn, c.layout == Layout::Three ? 1 : 0);
  // After a move down the entry is back in the box colours.
  AbandonMenu();
  // AbandonMenu leaves the list and the selection as they are, so the test writes both again and
  // the second run starts from known values.
  SetEntries(c.entries);
  kit::TextList.selection = c.selection;
  // One arrow and no Enter: the menu takes the step, draws the bar in its new place and waits
  // again, which is where the script ends.
  dialog_test::Schedule(host, {kArrowDown});
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, 5, 3); }));
  // The selection follows the bar while the menu is still open, and does not wait for the closing
  // key.
  EXPECT_EQ(kit::TextList.selection, c.selection + 1);
  // The text picture is the one used above. A step that redrew an entry shifted or cut would show
  // up here, while the old and the new place of the bar are judged by the attributes.
  EXPECT_SCREEN(c.text, c.attrsAfter, dialog_test::kLegend);
}

// Five entries in one column, the bar on the second.
constexpr const char* kBarOneColumn = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔═════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ E01 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║ E02 ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ E03 ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║ E04 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii║ E05 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjj╚═════╝ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkk       kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The bar, marked h, fills the w + 2 = 5 cells between the frames, columns 6 to 10. Entry 2 lies
// on row 3 + 2 = 5. Frame and shadow are not touched by it.
constexpr const char* kBarOneColumnAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffff=====================================================================
----ftttttfs--------------------------------------------------------------------
====fhhhhhfs====================================================================
----ftttttfs--------------------------------------------------------------------
====ftttttfs====================================================================
----ftttttfs--------------------------------------------------------------------
====fffffffs====================================================================
-----sssssss--------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
// The bar has gone to entry 3 on row 6, and row 5 is back to t over all five cells, including the
// blanks on both sides of the text.
constexpr const char* kBarOneColumnAfterDown = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffff=====================================================================
----ftttttfs--------------------------------------------------------------------
====ftttttfs====================================================================
----fhhhhhfs--------------------------------------------------------------------
====ftttttfs====================================================================
----ftttttfs--------------------------------------------------------------------
====fffffffs====================================================================
-----sssssss--------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Fifteen in two columns, the bar on the fourth, in the first.
constexpr const char* kBarTwoColumnsLeft = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔═════╤═════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ E01 │ E09 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║ E02 │ E10 ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ E03 │ E11 ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║ E04 │ E12 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii║ E05 │ E13 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjj║ E06 │ E14 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkk║ E07 │ E15 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llll║ E08 │     ║ llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmm╚═════╧═════╝ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnn             nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// Entry 4 is in the first column, on row 3 + 4 = 7. The bar ends before the divider in column 11,
// so the neighbour E12 on the same row keeps its colours.
constexpr const char* kBarTwoColumnsLeftAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffff===============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====fhhhhhftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----fffffffffffffs--------------------------------------------------------------
=====sssssssssssss==============================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
// Entry 5, one row lower on row 8, still in columns 6 to 10.
constexpr const char* kBarTwoColumnsLeftAfterDown = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffff===============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----fhhhhhftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----fffffffffffffs--------------------------------------------------------------
=====sssssssssssss==============================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The bar on the eleventh, in the second column.
constexpr const char* kBarTwoColumnsRight = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔═════╤═════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ E01 │ E09 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║ E02 │ E10 ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ E03 │ E11 ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║ E04 │ E12 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii║ E05 │ E13 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjj║ E06 │ E14 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkk║ E07 │ E15 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llll║ E08 │     ║ llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmm╚═════╧═════╝ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnn             nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// With 8 rows, entry 11 is the third of the second column, 11 - 8 = 3, and so on row 6. The second
// column's bar starts w + 4 = 7 cells right of the corner: 5 + 7 is column 12, and it runs to
// column 16.
constexpr const char* kBarTwoColumnsRightAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffff===============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttfhhhhhfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----fffffffffffffs--------------------------------------------------------------
=====sssssssssssss==============================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
// Entry 12 on row 7, with the bar in columns 12 to 16 as before. The step is by one entry and
// keeps the column here, as only entry 8 or the last place would leave it.
constexpr const char* kBarTwoColumnsRightAfterDown = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffff===============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttfhhhhhfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----ftttttftttttfs--------------------------------------------------------------
====ftttttftttttfs==============================================================
----fffffffffffffs--------------------------------------------------------------
=====sssssssssssss==============================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Twenty-eight in three columns, the bar on the thirteenth, in the middle one.
constexpr const char* kBarThreeColumnsMiddle = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔═════╤═════╤═════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ E01 │ E11 │ E21 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║ E02 │ E12 │ E22 ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ E03 │ E13 │ E23 ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║ E04 │ E14 │ E24 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii║ E05 │ E15 │ E25 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjj║ E06 │ E16 │ E26 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkk║ E07 │ E17 │ E27 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llll║ E08 │ E18 │ E28 ║ llllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmm║ E09 │ E19 │     ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnn║ E10 │ E20 │     ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooo╚═════╧═════╧═════╝ oooooooooooooooooooooooooooooooooooooooooooooooooooooooo
ppppp                   pppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// With 10 rows, entry 13 is the third of the middle column, on row 6. The middle column lies where
// the second of two lies, in columns 12 to 16, but now has a divider on both sides, in columns 11
// and 17.
constexpr const char* kBarThreeColumnsMiddleAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffffffffff=========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttfhhhhhftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----fffffffffffffffffffs--------------------------------------------------------
=====sssssssssssssssssss========================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
// Entry 14 on row 7. Both neighbours on the rows involved, E03 and E23 on the old one and E04 and
// E24 on the new one, keep the t cells they had.
constexpr const char* kBarThreeColumnsMiddleAfterDown = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffffffffff=========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttfhhhhhftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----fffffffffffffffffffs--------------------------------------------------------
=====sssssssssssssssssss========================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The bar on the twenty-fifth, in the last column.
constexpr const char* kBarThreeColumnsLast = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔═════╤═════╤═════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ E01 │ E11 │ E21 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║ E02 │ E12 │ E22 ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ E03 │ E13 │ E23 ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh║ E04 │ E14 │ E24 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiii║ E05 │ E15 │ E25 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjj║ E06 │ E16 │ E26 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkk║ E07 │ E17 │ E27 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llll║ E08 │ E18 │ E28 ║ llllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmm║ E09 │ E19 │     ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnn║ E10 │ E20 │     ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooo╚═════╧═════╧═════╝ oooooooooooooooooooooooooooooooooooooooooooooooooooooooo
ppppp                   pppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// Entry 25 is 25 - 20 = 5, the fifth of the third column, on row 8. The third column's bar starts
// 2w + 7 = 13 cells right of the corner, in column 18, and ends in 22, next to the right frame.
constexpr const char* kBarThreeColumnsLastAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffffffffff=========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttfhhhhhfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----fffffffffffffffffffs--------------------------------------------------------
=====sssssssssssssssssss========================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
// Entry 26 on row 9. The shadow in column 24, beyond the frame, is the same before and after, so
// the bar stops short of both.
constexpr const char* kBarThreeColumnsLastAfterDown = R"(
================================================================================
--------------------------------------------------------------------------------
====fffffffffffffffffff=========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttfhhhhhfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----ftttttftttttftttttfs--------------------------------------------------------
====ftttttftttttftttttfs========================================================
----fffffffffffffffffffs--------------------------------------------------------
=====sssssssssssssssssss========================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// One case for each column in which a bar can stand, apart from the first of three, which starts
// at the same cell as the first of two. The bars begin at left + 1, left + w + 4 and left + 2w +
// 7, here 6, 12 and 18. The selections 2, 4, 11, 13 and 25 each have another entry below them in
// their column.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuBar,
    ::testing::Values(BarCase{"OneColumn", Layout::One, 5, 2, kBarOneColumn, kBarOneColumnAttrs,
                              kBarOneColumnAfterDown},
                      BarCase{"TwoColumnsLeft", Layout::Two, 15, 4, kBarTwoColumnsLeft,
                              kBarTwoColumnsLeftAttrs, kBarTwoColumnsLeftAfterDown},
                      BarCase{"TwoColumnsRight", Layout::Two, 15, 11, kBarTwoColumnsRight,
                              kBarTwoColumnsRightAttrs, kBarTwoColumnsRightAfterDown},
                      BarCase{"ThreeColumnsMiddle", Layout::Three, 28, 13, kBarThreeColumnsMiddle,
                              kBarThreeColumnsMiddleAttrs, kBarThreeColumnsMiddleAfterDown},
                      BarCase{"ThreeColumnsLast", Layout::Three, 28, 25, kBarThreeColumnsLast,
                              kBarThreeColumnsLastAttrs, kBarThreeColumnsLastAfterDown}),
    [](const auto& info) { return std::string(info.param.name); });

// "A" and "Longer" at (10, 3), the bar on "A" as wide as "Longer".
constexpr const char* kBarAsWideAsTheMenu = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
ddddddddd╔════════╗ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeee║ A      ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffff║ Longer ║ ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggg╚════════╝ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhh          hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The bar on "A" covers w + 2 = 8 cells, columns 11 to 18, because w is the length of "Longer".
// Had it gone by the entry's own length, 3 cells would be marked.
constexpr const char* kBarAsWideAsTheMenuAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
=========ffffffffff=============================================================
---------fhhhhhhhhfs------------------------------------------------------------
=========fttttttttfs============================================================
---------ffffffffffs------------------------------------------------------------
==========ssssssssss============================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Entries of unequal length are what this test adds: the lists made by SetEntries and Entries have
// one common width, so there a bar sized by its own entry would look just as it should.
TEST_F(MenuTest, BarCoversTheWidthNotTheEntry) {
  kit::TextList.lines[1] = "A";
  kit::TextList.lines[2] = "Longer";
  // Puts the bar on the shorter entry. On "Longer" the width of the entry and that of the menu are
  // the same, and the picture could not tell them apart.
  kit::TextList.selection = 1;
  // Left waiting with an empty script, since the bar is to be seen before anything moves it. The
  // box stays open when the test ends.
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuOneColumn(10, 3); }));
  EXPECT_SCREEN(kBarAsWideAsTheMenu, kBarAsWideAsTheMenuAttrs, dialog_test::kLegend);
}

// A menu whose place is worked out by the kit: the entries, the coordinates handed over and the
// corner that must come out.
struct CentreCase {
  const char* name;
  Layout layout;
  // Lines as they are and not a number, because the place depends on both how many there are and
  // how wide they are.
  std::vector<std::string> entries;
  // Zero or a negative number in either coordinate asks for centring, and then both are worked
  // out: (0, 4) gives up the 4 and (6, -1) gives up the 6.
  std::int16_t left, top;
  // May be negative or zero when the box is larger than the screen. The corner is not pushed back
  // to 1, so what overhangs is cut off on both sides.
  int expectLeft, expectTop;
};

// Checks where a box ends up and that it can be closed from there, without a picture of it.
class MenuCentre : public MenuTest, public ::testing::WithParamInterface<CentreCase> {};

// Two runs for each case. The first is left open so that the corner can be read, the second is
// closed by Esc, to show that a box standing partly off the screen also gives back what it
// covered.
TEST_P(MenuCentre, PlacedByItsLayout) {
  const CentreCase& c = GetParam();
  dialog_test::SetLines(c.entries);
  // The script is empty, so the menu stops at its first wait with the box up and its corner still
  // recorded.
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, c.left, c.top); }));
  // Read from the list's own record of the box, which also speaks for corners that lie off the
  // screen and could not be found in a picture.
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  // The first box must be gone before the second opens. Otherwise two screens would be saved, and
  // the depth of 0 expected at the end could not be reached.
  AbandonMenu();
  // Esc closes the menu without a choice, so the call below returns by itself and needs no guard.
  dialog_test::Schedule(host, {Key(27)});
  // Repeats the list of the first run, so that both menus are placed by the same entries and
  // width.
  dialog_test::SetLines(c.entries);
  RunMenu(c.layout, c.left, c.top);
  // Compares with the screen from before both runs, so a cell that either box failed to give back
  // would show here.
  ExpectClosed();
}

// Builds n lines of the same width, filled with one letter. The tests that use it care for the
// size of the box, and a row of equal letters shows plainly where an edge cuts it. With n at 0 the
// result is empty.
std::vector<std::string> Entries(int n, int width) {
  std::vector<std::string> lines;
  // The width must not be negative: the cast would turn it into a huge length and the string could
  // not be made.
  for (int i = 1; i <= n; ++i) lines.push_back(std::string(static_cast<std::size_t>(width), 'a'));
  return lines;
}

// The three column lefts centre 3w + 11 cells: (80 - 41) / 2 + 1 = 20 for w = 10, and for w = 30
// it is (80 - 101) / 2 + 1 = -9, the half being cut towards zero. The tops fit 12 - (count + 2) /
// 2 with the padded count and not the rows of a column: 5 gives 9, 16 gives 3, 27 gives -2 and 48
// gives -13. Long lists in several columns therefore start above the screen, even where their rows
// would fit.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuCentre,
    ::testing::Values(
        CentreCase{"OneColumn", Layout::One, Entries(5, 10), 0, 4, 33, 9},
        CentreCase{"TwoColumns", Layout::Two, Entries(15, 20), 6, -1, 15, 3},
        // Three columns: the box and its shadow, 3w + 11 cells, centred.
        CentreCase{"ThreeColumnsNarrow", Layout::Three, Entries(9, 10), 0, 0, 20, 7},
        CentreCase{"ThreeColumnsFillingTheWidth", Layout::Three, Entries(27, 23), -1, 8, 1, -2},
        CentreCase{"ThreeColumnsWiderThanTheScreen", Layout::Three, Entries(27, 30), 0, 8, -9, -2},
        CentreCase{"ThreeColumnsFullList", Layout::Three, Entries(46, 5), 0, 0, 28, -13}),
    [](const auto& info) { return std::string(info.param.name); });

// Box 20 to 59, shadow 60: 19 free columns on the left, 20 on the right.
constexpr const char* kCentredThreeColumns = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhh╔════════════╤════════════╤════════════╗hhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiii║ aaaaaaaaaa │ aaaaaaaaaa │ aaaaaaaaaa ║ iiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjj║ aaaaaaaaaa │ aaaaaaaaaa │ aaaaaaaaaa ║ jjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkk║ aaaaaaaaaa │ aaaaaaaaaa │ aaaaaaaaaa ║ kkkkkkkkkkkkkkkkkkkk
lllllllllllllllllll╚════════════╧════════════╧════════════╝ llllllllllllllllllll
mmmmmmmmmmmmmmmmmmmm                                        mmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// Three rows of entries from row 8, with the bar on entry 1 in columns 21 to 32, w + 2 = 12 cells.
// The shadow, in column 60 and on row 12, counts as part of the width that is centred, which is
// why the free space is uneven by one column.
constexpr const char* kCentredThreeColumnsAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===================ffffffffffffffffffffffffffffffffffffffff=====================
-------------------fhhhhhhhhhhhhfttttttttttttfttttttttttttfs--------------------
===================fttttttttttttfttttttttttttfttttttttttttfs====================
-------------------fttttttttttttfttttttttttttfttttttttttttfs--------------------
===================ffffffffffffffffffffffffffffffffffffffffs====================
--------------------ssssssssssssssssssssssssssssssssssssssss--------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The same menu as the narrow three column case above, but with its picture, so the recorded
// corner (20, 7) is seen to be the one that was drawn.
TEST_F(MenuTest, CentredThreeColumnBoxSitsInTheMiddle) {
  // Nine lines fill three columns exactly, so no filler is added and the box stays at three rows.
  dialog_test::SetLines(Entries(9, 10));
  // No selection is set here, and the picture has the bar on the first entry.
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuThreeColumns(0, 0); }));
  EXPECT_SCREEN(kCentredThreeColumns, kCentredThreeColumnsAttrs, dialog_test::kLegend);
}

// Column menus that run off the screen, placed by the caller or centred by the
// kit, with the bar moved onto a column that the edge cuts: what lies on the
// screen is where the box's geometry puts it, nothing outside the box and its
// shadow changes, and nothing wraps or scrolls.
struct ClippedCase {
  // Names the test and is also what PrintTo writes for the whole case.
  const char* name;
  Layout layout;
  // Lines and their common width, handed to Entries. Together they decide how far the box runs
  // over an edge.
  int entries, width;
  // Positive coordinates are kept even if the box does not fit there; zero or less leaves the
  // place to the kit. The selection is where the bar starts, before the steps move it.
  std::int16_t left, top, selection;
  // Holds moves only. A closing key would take the box off the screen before it could be compared,
  // and the test expects the menu to be still waiting when the steps are used up.
  std::vector<Step> steps;
  // The place after the last step. It follows the list and not the screen, so it may name an entry
  // that cannot be seen.
  std::int16_t expectSelection;
  // The corner as the kit records it. For a box placed by the caller it equals left and top, for a
  // centred one it is the result of the centring.
  int boxLeft, boxTop;
  // Taken after the steps, with the box open. Rows that end in blanks are written without them, so
  // a shadow row across the whole screen is an empty line.
  const char* text;   // the screen's picture
  // Here the cut edges can be followed even where the text is blank, as in a row of shadow or in a
  // filler.
  const char* attrs;  // and its attributes'
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as ClippedCase.
// Without it a case would be printed as the raw bytes of the object, pointers and all.
void PrintTo(const ClippedCase& c, std::ostream* os) {
  *os << c.name;
}

// Separate from MenuBar because these cases bring their own place, width and steps, and because
// the screen is compared once more after the box is gone.
class MenuClipped : public MenuTest, public ::testing::WithParamInterface<ClippedCase> {};

// Opens the menu, moves the bar to a column or row that an edge cuts, compares the whole screen
// and then closes the box by hand. Comparing each cell is what shows that text cut on the right
// does not turn up at the left of the next row.
TEST_P(MenuClipped, ShowsWhatLiesOnTheScreen) {
  const ClippedCase& c = GetParam();
  // Set before the selection and the steps, since the padded count decides which moves are
  // possible: 15 lines in two columns give the 8 rows by which the arrow to the right jumps.
  dialog_test::SetLines(Entries(c.entries, c.width));
  kit::TextList.selection = c.selection;
  dialog_test::Schedule(host, c.steps);
  // The bar is drawn anew at each step, so the cut cells are written more than once before the
  // picture is taken. An error that builds up, such as a row scrolled at each step, would show as
  // well.
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, c.left, c.top); }));
  // Checked ahead of the picture: with a wrong selection the bar would be in the wrong place, and
  // this line says so in plainer terms.
  EXPECT_EQ(kit::TextList.selection, c.expectSelection);
  // ASSERT and not EXPECT, here and below: with the box in another place almost each cell of the
  // picture would differ, and the two numbers explain the failure better.
  ASSERT_EQ(kit::TextList.boxLeft, c.boxLeft);
  ASSERT_EQ(kit::TextList.boxTop, c.boxTop);
  // The picture is of the full screen, so it also covers the rows far from the box, which must
  // still hold their own letters.
  EXPECT_SCREEN(c.text, c.attrs, dialog_test::kLegend);
  // The parked row is the same wherever the box stands, also for boxes whose last rows lie below
  // row 25.
  EXPECT_EQ(platform::WhereY(), 26) << "the cursor is not parked";
  AbandonMenu();
  // Only the cells are compared. ExpectClosed would ask for an empty list as well, and AbandonMenu
  // does not empty it.
  EXPECT_TRUE(dialog_test::Snapshot() == before);
}

// Nine entry rows start on row -1, so row 1 of the screen shows the third of each column and the
// top frame is out of sight. The first column's text begins at column -7, which leaves 22 of its
// 30 letters; the third begins at column 59 and also keeps 22. The dividers stand in columns 24
// and 57. Row 9, all shadow, is blank.
constexpr const char* kClippedThree = R"(
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaa
═══════════════════════╧════════════════════════════════╧═══════════════════════

kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// Two jumps of 9 take the bar from 5 to 23, the fifth of the third column, on row -2 + 5 = 3. It
// would run from column 58 to 89, and the 23 cells up to column 80 are marked. Row 4 begins with
// plain entry cells, so the rest has not spilled over.
constexpr const char* kClippedThreeAttrs = R"(
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhh
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
tttttttttttttttttttttttfttttttttttttttttttttttttttttttttfttttttttttttttttttttttt
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The corner (-1, 0) puts the left frame and the blank after it in columns -1 and 0, so the text
// starts exactly in column 1 and loses nothing. The top frame lies on row 0. On the right the box
// ends in column 77, with its shadow in 78 and two columns of the old screen beyond it.
constexpr const char* kClippedTwoCentred = R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ bb
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ cc
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ dd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ ee
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ ff
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ gg
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ hh
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ ii
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ jj
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ kk
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║ ll
═════════════════════════════════════╧══════════════════════════════════════╝ mm
                                                                              nn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// One step up from entry 2 brings the bar to entry 1 on row 1. It would begin in column 0, so 37
// of its 38 cells are marked and the divider follows in column 38. The shadow row, row 13, would
// also begin in column 0 and is cut to columns 1 to 78.
constexpr const char* kClippedTwoCentredAttrs = R"(
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhfttttttttttttttttttttttttttttttttttttttfs==
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs--
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs==
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs--
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs==
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs--
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs==
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs--
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs==
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs--
tttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs==
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs--
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss==
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The box would run from column 50 to 96. Its second column starts with a blank in column 74, so 6
// of 20 letters are left, and the right frame and the shadow beside it are lost. The filler, place
// 16, is on row 13, where nothing follows the divider.
constexpr const char* kClippedTwoRight = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffffffffffffffffffffffffffffffffffffffffffff╔══════════════════════╤═══════
ggggggggggggggggggggggggggggggggggggggggggggggggg║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
lllllllllllllllllllllllllllllllllllllllllllllllll║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║ aaaaaaaaaaaaaaaaaaaa │ aaaaaa
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn║ aaaaaaaaaaaaaaaaaaaa │
ooooooooooooooooooooooooooooooooooooooooooooooooo╚══════════════════════╧═══════
pppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The jump from 2 to 10 moves the bar to the second column on row 7, and 7 of its 22 cells fit,
// columns 74 to 80. On row 15 the shadow starts in column 51 and goes to the edge. The rows
// beneath keep their alternating marks, so nothing wrapped into them.
constexpr const char* kClippedTwoRightAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
=================================================fffffffffffffffffffffffffffffff
-------------------------------------------------fttttttttttttttttttttttfttttttt
=================================================fttttttttttttttttttttttfhhhhhhh
-------------------------------------------------fttttttttttttttttttttttfttttttt
=================================================fttttttttttttttttttttttfttttttt
-------------------------------------------------fttttttttttttttttttttttfttttttt
=================================================fttttttttttttttttttttttfttttttt
-------------------------------------------------fttttttttttttttttttttttfttttttt
=================================================fttttttttttttttttttttttfttttttt
-------------------------------------------------fffffffffffffffffffffffffffffff
==================================================ssssssssssssssssssssssssssssss
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// The box is cut on two sides at once: columns 70 to 83 and rows 21 to 27 go past the right and
// the bottom edge. Four of the five entries are in view with 9 of 10 letters each, and row 1 still
// holds its own letters, so the screen has not scrolled.
constexpr const char* kClippedOneLastCell = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv╔══════════
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww║ aaaaaaaaa
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx║ aaaaaaaaa
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy║ aaaaaaaaa
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz║ aaaaaaaaa
)";
// Entry 4 is on row 21 + 4 = 25, and its bar takes columns 71 to 80. The point that marks the last
// cell in the other pictures is an h here. Writing to that cell is the step that could move the
// whole screen up by a row, and the 20 rows above show that it did not.
constexpr const char* kClippedOneLastCellAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
=====================================================================fffffffffff
---------------------------------------------------------------------ftttttttttt
=====================================================================ftttttttttt
---------------------------------------------------------------------ftttttttttt
=====================================================================fhhhhhhhhhh
)";

// The full width is in view here, columns 30 to 43, and only the rows are cut: entries 1 to 3 lie
// on rows 23 to 25, while entry 5 would be on row 27.
constexpr const char* kClippedOneBottom = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwww╔════════════╗wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxx║ aaaaaaaaaa ║ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyy║ aaaaaaaaaa ║ yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzz║ aaaaaaaaaa ║ zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// No h anywhere: the bar has moved from entry 3 by way of 4 to 5, out of sight. Row 25 is back to
// plain entry cells, so a bar that leaves the screen still cleans up the place it left. The shadow
// in column 44 starts on row 23.
constexpr const char* kClippedOneBottomAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
-----------------------------ffffffffffffff-------------------------------------
=============================fttttttttttttfs====================================
-----------------------------fttttttttttttfs------------------------------------
=============================fttttttttttttfs===================================.
)";

// Between them the cases cut the box on each of the four sides. The first two pass a zero and let
// the centring overshoot: the tops come out as 12 - 29 / 2 = -2 and 12 - 24 / 2 = 0. The other
// three give positive corners, which are taken as they are. The selections follow the usual moves,
// by one or by the 9 or 8 rows of a column, with no regard for what can be seen.
INSTANTIATE_TEST_SUITE_P(Menus, MenuClipped,
                         ::testing::Values(
                             // 3w + 10 = 100 columns from -9, rows -2 to 8: the bar of 23 on row 3
                             // from column 58 to the right edge.
                             ClippedCase{"ThreeColumnsCentredByTheKit",
                                         Layout::Three,
                                         27,
                                         30,
                                         0,
                                         8,
                                         5,
                                         {kArrowRight, kArrowRight},
                                         23,
                                         -9,
                                         -2,
                                         kClippedThree,
                                         kClippedThreeAttrs},
                             // 2w + 7 = 79 columns from -1, rows 0 to 12: the left frame is lost.
                             ClippedCase{"TwoColumnsCentredByTheKit",
                                         Layout::Two,
                                         22,
                                         36,
                                         0,
                                         0,
                                         2,
                                         {kArrowUp},
                                         1,
                                         -1,
                                         0,
                                         kClippedTwoCentred,
                                         kClippedTwoCentredAttrs},
                             ClippedCase{"TwoColumnsPastTheRightEdge",
                                         Layout::Two,
                                         15,
                                         20,
                                         50,
                                         5,
                                         2,
                                         {kArrowRight},
                                         10,
                                         50,
                                         5,
                                         kClippedTwoRight,
                                         kClippedTwoRightAttrs},
                             // The bar of entry 4 on row 25 reaches the screen's last cell.
                             ClippedCase{"OneColumnOverTheLastCell",
                                         Layout::One,
                                         5,
                                         10,
                                         70,
                                         21,
                                         3,
                                         {kArrowDown},
                                         4,
                                         70,
                                         21,
                                         kClippedOneLastCell,
                                         kClippedOneLastCellAttrs},
                             // Entries 4 and 5 lie below the screen: the bar on 5 shows nowhere.
                             ClippedCase{"OneColumnPastTheBottomEdge",
                                         Layout::One,
                                         5,
                                         10,
                                         30,
                                         22,
                                         3,
                                         {kArrowDown, kArrowDown},
                                         5,
                                         30,
                                         22,
                                         kClippedOneBottom,
                                         kClippedOneBottomAttrs}),
                         [](const auto& info) { return std::string(info.param.name); });

// The main menu's place for a 46-entry list: 16 rows from row 8 reach row 25
// and the shadow would be on row 26. The bar on the filler 47.
constexpr const char* kFullListInThreeColumns = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
ii╔═════╤═════╤═════╗iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jj║ E01 │ E17 │ E33 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kk║ E02 │ E18 │ E34 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
ll║ E03 │ E19 │ E35 ║ llllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mm║ E04 │ E20 │ E36 ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nn║ E05 │ E21 │ E37 ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oo║ E06 │ E22 │ E38 ║ oooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pp║ E07 │ E23 │ E39 ║ pppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qq║ E08 │ E24 │ E40 ║ qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rr║ E09 │ E25 │ E41 ║ rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ss║ E10 │ E26 │ E42 ║ ssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tt║ E11 │ E27 │ E43 ║ tttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uu║ E12 │ E28 │ E44 ║ uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vv║ E13 │ E29 │ E45 ║ vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
ww║ E14 │ E30 │ E46 ║ wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xx║ E15 │ E31 │     ║ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yy║ E16 │ E32 │     ║ yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zz╚═════╧═════╧═════╝ zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
// The filler 47 is 47 - 32 = 15, the fifteenth of the third column, on row 8 + 15 = 23, with the
// bar in columns 16 to 20. The bottom frame takes row 25 and the shadow below it has no row left,
// so only the shadow in column 22 shows. The last cell keeps its own mark, as the box ends far to
// its left.
constexpr const char* kFullListInThreeColumnsAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--fffffffffffffffffff-----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttftttttfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==ftttttftttttfhhhhhfs==========================================================
--ftttttftttttftttttfs----------------------------------------------------------
==fffffffffffffffffffs=========================================================.
)";

// The highest box these tests expect to see whole: 16 rows and two frames make 18, from row 8 to
// row 25. Any row more, or a shadow row that pushed the screen up, would change the rows above the
// box, which are part of the picture.
TEST_F(MenuTest, FullListInThreeColumnsStaysOnTheScreen) {
  SetEntries(46);
  // Larger than the number of entries but within the 48 places after padding, so the bar must
  // start here and not fall back to 1. The start is thus judged by the padded count.
  kit::TextList.selection = 47;
  // With nothing scheduled, the picture shows the bar exactly where the selection put it, on a
  // place that has no entry of its own.
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuThreeColumns(3, 8); }));
  // Two places more than there are entries. Whatever runs up to the count in this menu has to deal
  // with 47 and 48 as blanks.
  EXPECT_EQ(kit::TextList.count, 48);
  // Covers both ends of the box: E01 directly under the top frame on row 9, and the fillers on
  // rows 23 and 24 above the bottom one.
  EXPECT_SCREEN(kFullListInThreeColumns, kFullListInThreeColumnsAttrs, dialog_test::kLegend);
}

}  // namespace
