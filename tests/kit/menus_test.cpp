// Pop-up menus: the column boxes, the highlight bar and the key loop.
#include "kit/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using dialog_test::kBarAttr;
using dialog_test::kBoxAttr;
using dialog_test::kDown;
using dialog_test::Key;
using dialog_test::kFrameAttr;
using dialog_test::KitTest;
using dialog_test::kLeft;
using dialog_test::kRight;
using dialog_test::kShadowAttr;
using dialog_test::kUp;
using dialog_test::LeftButton;
using dialog_test::Move;
using dialog_test::RightButton;
using dialog_test::Step;
using support::AttrAt;
using support::CharAt;
using support::RowText;

enum class Layout { One, Two, Three };

// "E01", "E02", ...: three characters each, so w is 3.
std::string EntryName(int i) {
  char name[16];  // "E" and any int: nothing is cut
  std::snprintf(name, sizeof name, "E%02d", i);
  return name;
}

void SetEntries(int n) {
  for (int i = 1; i <= n; ++i) kit::TextList.lines[i] = EntryName(i);
}

void RunMenu(Layout layout, std::int16_t left, std::int16_t top) {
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

class MenuTest : public KitTest {
 protected:
  // After a menu: the screen and cursor as before, the list empty, the
  // layout flags down, the whole screen as window, the box colours in force.
  void ExpectClosed() {
    EXPECT_TRUE(dialog_test::Snapshot() == before) << "the screen was not restored";
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    EXPECT_TRUE(dialog_test::ListIsEmpty());
    EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
    EXPECT_EQ(kit::TextList.twoColumn, 0);
    EXPECT_EQ(kit::TextList.threeColumn, 0);
    const platform::TextWindow w = platform::CurrentWindow();
    EXPECT_EQ(w.left + w.top, 2);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
    EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  }

  // A menu left waiting when its script ended: its box closed by hand.
  void AbandonMenu() {
    kit::PopScreen();
    kit::TextList.twoColumn = 0;
    kit::TextList.threeColumn = 0;
  }

  // The bar's w + 2 cells (w is 3) from `barLeft` on `row`, the entry one cell in.
  void ExpectBar(int barLeft, int row, std::string entry, std::uint8_t attr) {
    entry.resize(3, ' ');
    EXPECT_EQ(RowText(row, barLeft, barLeft + 4), " " + entry + " ") << "row " << row;
    for (int col = barLeft; col <= barLeft + 4; ++col)
      EXPECT_EQ(AttrAt(col, row), attr) << "column " << col << " row " << row;
  }
};

struct MenuCase {
  const char* name;
  Layout layout;
  int entries;
  std::int16_t selection;  // on entry
  std::vector<Step> steps;
  std::int16_t expectSelection;
  std::uint8_t expectKey;
  std::size_t clicks;
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeys, SelectionKeyAndScreenAfterTheMenu) {
  const MenuCase& c = GetParam();
  SetEntries(c.entries);
  kit::TextList.selection = c.selection;
  dialog_test::Schedule(host, c.steps);
  RunMenu(c.layout, 5, 3);
  EXPECT_EQ(kit::TextList.selection, c.expectSelection);
  EXPECT_EQ(kit::LastKey, c.expectKey);
  EXPECT_EQ(host.tones.size(), c.clicks);
  for (const auto& tone : host.tones) EXPECT_EQ(tone.hz, 200);
  ExpectClosed();
}

const Step kEnter = Key(13);
const Step kArrowUp = Extended(kUp), kArrowDown = Extended(kDown);
const Step kArrowLeft = Extended(kLeft), kArrowRight = Extended(kRight);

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

TEST_F(MenuTest, CountKeepsTheFillers) {
  const std::vector<std::pair<Layout, int>> cases = {
      {Layout::One, 7}, {Layout::Two, 15}, {Layout::Three, 28}, {Layout::Three, 46}};
  const std::vector<int> counts = {7, 16, 30, 48};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    SetEntries(cases[i].second);
    dialog_test::Schedule(host, {kEnter});
    RunMenu(cases[i].first, 3, 3);
    EXPECT_EQ(kit::TextList.count, counts[i]);
  }
  EXPECT_EQ(kit::TextList.twoColumnRows, 8);
  EXPECT_EQ(kit::TextList.threeColumnRows, 16);
}

TEST_F(MenuTest, TwoColumnBoxWithDividerAndFiller) {
  SetEntries(15);
  kit::DrawTwoColumnBox(10, 3);
  EXPECT_EQ(kit::TextList.count, 16);
  EXPECT_EQ(kit::TextList.twoColumnRows, 8);
  EXPECT_EQ(kit::TextList.lines[16], " ");
  // L 10, w 3: divider at 16, right frame at 22, shadow at 23; rows 3 to 12.
  EXPECT_EQ(RowText(3, 10, 22), "\xC9\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(4, 10, 23), "\xBA E01 \xB3 E09 \xBA ");
  EXPECT_EQ(RowText(10, 10, 23), "\xBA E07 \xB3 E15 \xBA ");
  EXPECT_EQ(RowText(11, 10, 23), "\xBA E08 \xB3     \xBA ");
  EXPECT_EQ(RowText(12, 10, 22), "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xBC");
  for (int row = 3; row <= 12; ++row) EXPECT_EQ(AttrAt(16, row), kFrameAttr) << row;
  EXPECT_EQ(AttrAt(12, 4), kBoxAttr);
  EXPECT_EQ(AttrAt(18, 11), kBoxAttr);
  EXPECT_EQ(AttrAt(23, 4), kShadowAttr);
  EXPECT_EQ(AttrAt(11, 13), kShadowAttr);
  EXPECT_EQ(AttrAt(23, 13), kShadowAttr);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

TEST_F(MenuTest, ThreeColumnBoxWithTwoDividersAndFillers) {
  SetEntries(28);
  kit::DrawThreeColumnBox(10, 3);
  EXPECT_EQ(kit::TextList.count, 30);
  EXPECT_EQ(kit::TextList.threeColumnRows, 10);
  EXPECT_EQ(kit::TextList.lines[29], " ");
  EXPECT_EQ(kit::TextList.lines[30], " ");
  // L 10, w 3: dividers at 16 and 22, right frame at 28, shadow at 29; rows 3 to 14.
  EXPECT_EQ(RowText(3, 10, 28),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xD1"
            "\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(4, 10, 29), "\xBA E01 \xB3 E11 \xB3 E21 \xBA ");
  EXPECT_EQ(RowText(11, 10, 29), "\xBA E08 \xB3 E18 \xB3 E28 \xBA ");
  EXPECT_EQ(RowText(13, 10, 29), "\xBA E10 \xB3 E20 \xB3     \xBA ");
  EXPECT_EQ(RowText(14, 10, 28),
            "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF"
            "\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(AttrAt(22, 14), kFrameAttr);
  EXPECT_EQ(AttrAt(29, 14), kShadowAttr);
  EXPECT_EQ(AttrAt(29, 15), kShadowAttr);
}

TEST_F(MenuTest, EntriesAreCentredBeforeTheFillerIsAdded) {
  kit::TextList.lines[1] = "A";
  kit::TextList.lines[2] = "Middle";
  kit::TextList.lines[3] = "Wide entry";
  kit::TextList.centerLines = 1;
  kit::DrawTwoColumnBox(5, 5);
  EXPECT_EQ(kit::TextList.lines[1], "    A     ");
  EXPECT_EQ(kit::TextList.lines[4], " ");
  // L 5, w 10: the second column's text from column 20, its rows 6 and 7.
  EXPECT_EQ(RowText(6, 20, 29), "Wide entry");
  EXPECT_EQ(RowText(7, 7, 16), "  Middle  ");
  EXPECT_EQ(RowText(7, 19, 30), std::string(12, ' '));
}

// Which entry lies where, and how its bar looks: highlighted in barFg on
// barBg, w + 2 cells from one column left of its text.
struct BarCase {
  const char* name;
  Layout layout;
  int entries;
  std::int16_t selection;
  int barLeft, row;  // with the box at (5, 3) and w 3
};

class MenuBar : public MenuTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(MenuBar, HighlightAndUnhighlight) {
  const BarCase& c = GetParam();
  SetEntries(c.entries);
  kit::TextList.selection = c.selection;
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, 5, 3); }));
  ExpectBar(c.barLeft, c.row, EntryName(c.selection), kBarAttr);
  EXPECT_EQ(platform::WhereY(), 26) << "the cursor is not parked";
  EXPECT_EQ(kit::TextList.twoColumn, c.layout == Layout::Two ? 1 : 0);
  EXPECT_EQ(kit::TextList.threeColumn, c.layout == Layout::Three ? 1 : 0);
  // After a move down the entry is back in the box colours.
  AbandonMenu();
  SetEntries(c.entries);
  kit::TextList.selection = c.selection;
  dialog_test::Schedule(host, {kArrowDown});
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, 5, 3); }));
  EXPECT_EQ(kit::TextList.selection, c.selection + 1);
  ExpectBar(c.barLeft, c.row, EntryName(c.selection), kBoxAttr);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuBar,
    ::testing::Values(BarCase{"OneColumn", Layout::One, 5, 2, 6, 5},
                      BarCase{"TwoColumnsLeft", Layout::Two, 15, 4, 6, 7},
                      BarCase{"TwoColumnsRight", Layout::Two, 15, 11, 12, 6},
                      BarCase{"ThreeColumnsMiddle", Layout::Three, 28, 13, 12, 6},
                      BarCase{"ThreeColumnsLast", Layout::Three, 28, 25, 18, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, BarCoversTheWidthNotTheEntry) {
  kit::TextList.lines[1] = "A";
  kit::TextList.lines[2] = "Longer";
  kit::TextList.selection = 1;
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuOneColumn(10, 3); }));
  EXPECT_EQ(RowText(4, 11, 18), " A      ");
  for (int col = 11; col <= 18; ++col) EXPECT_EQ(AttrAt(col, 4), kBarAttr) << col;
  EXPECT_EQ(AttrAt(10, 4), kFrameAttr);
  EXPECT_EQ(AttrAt(19, 4), kFrameAttr);
  EXPECT_EQ(RowText(5, 11, 18), " Longer ");
  EXPECT_EQ(AttrAt(11, 5), kBoxAttr);
}

struct CentreCase {
  const char* name;
  Layout layout;
  std::vector<std::string> entries;
  std::int16_t left, top;
  int expectLeft, expectTop;
};

class MenuCentre : public MenuTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(MenuCentre, PlacedByItsLayout) {
  const CentreCase& c = GetParam();
  dialog_test::SetLines(c.entries);
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, c.left, c.top); }));
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  AbandonMenu();
  dialog_test::Schedule(host, {Key(27)});
  dialog_test::SetLines(c.entries);
  RunMenu(c.layout, c.left, c.top);
  ExpectClosed();
}

std::vector<std::string> Entries(int n, int width) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(std::string(static_cast<std::size_t>(width), 'a'));
  return lines;
}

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

TEST_F(MenuTest, CentredThreeColumnBoxSitsInTheMiddle) {
  dialog_test::SetLines(Entries(9, 10));
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuThreeColumns(0, 0); }));
  // Box 20 to 59, shadow 60: 19 free columns on the left, 20 on the right.
  EXPECT_EQ(CharAt(20, 7), 201);
  EXPECT_EQ(CharAt(59, 7), 187);
  EXPECT_EQ(AttrAt(60, 8), kShadowAttr);
  EXPECT_TRUE(Unchanged(19, 8));
  EXPECT_TRUE(Unchanged(61, 8));
}

// Column menus that run off the screen, placed by the caller or centred by the
// kit, with the bar moved onto a column that the edge cuts: what lies on the
// screen is where the box's geometry puts it, nothing outside the box and its
// shadow changes, and nothing wraps or scrolls.
struct ClippedCase {
  const char* name;
  Layout layout;
  int entries, width;
  std::int16_t left, top, selection;
  std::vector<Step> steps;
  std::int16_t expectSelection;
  int boxLeft, boxTop;
};

void PrintTo(const ClippedCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuClipped : public MenuTest, public ::testing::WithParamInterface<ClippedCase> {
 protected:
  // The cell holds `c` when it lies on the screen.
  static void ExpectOnScreen(int column, int row, std::uint8_t c) {
    if (column < 1 || column > 80 || row < 1 || row > 25) return;
    EXPECT_EQ(CharAt(column, row), c) << column << "," << row;
  }
};

TEST_P(MenuClipped, ShowsWhatLiesOnTheScreen) {
  const ClippedCase& c = GetParam();
  dialog_test::SetLines(Entries(c.entries, c.width));
  kit::TextList.selection = c.selection;
  dialog_test::Schedule(host, c.steps);
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { RunMenu(c.layout, c.left, c.top); }));
  EXPECT_EQ(kit::TextList.selection, c.expectSelection);
  ASSERT_EQ(kit::TextList.boxLeft, c.boxLeft);
  ASSERT_EQ(kit::TextList.boxTop, c.boxTop);

  const int columns = c.layout == Layout::One ? 1 : (c.layout == Layout::Two ? 2 : 3);
  const int rows = (c.entries + columns - 1) / columns;
  const int l = c.boxLeft, t = c.boxTop, w = c.width;
  const int right = l + columns * w + 3 * columns, bottom = t + rows + 1;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool outside = column < l || column > right + 1 || row < t || row > bottom + 1;
      ASSERT_TRUE(!outside || Unchanged(column, row)) << column << "," << row;
    }
  }
  ExpectOnScreen(l, t, 201);
  ExpectOnScreen(right, t, 187);
  ExpectOnScreen(l, bottom, 200);
  ExpectOnScreen(right, bottom, 188);
  for (int row = t + 1; row < bottom; ++row) {
    ExpectOnScreen(l, row, 186);
    ExpectOnScreen(right, row, 186);
    for (int k = 1; k < columns; ++k) ExpectOnScreen(l + k * (w + 3), row, 179);
  }
  for (int k = 1; k < columns; ++k) {
    ExpectOnScreen(l + k * (w + 3), t, 209);
    ExpectOnScreen(l + k * (w + 3), bottom, 207);
  }
  const int k = (c.expectSelection - 1) / rows;
  const int barLeft = l + 1 + k * (w + 3), barRow = t + c.expectSelection - k * rows;
  const int barEnd = barRow >= 1 && barRow <= 25 ? std::min(barLeft + w + 1, 80) : 0;
  for (int column = std::max(barLeft, 1); column <= barEnd; ++column) {
    const bool blank = column == barLeft || column == barLeft + w + 1;
    EXPECT_EQ(CharAt(column, barRow), blank ? ' ' : 'a') << column;
    EXPECT_EQ(AttrAt(column, barRow), kBarAttr) << column;
  }
  EXPECT_EQ(platform::WhereY(), 26) << "the cursor is not parked";
  AbandonMenu();
  EXPECT_TRUE(dialog_test::Snapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuClipped,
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
                    -2},
        // 2w + 7 = 79 columns from -1, rows 0 to 12: the left frame is lost.
        ClippedCase{
            "TwoColumnsCentredByTheKit", Layout::Two, 22, 36, 0, 0, 2, {kArrowUp}, 1, -1, 0},
        ClippedCase{
            "TwoColumnsPastTheRightEdge", Layout::Two, 15, 20, 50, 5, 2, {kArrowRight}, 10, 50, 5},
        // The bar of entry 4 on row 25 reaches the screen's last cell.
        ClippedCase{
            "OneColumnOverTheLastCell", Layout::One, 5, 10, 70, 21, 3, {kArrowDown}, 4, 70, 21},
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
                    22}),
    [](const auto& info) { return std::string(info.param.name); });

// The main menu's place for a 46-entry list: 16 rows from row 8 reach row 25
// and the shadow would be on row 26.
TEST_F(MenuTest, FullListInThreeColumnsStaysOnTheScreen) {
  SetEntries(46);
  kit::TextList.selection = 47;
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::MenuThreeColumns(3, 8); }));
  EXPECT_EQ(kit::TextList.count, 48);
  // L 3, w 3: columns of text at 5, 11 and 17; right frame 21, shadow 22.
  EXPECT_EQ(RowText(8, 3, 3), "\xC9");
  EXPECT_EQ(RowText(9, 3, 22), "\xBA E01 \xB3 E17 \xB3 E33 \xBA ");
  EXPECT_EQ(RowText(22, 3, 22), "\xBA E14 \xB3 E30 \xB3 E46 \xBA ");
  ExpectBar(16, 23, " ", kBarAttr);
  EXPECT_EQ(RowText(23, 16, 20), "     ");
  EXPECT_EQ(RowText(24, 3, 22), "\xBA E16 \xB3 E32 \xB3     \xBA ");
  EXPECT_EQ(RowText(25, 3, 21),
            "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF"
            "\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(AttrAt(22, 25), kShadowAttr);
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(RowText(row), std::string(80, static_cast<char>('a' + row % 26))) << row;
}

}  // namespace
