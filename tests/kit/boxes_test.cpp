// Boxes, the message box and the input box, checked cell by cell.
#include "kit/boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_script.h"
#include "kit/edit_line.h"
#include "kit/screen_stack.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using dialog_test::kBoxAttr;
using dialog_test::kFrameAttr;
using dialog_test::KitTest;
using dialog_test::kShadowAttr;
using dialog_test::Step;
using support::AttrAt;
using support::CharAt;
using support::RowText;

constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188,
                       kDouble = 205, kSide = 186;

class BoxTest : public KitTest {
 protected:
  // The frame, the inside colours and the shadow of a box with its corner at
  // (left, top), inner width w and n inner rows, all on the screen; every
  // cell outside the box and its shadow as before.
  void ExpectBox(int left, int top, int w, int n) {
    const int right = left + w + 3, bottom = top + n + 1;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        SCOPED_TRACE("column " + std::to_string(col) + " row " + std::to_string(row));
        const bool inBox = col >= left && col <= right && row >= top && row <= bottom;
        const bool shadow = (col == right + 1 && row > top && row <= bottom + 1) ||
                            (row == bottom + 1 && col > left && col <= right + 1);
        if (shadow) {
          EXPECT_EQ(CharAt(col, row), ' ');
          EXPECT_EQ(AttrAt(col, row), kShadowAttr);
        } else if (!inBox) {
          EXPECT_TRUE(Unchanged(col, row));
        } else if (row == top || row == bottom || col == left || col == right) {
          EXPECT_EQ(AttrAt(col, row), kFrameAttr);
          std::uint8_t expected = (col == left || col == right) ? kSide : kDouble;
          if (row == top && col == left) expected = kTopLeft;
          if (row == top && col == right) expected = kTopRight;
          if (row == bottom && col == left) expected = kBottomLeft;
          if (row == bottom && col == right) expected = kBottomRight;
          EXPECT_EQ(CharAt(col, row), expected);
        } else {
          EXPECT_EQ(AttrAt(col, row), kBoxAttr);
        }
      }
    }
  }

  // Line i at column left + 2 of row top + i, the rest of the inner row blank.
  void ExpectLines(int left, int top, int w, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = top + static_cast<int>(i) + 1;
      std::string shown = lines[i];
      shown.resize(static_cast<std::size_t>(w), ' ');
      EXPECT_EQ(RowText(row, left + 1, left + w + 2), " " + shown + " ") << "row " << row;
    }
  }

  void ExpectCursorParkedAndWholeScreen() {
    EXPECT_EQ(platform::WhereX(), 2);
    EXPECT_EQ(platform::WhereY(), 26);
    const platform::TextWindow w = platform::CurrentWindow();
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
  }

  // After a dialog: the screen and cursor as before, the list empty, no
  // saved screen left, the whole screen as window, the box colours in force.
  void ExpectClosed() {
    EXPECT_TRUE(dialog_test::Snapshot() == before) << "the screen was not restored";
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    EXPECT_TRUE(dialog_test::ListIsEmpty());
    EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
    EXPECT_EQ(platform::CurrentWindow().right, 80);
    EXPECT_EQ(platform::CurrentWindow().bottom, 25);
    EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  }
};

TEST_F(BoxTest, EmptyListGivesFourByThreeBox) {
  kit::ShowListBox(10, 5);
  EXPECT_EQ(kit::TextList.count, 1);
  EXPECT_EQ(kit::TextList.width, 0);
  EXPECT_EQ(RowText(5, 10, 13), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(RowText(6, 10, 13), "\xBA  \xBA");
  EXPECT_EQ(RowText(7, 10, 13), "\xC8\xCD\xCD\xBC");
  EXPECT_EQ(RowText(8, 11, 14), "    ");
  EXPECT_EQ(RowText(6, 14, 14), " ");
  EXPECT_EQ(AttrAt(14, 6), kShadowAttr);
  EXPECT_EQ(AttrAt(11, 8), kShadowAttr);
  EXPECT_TRUE(Unchanged(14, 5));
  EXPECT_TRUE(Unchanged(10, 8));
  ExpectBox(10, 5, 0, 1);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

struct ListBoxCase {
  const char* name;
  std::vector<std::string> lines;
  std::int16_t left, top;
  int expectLeft, expectTop, w, n;
};

class ListBoxGeometry : public BoxTest, public ::testing::WithParamInterface<ListBoxCase> {};

TEST_P(ListBoxGeometry, FrameTextShadowAndColours) {
  const ListBoxCase& c = GetParam();
  dialog_test::SetLines(c.lines);
  kit::ShowListBox(c.left, c.top);
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  EXPECT_EQ(kit::TextList.width, c.w);
  EXPECT_EQ(kit::TextList.count, c.n);
  ExpectBox(c.expectLeft, c.expectTop, c.w, c.n);
  ExpectLines(c.expectLeft, c.expectTop, c.w, c.lines);
  ExpectCursorParkedAndWholeScreen();
  EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ListBoxGeometry,
    ::testing::Values(
        ListBoxCase{"ThreeLinesWithABlankOne", {"Hello", "", "World!"}, 5, 3, 5, 3, 6, 3},
        ListBoxCase{"OnlyLineThreeSet", {"", "", "abc"}, 20, 2, 20, 2, 3, 3},
        ListBoxCase{"CentredByZeroLeft", {"Hello"}, 0, 7, 36, 11, 5, 1},
        ListBoxCase{"CentredFourLines", {"0123456789", "a", "b", "c"}, 3, -2, 33, 9, 10, 4},
        ListBoxCase{"RightEdgeWithShadowOnColumn80", {"12345"}, 71, 20, 71, 20, 5, 1},
        ListBoxCase{"BottomEdgeWithShadowOnRow25", {"x", "y"}, 1, 21, 1, 21, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, CentringUsesTheListNotTheBox) {
  // A box opened wider than the list is still placed from the list's width.
  dialog_test::SetLines({"abcd"});
  kit::MeasureList();
  kit::OpenBox(-5, 3, 20, 2);
  EXPECT_EQ(kit::TextList.boxLeft, 36);
  EXPECT_EQ(kit::TextList.boxTop, 11);
  ExpectBox(36, 11, 20, 2);
  ExpectCursorParkedAndWholeScreen();
}

struct CentreCase {
  std::int16_t left, top;
  int expectLeft, expectTop;
};

class MessageBoxPlace : public BoxTest, public ::testing::WithParamInterface<CentreCase> {};

// A left or top of 0 or less replaces both coordinates.
TEST_P(MessageBoxPlace, WaitsInItsBox) {
  const CentreCase& c = GetParam();
  dialog_test::SetLines({"Read error", "Press a key"});
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { kit::ShowMessageBox(c.left, c.top); }));
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  ExpectBox(c.expectLeft, c.expectTop, 11, 2);
  ExpectLines(c.expectLeft, c.expectTop, 11, {"Read error", "Press a key"});
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxPlace,
                         ::testing::Values(CentreCase{1, -1, 33, 10}, CentreCase{-1, 1, 33, 10},
                                           CentreCase{0, 0, 33, 10}, CentreCase{0, 12, 33, 10},
                                           CentreCase{12, 0, 33, 10}, CentreCase{12, 4, 12, 4}));

struct CloseCase {
  const char* name;
  std::vector<Step> steps;
  std::uint8_t lastKey;
  int keysLeft;  // key codes left in the console's queue
};

class MessageBoxClose : public BoxTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageBoxClose, KeyStoredAsItCameAndScreenRestored) {
  const CloseCase& c = GetParam();
  dialog_test::SetLines({"Print the chapter?"});
  dialog_test::Schedule(host, c.steps);
  kit::ShowMessageBox(10, 10);
  EXPECT_EQ(kit::LastKey, c.lastKey);
  EXPECT_EQ(platform::QueuedKeys(), static_cast<std::size_t>(c.keysLeft));
  ExpectClosed();
}

using dialog_test::Extended;
using dialog_test::Key;
using dialog_test::Keys;
using dialog_test::LeftButton;
using dialog_test::Move;
using dialog_test::Paste;
using dialog_test::RightButton;

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxClose,
    ::testing::Values(CloseCase{"LowerCaseY", {Key('y')}, 121, 0},
                      CloseCase{"Enter", {Key(13)}, 13, 0}, CloseCase{"Esc", {Key(27)}, 27, 0},
                      CloseCase{"ArrowLeavesItsScanCode", {Extended(dialog_test::kUp)}, 0, 1},
                      CloseCase{"PointerDown", {Move(0, 16)}, kit::KeyPointerDown, 0},
                      CloseCase{"PointerLeft", {Move(-16, 0)}, kit::KeyPointerLeft, 0},
                      CloseCase{"PointerDiagonal", {Move(20, -20)}, kit::KeyPointerUp, 0},
                      CloseCase{"LeftButton", {LeftButton()}, kit::KeyPointerSelect, 0},
                      CloseCase{"RightButton", {RightButton()}, kit::KeyPointerCancel, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed during long work before the box do not close it; keys of the
// read that led to it, or typed during shorter work, do.
TEST_F(BoxTest, MessageBoxIgnoresKeysTypedDuringLongWorkBeforeIt) {
  for (const int workMs : {17, 200}) {
    dialog_test::SetLines({"Nothing found."});
    host.Keys("abc");
    platform::Delay(workMs);  // a cue
    const int depth = kit::ScreenSaveStack.depth;
    EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::ShowMessageBox(10, 10); }));
    EXPECT_EQ(kit::ScreenSaveStack.depth, depth + 1) << "the box closed on a key typed before it";
    host.KeyAt(host.now + 10, 'n');
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'n');
  }
  for (const int workMs : {0, 5, 16}) {
    dialog_test::SetLines({"Nothing found."});
    host.Keys("abc");
    platform::Delay(workMs);
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'a') << workMs << " ms";
    EXPECT_EQ(platform::QueuedKeys(), 2u);
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'b');
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'c');
  }
}

// A button still held from the click that opened the box: the box waits for
// its release; a key typed meanwhile came in a wait, and closes it.
TEST_F(BoxTest, MessageBoxWaitsForAHeldButtonBeforeItsKey) {
  dialog_test::SetLines({"Print the chapter?"});
  host.driverPresent = true;
  host.PointerButtons(0, true, false);
  kit::PointerState.leftDown = 1;
  host.KeyAt(50, 'x');
  host.PointerButtons(100, false, false);
  host.KeyAt(200, 'y');
  kit::ShowMessageBox(10, 10);
  EXPECT_EQ(kit::LastKey, 'x');
  EXPECT_EQ(host.now, 100u);
  ExpectClosed();
}

class AskTextTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    dialog_test::SetLines({line});
  }
  const std::string line = "Search for which phrase? (Esc: leave search.)";
};

TEST_F(AskTextTest, CentredBoxWithEditRowUnderTheText) {
  ASSERT_EQ(line.size(), 45u);
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(kit::TextList.width, 45);
  EXPECT_EQ(kit::TextList.count, 2);
  EXPECT_EQ(CharAt(16, 10), kTopLeft);
  EXPECT_EQ(CharAt(64, 10), kTopRight);
  EXPECT_EQ(CharAt(16, 13), kBottomLeft);
  EXPECT_EQ(CharAt(64, 13), kBottomRight);
  ExpectBox(16, 10, 45, 2);
  EXPECT_EQ(RowText(11, 18, 62), line);
  EXPECT_EQ(RowText(12, 17, 63), std::string(47, ' '));
  EXPECT_EQ(platform::WhereX(), 18);
  EXPECT_EQ(platform::WhereY(), 12);
}

TEST_F(AskTextTest, TypedTextShowsInTheBoxColours) {
  dialog_test::Schedule(host, {Keys("abc")});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(RowText(12, 18, 21), "abc ");
  for (int col = 18; col <= 20; ++col) EXPECT_EQ(AttrAt(col, 12), kBoxAttr);
  EXPECT_EQ(platform::WhereX(), 21);
  EXPECT_EQ(platform::WhereY(), 12);
}

TEST_F(AskTextTest, FieldTakesAtMostTheLineWidth) {
  dialog_test::Schedule(host, {Keys(std::string(50, 'x'))});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(RowText(12, 18, 62), std::string(45, 'x'));
  EXPECT_EQ(RowText(12, 63, 63), " ");
  EXPECT_EQ(CharAt(64, 12), kSide);
}

TEST_F(AskTextTest, AnswerLeftAfterEnterOrEscAndScreenRestored) {
  for (int closer : {13, 27}) {
    SCOPED_TRACE(closer);
    dialog_test::SetLines({line});
    dialog_test::Schedule(host, {Keys("needle"), Key(closer)});
    kit::AskText(-1, 1);
    EXPECT_EQ(kit::AnswerText, "needle");
    EXPECT_EQ(kit::LastKey, closer);
    ExpectClosed();
  }
}

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  std::string text;
  std::uint8_t lastKey;
};

class EditLineKeys : public BoxTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLineKeys, ReturnsTheEditedText) {
  const EditCase& c = GetParam();
  dialog_test::Schedule(host, c.steps);
  EXPECT_EQ(kit::EditLine(10, 5, 5), c.text);
  EXPECT_EQ(kit::LastKey, c.lastKey);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EditLineKeys,
    ::testing::Values(
        EditCase{"Enter", {Keys("abc"), Key(13)}, "abc", 13},
        EditCase{"BlanksTaken", {Keys(" a b"), Key(13)}, " a b", 13},
        EditCase{"EnterAtOnce", {Key(13)}, "", 13},
        EditCase{"Backspace", {Keys("abc"), Key(8), Key(13)}, "ab", 13},
        EditCase{"BackspaceOnEmpty", {Key(8), Key(8), Keys("x"), Key(13)}, "x", 13},
        EditCase{"Maximum", {Keys("abcdefg"), Key(13)}, "abcde", 13},
        EditCase{"BackspaceAtMaximum", {Keys("abcdefg"), Key(8), Keys("yz"), Key(13)}, "abcdy", 13},
        EditCase{"Codes127And128Taken", {Key(127), Key(128), Key(13)}, "\x7F\x80", 13},
        EditCase{"CodesPast128TakenControlsIgnored",
                 {Key(129), Key('a'), Key(200), Key(31), Key(9), Key(255), Key(13)},
                 "\x81"
                 "a\xC8\xFF",
                 13},
        // The pointer's codes are not characters.
        EditCase{"PointerCodesAreNotTyped", {Key(170), Key(173), Keys("a"), Key(13)}, "a", 13},
        EditCase{"EscKeepsText", {Keys("ab"), Key(27)}, "ab", 27},
        EditCase{"RightButtonLikeEsc", {Keys("ab"), RightButton()}, "ab", 27},
        EditCase{"LeftButtonLikeEnter", {Keys("ab"), LeftButton()}, "ab", 13},
        EditCase{"PointerMovesChangeNothing",
                 {Keys("a"), Move(16, 0), Move(0, -16), Move(-16, 16), Keys("b"), Key(13)},
                 "ab",
                 13},
        // A paste goes in whole, as typed characters, up to the maximum.
        EditCase{"PasteWhole", {Keys("a"), Paste("Kiln"), Key(13)}, "aKiln", 13},
        EditCase{"PasteOfAnAccentedLetter", {Paste("K\xc3\xb6ln"), Key(13)}, "K\x94ln", 13},
        EditCase{"PasteCutAtTheMaximum", {Paste("abcdefgh"), Key(13)}, "abcde", 13},
        EditCase{"PasteAfterTypingCut", {Keys("xyz"), Paste("abc"), Key(13)}, "xyzab", 13},
        EditCase{"PasteLineEndsAsOneBlank", {Paste("ab\r\ncd\n"), Key(13)}, "ab cd", 13},
        EditCase{"PasteOfKeysIsItsText", {Paste("\x1b[Aq\r"), Key(13)}, "[Aq", 13},
        EditCase{"PasteTwiceAddsUp", {Paste("ab"), Paste("cd"), Key(13)}, "abcd", 13},
        EditCase{"PasteOfACharacterTheCodePageLacks",
                 {Paste("\xe2\x82\xac"), Keys("x"), Key(13)},
                 "\xFEx",
                 13},
        // The arrow's scan code 75 is 'K': it must not be typed.
        EditCase{"ArrowAddsNothing",
                 {Keys("a"), Extended(dialog_test::kLeft), Keys("b"), Key(13)},
                 "ab",
                 13}),
    [](const auto& info) { return std::string(info.param.name); });

// The characters as typed or pasted, those the code page lacks included; a
// double-width character takes two columns, Backspace takes it back whole,
// and a combining mark goes with the character before it.
TEST_F(BoxTest, EditLineKeepsTheCharactersTheTerminalSent) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::u32string chars;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Köln", {Keys("K"), Paste("\xc3\xb6ln"), Key(13)}, U"K\u00F6ln", "K\x94ln"},
      {"Cyrillic", {Paste("\xd0\x96\xd0\xb8"), Key(13)}, U"\u0416\u0438", "\xFE\xFE"},
      {"a CJK character takes two columns",
       {Paste("ab\xe4\xb8\xad"
              "cd"),
        Key(13)},
       U"ab\u4E2Dc",
       "ab\xFE c"},
      {"Backspace takes it back whole",
       {Paste("a\xe4\xb8\xad"), Key(8), Keys("b"), Key(13)},
       U"ab",
       "ab"},
      {"a mark goes with its letter", {Paste("e\xcc\x81x"), Key(13)}, U"e\u0301x", "ex"},
      {"beta stays beta beside the sharp s's byte",
       {Paste("\xce\xb2"), Keys("\xE1"), Key(13)},
       U"\u03B2\u00DF",
       "\xE1\xE1"},
  };
  for (const Case& c : cases) {
    dialog_test::Schedule(host, c.steps);
    EXPECT_EQ(kit::EditLine(10, 5, 5), c.shown) << c.what;
    EXPECT_EQ(kit::EditedChars(), c.chars) << c.what;
  }
}

TEST_F(BoxTest, EditLineBackspaceBlanksTheField) {
  dialog_test::Schedule(host, {Keys("abc"), Key(8)});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::EditLine(10, 5, 5); }));
  EXPECT_EQ(RowText(5, 10, 14), "ab   ");
  EXPECT_TRUE(Unchanged(15, 5));
  EXPECT_EQ(platform::WhereX(), 12);
  EXPECT_EQ(platform::WhereY(), 5);
}

TEST_F(BoxTest, EditLineShowsNothingBeforeTheFirstKey) {
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::EditLine(10, 5, 5); }));
  EXPECT_TRUE(dialog_test::Snapshot() == before);
  EXPECT_EQ(platform::WhereX(), 10);
  EXPECT_EQ(platform::WhereY(), 5);
}

// Boxes that do not lie wholly on the screen are cut at its edges: nothing
// wraps, nothing scrolls, nothing outside the box changes.
TEST_F(BoxTest, BoxPastTheRightAndBottomEdgesIsClipped) {
  const std::string text(20, 'q');
  dialog_test::SetLines({text, text, text, text, text});
  kit::ShowListBox(70, 20);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= (row < 20 ? 80 : 69); ++col)
      EXPECT_TRUE(Unchanged(col, row)) << col << "," << row;
  EXPECT_EQ(RowText(20, 70, 80), '\xC9' + std::string(10, '\xCD'));
  EXPECT_EQ(RowText(21, 70, 80), "\xBA qqqqqqqqq");
  EXPECT_EQ(RowText(25, 70, 80), "\xBA qqqqqqqqq");
  EXPECT_EQ(AttrAt(80, 25), kBoxAttr);
  ExpectCursorParkedAndWholeScreen();
}

TEST_F(BoxTest, CornerOnTheLastScreenCellDoesNotScroll) {
  dialog_test::SetLines({"sixsix"});
  kit::ShowListBox(71, 23);
  EXPECT_EQ(RowText(25, 71, 80), '\xC8' + std::string(8, '\xCD') + '\xBC');
  EXPECT_EQ(AttrAt(80, 25), kFrameAttr);
  for (int row = 1; row <= 22; ++row)
    for (int col = 1; col <= 80; ++col) EXPECT_TRUE(Unchanged(col, row)) << col << "," << row;
  ExpectCursorParkedAndWholeScreen();
}

TEST_F(BoxTest, WidestCentredBoxLosesOnlyItsLeftFrame) {
  dialog_test::SetLines({std::string(76, 'w')});
  kit::ShowListBox(-1, -1);
  EXPECT_EQ(kit::TextList.boxLeft, 0);
  EXPECT_EQ(RowText(11, 1, 80), std::string(78, '\xCD') + "\xBB" + RowText(11, 80, 80));
  EXPECT_TRUE(Unchanged(80, 11));
  EXPECT_EQ(RowText(12), ' ' + std::string(76, 'w') + " \xBA ");
  EXPECT_EQ(AttrAt(80, 12), kShadowAttr);
  EXPECT_EQ(AttrAt(1, 14), kShadowAttr);
  EXPECT_EQ(AttrAt(80, 14), kShadowAttr);
  EXPECT_TRUE(Unchanged(1, 15));
}

TEST_F(BoxTest, FullListCentredRunsOffTopAndBottom) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 46; ++i) lines.push_back("Line " + std::to_string(i + 10));
  dialog_test::SetLines(lines);
  kit::ShowListBox(0, 0);
  EXPECT_EQ(kit::TextList.boxTop, -12);
  EXPECT_EQ(kit::TextList.boxLeft, 35);
  EXPECT_EQ(RowText(1, 35, 43), "\xBA Line 23");  // line 13 on row 1
  EXPECT_EQ(RowText(25, 35, 43), "\xBA Line 47");
  EXPECT_EQ(CharAt(43, 25), '7');
  EXPECT_EQ(CharAt(44, 25), ' ');
  EXPECT_EQ(CharAt(45, 25), kSide);
  EXPECT_EQ(AttrAt(46, 25), kShadowAttr);
  EXPECT_TRUE(Unchanged(34, 1));
  EXPECT_TRUE(Unchanged(47, 1));
  kit::PopScreen();
  EXPECT_TRUE(dialog_test::Snapshot() == before);
}

TEST_F(BoxTest, AskTextOnAFullListUsesTheLastLineForTheEditRow) {
  std::vector<std::string> lines(46, "text");
  dialog_test::SetLines(lines);
  dialog_test::Schedule(host, {Keys("ok"), Key(13)});
  kit::AskText(5, 1);
  EXPECT_EQ(kit::TextList.count, 46);
  EXPECT_EQ(kit::AnswerText, "ok");
  EXPECT_EQ(kit::LastKey, 13);
  ExpectClosed();
}

}  // namespace
