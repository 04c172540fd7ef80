// The program's main loop on the fake host: the title box and the menu in
// their layouts, leaving, chapters and programs opened from the menu, the
// read-error box, and what the menu remembers between rounds.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos_programs.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using support::AttrAt;
using support::CharAt;
using support::RowText;
using support::ScreenText;

using Lines = std::vector<std::string>;

constexpr std::uint8_t kBar = 0x70;      // 0 on 15, the background shown as 7
constexpr std::uint8_t kScreen = 0x1F;   // 15 on 1
constexpr std::uint8_t kBoxText = 0x2F;  // 15 on 2

// The fake host, plus what the screen showed when a program was run and a
// hook that runs after every poll for input.
class ProbeHost : public support::FakeHost {
 public:
  int RunProgram(const std::vector<std::string>& argv, std::string* output) override {
    screenAtRun = ScreenText();
    attrAtRun = AttrAt(40, 12);
    swapsAtRun = platform::SwapVectorsCount();
    tonesAtRun = tones.size();
    return FakeHost::RunProgram(argv, output);
  }
  void PollInput(platform::Input& input, int timeoutMs) override {
    if (timeoutMs < 0 && (waits.empty() || waits.back() != ScreenText()))
      waits.push_back(ScreenText());
    FakeHost::PollInput(input, timeoutMs);
    if (afterPoll) afterPoll();
  }
  // Whether the screen held the text at some wait for a key.
  bool Showed(const std::string& text) const {
    for (const auto& screen : waits)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }

  std::function<void()> afterPoll;
  std::vector<std::string> waits;  // the screen at each wait for a key, repeats left out
  std::string screenAtRun;
  std::uint8_t attrAtRun = 0;
  int swapsAtRun = 0;
  std::size_t tonesAtRun = 0;
};

struct Book {
  Lines entries;
  Lines names;
  bool centered = false;
  std::string sound = "";
};

using support::RunProgramEntry;

std::vector<int> Sweep(bool rising) {
  std::vector<int> hz;
  for (int step = 1; step <= 60; ++step) hz.push_back(100 * (rising ? step : 61 - step));
  return hz;
}

// The 60 tones that start at `from`, or fewer when the record ends first.
std::vector<int> TonesFrom(const std::vector<support::ToneRecord>& tones, std::size_t from) {
  std::vector<int> hz;
  for (std::size_t i = from; i < tones.size() && hz.size() < 60; ++i) hz.push_back(tones[i].hz);
  return hz;
}

std::vector<int> LastTones(const std::vector<support::ToneRecord>& tones) {
  return TonesFrom(tones, tones.size() < 60 ? 0 : tones.size() - 60);
}

class MainMenuTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    platform::SetHost(&probe);
  }

  void WriteBook(const Book& book) {
    std::string text = "Title\r\nThe second title\r\nBy\r\n" + book.sound + "\r\n" +
                       (book.centered ? "center" : "") + "\r\n";
    for (std::size_t i = 0; i < 45; ++i)
      text += (i < book.entries.size() ? book.entries[i] : "") + "\r\n";
    for (const auto& name : book.names) text += name + "\r\n";
    dir.Write("bbok.cfg", text);
  }
  // A book of n entries "Entry 01" ... with files "e01.txt" ... not on disk.
  void WriteNumberedBook(int n) {
    Book book;
    for (int i = 1; i <= n; ++i) {
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      book.entries.push_back("Entry " + number);
      book.names.push_back("e" + number + ".txt");
    }
    WriteBook(book);
  }

 public:
  // Keys two virtual seconds apart, so each arrives while the program waits.
  void Key(std::uint8_t key) { probe.KeyAt(at_ += 2000, key); }
  void Extended(std::uint8_t scan) { probe.ExtendedAt(at_ += 2000, scan); }
  void Up() { Extended(72); }
  void Down() { Extended(80); }
  void Enter() { Key(13); }
  void Esc() { Key(27); }
  std::uint64_t NextKeyTime() { return at_ += 2000; }

  void ExpectBlankShutdownScreen() {
    for (int row = 1; row <= 25; ++row) {
      ASSERT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
      for (int column = 1; column <= 80; ++column) ASSERT_EQ(AttrAt(column, row), 0x0F);
    }
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
  }

 protected:
  ProbeHost probe;
  support::TempDir dir;

 private:
  std::uint64_t at_ = 0;
};

// ---------------------------------------------------------------- layouts

enum class Menu { One, Two, Three };

struct LayoutCase {
  int bookEntries;  // "QUIT" comes on top
  Menu menu;
  int left;
  int top;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.bookEntries << " book entries";
}

class MenuLayoutTest : public MainMenuTest, public ::testing::WithParamInterface<LayoutCase> {};

// Entries are 8 characters wide: one column at 38 - 4, two at 37 - 8,
// three at 35 - 12.
TEST_P(MenuLayoutTest, MenuBoxLandsWhereTheEntryCountPutsIt) {
  const LayoutCase c = GetParam();
  WriteNumberedBook(c.bookEntries);
  ASSERT_FALSE(RunProgramEntry().has_value());
  const int w = c.bookEntries == 0 ? 4 : 8;
  const int l = c.left, t = c.top;
  EXPECT_EQ(CharAt(l, t), 201);
  EXPECT_EQ(CharAt(l - 1, t), ' ');
  switch (c.menu) {
    case Menu::One:
      EXPECT_EQ(CharAt(l + w + 3, t), 187);
      break;
    case Menu::Two:
      EXPECT_EQ(CharAt(l + w + 3, t), 209);
      EXPECT_EQ(CharAt(l + 2 * w + 6, t), 187);
      break;
    case Menu::Three:
      EXPECT_EQ(CharAt(l + w + 3, t), 209);
      EXPECT_EQ(CharAt(l + 2 * w + 6, t), 209);
      EXPECT_EQ(CharAt(l + 3 * w + 9, t), 187);
      break;
  }
  const std::string first = c.bookEntries == 0 ? "QUIT" : "Entry 01";
  EXPECT_EQ(RowText(t + 1, l + 2, l + w + 1), first);
  EXPECT_EQ(AttrAt(l + 1, t + 1), kBar);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

INSTANTIATE_TEST_SUITE_P(
    EntryCounts, MenuLayoutTest,
    ::testing::Values(LayoutCase{0, Menu::One, 36, 9}, LayoutCase{13, Menu::One, 34, 9},
                      LayoutCase{14, Menu::Two, 29, 9}, LayoutCase{25, Menu::Two, 29, 9},
                      LayoutCase{26, Menu::Three, 23, 9}, LayoutCase{38, Menu::Three, 23, 9},
                      LayoutCase{39, Menu::Three, 23, 8}, LayoutCase{45, Menu::Three, 23, 8}),
    [](const auto& info) { return std::to_string(info.param.bookEntries + 1) + "Entries"; });

// ---------------------------------------------------------------- wide menus and titles

constexpr std::uint8_t kFrame = 0x2E;   // 14 on 2
constexpr std::uint8_t kShadow = 0x0F;  // black behind the screen's foreground

// The main screen around the menu: the box of the titles "Title", "The second
// title" and "By", 16 wide, at column 30 on rows 2 to 6, its shadow on column
// 50 and row 7, the rest blank in the screen colours.
const Lines kTitleRows = {"",
                          std::string(29, ' ') + "\xC9" + std::string(18, '\xCD') + "\xBB",
                          std::string(29, ' ') + "\xBA      Title       \xBA",
                          std::string(29, ' ') + "\xBA The second title \xBA",
                          std::string(29, ' ') + "\xBA        By        \xBA",
                          std::string(29, ' ') + "\xC8" + std::string(18, '\xCD') + "\xBC"};

std::string MainScreenRow(int row) {
  std::string text = row <= 6 ? kTitleRows[static_cast<std::size_t>(row - 1)] : "";
  text.resize(80, ' ');
  return text;
}

std::uint8_t MainScreenAttr(int column, int row) {
  if (row >= 2 && row <= 6 && column >= 30 && column <= 49)
    return (row == 2 || row == 6 || column == 30 || column == 49) ? kFrame : kBoxText;
  if ((column == 50 && row >= 3 && row <= 7) || (row == 7 && column >= 31 && column <= 50))
    return kShadow;
  return kScreen;
}

// "E01 aaaa...": entry i, `width` characters, its number first.
std::string WideEntry(int i, int width) {
  char number[16];
  std::snprintf(number, sizeof number, "E%02d ", i);
  std::string text = number;
  text.resize(static_cast<std::size_t>(width), static_cast<char>('a' + (i - 1) % 26));
  return text;
}

struct WideCase {
  const char* name;
  int bookEntries;  // "QUIT" comes on top
  int width;        // of every book entry
  bool centered;
  int columns;  // of the menu
  int shown;    // the entries' width in the menu
  int top;      // of the menu; its left is column 1
};
void PrintTo(const WideCase& c, std::ostream* os) {
  *os << c.name;
}

class WideMenuTest : public MainMenuTest, public ::testing::WithParamInterface<WideCase> {};

// The bar goes to the last column and one row down. Everything outside the
// menu's rows is the main screen with the title box; the menu's frame, text and
// bar lie where its cut width puts them, and nothing beside it changed.
TEST_P(WideMenuTest, EveryColumnShowsUnderTheTitleBox) {
  const WideCase c = GetParam();
  Book book{{}, {}, c.centered};
  for (int i = 1; i <= c.bookEntries; ++i) book.entries.push_back(WideEntry(i, c.width));
  WriteBook(book);
  for (int k = 1; k < c.columns; ++k) Extended(77);
  Down();
  ASSERT_FALSE(RunProgramEntry().has_value());

  const int count = c.bookEntries + 1;
  const int rows = (count + c.columns - 1) / c.columns;
  const int l = 1, t = c.top, w = c.shown;
  const int right = l + c.columns * w + 3 * c.columns;  // the right frame
  const int bottom = t + rows + 1;
  for (int row = 1; row <= 25; ++row) {
    if (row >= t && row <= bottom + 1) continue;
    ASSERT_EQ(RowText(row), MainScreenRow(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(AttrAt(column, row), MainScreenAttr(column, row)) << column << "," << row;
  }
  EXPECT_EQ(CharAt(l, t), 201);
  EXPECT_EQ(CharAt(right, t), 187);
  EXPECT_EQ(CharAt(l, bottom), 200);
  EXPECT_EQ(CharAt(right, bottom), 188);
  for (int k = 1; k < c.columns; ++k) {
    EXPECT_EQ(CharAt(l + k * (w + 3), t), 209) << "divider " << k;
    EXPECT_EQ(CharAt(l + k * (w + 3), bottom), 207) << "divider " << k;
  }
  // Beside the box its shadow, one column right and one row down, and then
  // the screen as it was.
  for (int row = t; row <= std::min(bottom + 1, 25); ++row) {
    for (int column = right + 1; column <= 80; ++column) {
      const bool shadow = column == right + 1 && row > t;
      ASSERT_EQ(AttrAt(column, row), shadow ? kShadow : kScreen) << column << "," << row;
    }
  }
  if (bottom < 25) {
    EXPECT_EQ(AttrAt(l, bottom + 1), kScreen);
    for (int column = l + 1; column <= std::min(right + 1, 80); ++column)
      ASSERT_EQ(AttrAt(column, bottom + 1), kShadow) << column;
  }
  EXPECT_EQ(RowText(t + 1, l + 2, l + w + 1), WideEntry(1, c.width).substr(0, w));

  const int selection = (c.columns - 1) * rows + 2;
  EXPECT_EQ(kit::TextList.selection, selection);
  const int barLeft = l + 1 + (c.columns - 1) * (w + 3);
  EXPECT_EQ(RowText(t + 2, barLeft, barLeft + w + 1),
            " " + WideEntry(selection, c.width).substr(0, w) + " ");
  for (int column = barLeft; column <= barLeft + w + 1; ++column)
    EXPECT_EQ(AttrAt(column, t + 2), kBar) << column;
  EXPECT_EQ(AttrAt(barLeft - 1, t + 2), kFrame);
  EXPECT_EQ(AttrAt(barLeft + w + 2, t + 2), kFrame);
  EXPECT_EQ(AttrAt(l + 1, t + 1), kBoxText);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, WideMenuTest,
    ::testing::Values(WideCase{"OneColumnOf75", 13, 75, false, 1, 75, 9},
                      WideCase{"OneColumnOf76LosesTheShadowColumn", 13, 76, false, 1, 76, 9},
                      WideCase{"TwoColumnsOf36", 20, 36, false, 2, 36, 9},
                      WideCase{"TwoColumnsOf37", 20, 37, false, 2, 36, 9},
                      WideCase{"TwoColumnsOf76Centred", 25, 76, true, 2, 36, 9},
                      WideCase{"ThreeColumnsOf23", 44, 23, false, 3, 23, 8},
                      WideCase{"ThreeColumnsOf24", 44, 24, false, 3, 23, 8},
                      WideCase{"ThreeColumnsOf30AtRow9", 26, 30, false, 3, 23, 9},
                      WideCase{"FullThreeColumnsOf76Centred", 45, 76, true, 3, 23, 8}),
    [](const auto& info) { return std::string(info.param.name); });

class WideTitleTest : public MainMenuTest, public ::testing::WithParamInterface<int> {};

// The widest titles stand on rows 2 to 6 from column 1, whole; at 76 the box
// takes all 80 columns and its shadow's column falls off the screen.
TEST_P(WideTitleTest, TitleBoxStaysOnRowsTwoToSix) {
  const int w = GetParam();
  const std::string title = WideEntry(1, w);
  dir.Write("bbok.cfg", title + "\r\nSecond\r\nBy\r\n\r\n\r\nOne\r\n");
  ASSERT_FALSE(RunProgramEntry().has_value());
  const int right = w + 4;
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_EQ(RowText(2, 1, right),
            "\xC9" + std::string(static_cast<std::size_t>(w + 2), '\xCD') + "\xBB");
  EXPECT_EQ(RowText(3, 1, right), "\xBA " + title + " \xBA");
  EXPECT_EQ(CharAt(1, 6), 200);
  EXPECT_EQ(CharAt(right, 6), 188);
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(AttrAt(1, row), row >= 2 && row <= 6 ? kFrame : kScreen) << row;
    if (right < 80) {
      EXPECT_EQ(AttrAt(80, row), row >= 3 && row <= 7 ? kShadow : kScreen) << row;
    }
  }
  for (int column = 2; column <= 80; ++column) EXPECT_EQ(AttrAt(column, 7), kShadow) << column;
  EXPECT_EQ(RowText(7), std::string(80, ' '));
  EXPECT_EQ(RowText(8), std::string(80, ' '));
  // The menu of "One" and "QUIT" under it, where it always was.
  EXPECT_EQ(CharAt(36, 9), 201);
  EXPECT_EQ(RowText(10, 38, 40), "One");
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, WideTitleTest, ::testing::Values(75, 76),
                         [](const auto& info) { return std::to_string(info.param) + "Wide"; });

TEST_F(MainMenuTest, TheFortyFifthEntryOpensItsOwnFile) {
  WriteNumberedBook(45);  // three columns of 16 rows: entry 45 is row 13 of the third
  Extended(77);
  Extended(77);
  for (int i = 0; i < 12; ++i) Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(shell::SelectedEntry, 45);
  EXPECT_NE(ScreenText().find("CANNOT READ FILE: e45.txt "), std::string::npos);
}

TEST_F(MainMenuTest, TitlesStandCentredAsOneBlockAtRowTwoOnTheClearedScreen) {
  dir.Write("bbok.cfg", "Short\r\nA much longer second title\r\nMid\r\n\r\n\r\nOne\r\n");
  ASSERT_FALSE(RunProgramEntry().has_value());
  // Width 26: the corner at column 38 - 13, the text from column 27.
  EXPECT_EQ(CharAt(25, 2), 201);
  EXPECT_EQ(CharAt(25 + 29, 2), 187);
  EXPECT_EQ(RowText(3, 27, 52), "          Short           ");
  EXPECT_EQ(RowText(4, 27, 52), "A much longer second title");
  EXPECT_EQ(RowText(5, 27, 52), "           Mid            ");
  EXPECT_EQ(CharAt(25, 6), 200);
  EXPECT_EQ(AttrAt(1, 1), kScreen);
  EXPECT_EQ(AttrAt(80, 25), kScreen);
}

TEST_F(MainMenuTest, CentredEntriesAreCentredInTheirBox) {
  WriteBook({{"A long entry", "B"}, {"a.txt", "b.txt"}, true});
  ASSERT_FALSE(RunProgramEntry().has_value());
  // Width 12 at column 32: "B" and "QUIT" centred, the odd blank behind.
  EXPECT_EQ(RowText(10, 34, 45), "A long entry");
  EXPECT_EQ(RowText(11, 34, 45), "     B      ");
  EXPECT_EQ(RowText(12, 34, 45), "    QUIT    ");
}

TEST_F(MainMenuTest, TheHighlightStartsOnTheFirstEntry) {
  WriteNumberedBook(5);
  kit::TextList.selection = 4;
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(kit::TextList.selection, 1);
  EXPECT_EQ(AttrAt(35, 10), kBar);
  EXPECT_EQ(AttrAt(35, 13), kBoxText);
}

// ---------------------------------------------------------------- leaving

struct LeaveCase {
  const char* label;
  std::function<void(MainMenuTest&, ProbeHost&)> script;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.label;
}

class MenuLeaveTest : public MainMenuTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MenuLeaveTest, EndsWithTheFallingSweepABlankScreenAndExitCodeZero) {
  WriteNumberedBook(3);
  GetParam().script(*this, probe);
  EXPECT_EQ(RunProgramEntry(), 0);
  EXPECT_EQ(support::ToneFrequencies(probe.tones).front(), 100);  // the opening sweep
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
  ExpectBlankShutdownScreen();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenuLeaveTest,
    ::testing::Values(LeaveCase{"Esc", [](MainMenuTest& t, ProbeHost&) { t.Key(27); }},
                      LeaveCase{"RightButton",
                                [](MainMenuTest& t, ProbeHost& h) {
                                  h.driverPresent = true;
                                  const std::uint64_t at = t.NextKeyTime();
                                  h.PointerButtons(at, false, true);
                                  h.PointerButtons(at + 50, false, false);
                                }},
                      LeaveCase{"EnterOnQuit",
                                [](MainMenuTest& t, ProbeHost&) {
                                  t.Extended(72);  // up from the first entry wraps to "QUIT"
                                  t.Key(13);
                                }},
                      LeaveCase{"DownToQuit",
                                [](MainMenuTest& t, ProbeHost&) {
                                  for (int i = 0; i < 3; ++i) t.Extended(80);
                                  t.Key(13);
                                }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainMenuTest, WithSoundOffTheProgramEndsSilently) {
  WriteBook({{"One"}, {"one.txt"}, false, "no sound"});
  Esc();
  EXPECT_EQ(RunProgramEntry(), 0);
  EXPECT_TRUE(probe.tones.empty());
}

TEST_F(MainMenuTest, NoConfigurationShowsTheBoxThenEndsBlankWithOne) {
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(CharAt(18, 10), 201);
  EXPECT_EQ(RowText(11, 20, 59), "Cannot find BBOK.CFG, an essential file.");
  EXPECT_EQ(AttrAt(1, 1), kScreen);

  support::ResetProgramState();
  Key('x');
  EXPECT_EQ(RunProgramEntry(), 1);
  EXPECT_TRUE(probe.tones.empty());
  ExpectBlankShutdownScreen();
}

// ---------------------------------------------------------------- the menu again

TEST_F(MainMenuTest, ALetterShowsTheSameMenuAgainWithTheHighlightKept) {
  WriteNumberedBook(4);
  Down();
  Key('x');
  ASSERT_FALSE(RunProgramEntry().has_value());
  const std::string again = ScreenText();
  EXPECT_EQ(kit::TextList.selection, 2);
  EXPECT_EQ(AttrAt(35, 11), kBar);
  EXPECT_EQ(AttrAt(35, 10), kBoxText);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);  // the title box was not drawn again
  EXPECT_EQ(kit::LastKey, 'X');

  // The same screen as before the letter.
  support::ResetProgramState();
  probe.tones.clear();
  Down();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(ScreenText(), again);
}

TEST_F(MainMenuTest, EnterOnABlankFillerEntryOpensNothing) {
  WriteNumberedBook(14);  // 15 entries with "QUIT": two columns and a blank 16th
  Up();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(kit::TextList.selection, 16);
  EXPECT_TRUE(probe.runs.empty());
  EXPECT_EQ(ScreenText().find("CANNOT READ FILE"), std::string::npos);
  // Entry 16 is the last of the right column: row 9 + 8, its bar from 29 + 12.
  EXPECT_EQ(AttrAt(41, 17), kBar);
  EXPECT_EQ(RowText(3, 32, 47), "     Title      ");
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

// ---------------------------------------------------------------- read errors

struct ReadErrorCase {
  const char* label;
  std::string fileName;  // as written in the configuration
  bool centered;
  std::string firstLine;  // as shown in the box, 35 wide from column 23
};
void PrintTo(const ReadErrorCase& c, std::ostream* os) {
  *os << c.label;
}

class ReadErrorTest : public MainMenuTest, public ::testing::WithParamInterface<ReadErrorCase> {
 protected:
  void WriteErrorBook() {
    std::filesystem::create_directory(dir.path() / "folder");
    WriteBook({{"The chapter"}, {GetParam().fileName}, GetParam().centered});
  }
};

TEST_P(ReadErrorTest, ShowsTheCentredBoxAfterTheRisingSweep) {
  WriteErrorBook();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // Three lines 35 wide: the corner at column 21, row 10.
  EXPECT_EQ(CharAt(21, 10), 201);
  EXPECT_EQ(RowText(11, 23, 57), GetParam().firstLine);
  EXPECT_EQ(RowText(12, 23, 57), "Perhaps it is missing or misplaced.");
  const std::string third = GetParam().centered ? " Press any key to return to menu.  "
                                                : "Press any key to return to menu.   ";
  EXPECT_EQ(RowText(13, 23, 57), third);
  EXPECT_EQ(RowText(3), std::string(80, ' '));  // the title box is gone
  EXPECT_EQ(AttrAt(1, 3), kScreen);
  EXPECT_EQ(LastTones(probe.tones), Sweep(true));
  EXPECT_EQ(probe.tones.size(), 60u + 1u + 60u);  // opening, the menu's click, the box's sweep
}

TEST_P(ReadErrorTest, EscOnTheBoxGoesBackToTheMenu) {
  WriteErrorBook();
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
  EXPECT_EQ(RowText(10, 35, 45), "The chapter");
  EXPECT_EQ(AttrAt(34, 10), kBar);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadErrorTest,
    ::testing::Values(
        ReadErrorCase{"Missing", "missing.txt", false, Padded("CANNOT READ FILE: missing.txt", 35)},
        ReadErrorCase{"MissingCentred", "missing.txt", true, "   CANNOT READ FILE: missing.txt   "},
        ReadErrorCase{"Directory", "folder", false, Padded("CANNOT READ FILE: folder", 35)},
        ReadErrorCase{"EmptyName", "", false, Padded("CANNOT READ FILE: ", 35)}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- long names

struct LongNameCase {
  const char* label;
  std::string fileName;                  // as written in the configuration
  std::vector<std::string> createFiles;  // each holds its own name as its one line
  std::string shown;                     // row 1 of the chapter, or the box's first line
  std::size_t runs = 0;
};
void PrintTo(const LongNameCase& c, std::ostream* os) {
  *os << c.label;
}

class LongNameTest : public MainMenuTest, public ::testing::WithParamInterface<LongNameCase> {};

// A file-name line longer than 12 characters opens whole where its cut
// names nothing; a book of short names is read as it always was.
TEST_P(LongNameTest, OpensTheWholeNameOnlyWhereTheCutNamesNothing) {
  const LongNameCase& c = GetParam();
  for (const std::string& name : c.createFiles) dir.Write(name, "#!/bin/sh\n" + name + "\n");
  WriteBook({{"The entry"}, {c.fileName}});
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.runs.size(), c.runs);
  if (c.runs == 0) {
    EXPECT_TRUE(probe.Showed(c.shown)) << ScreenText();
  } else {
    EXPECT_EQ(probe.runs[0].argv, std::vector<std::string>{c.shown});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameTest,
    ::testing::Values(
        LongNameCase{"OnlyTheWholeNameIsThere",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt"},
                     "chapter-one-long.txt"},
        LongNameCase{"TheCutIsThereToo",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt", "chapter-one-"},
                     "\nchapter-one-\n"},
        LongNameCase{"TheCutInOtherCaseIsThere",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt", "CHAPTER-ONE-"},
                     "\nCHAPTER-ONE-\n"},
        LongNameCase{
            "NeitherIsThere", "chapter-one-long.txt", {}, "CANNOT READ FILE: chapter-one-"},
        LongNameCase{"TheWholeNameInOtherCase",
                     "Chapter-One-Long.TXT",
                     {"chapter-one-long.txt"},
                     "chapter-one-long.txt"},
        LongNameCase{"BlanksAfterAShortName", "one.txt      ", {"one.txt"}, "\none.txt\n"},
        LongNameCase{"AProgramByItsWholeName",
                     "long-program.exe",
                     {"long-program.exe"},
                     "long-program.exe",
                     1},
        LongNameCase{"ADosBookIsUnchanged", "CHAPTER1.TXT", {"chapter1.txt"}, "\nchapter1.txt\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- programs

// Sets PATH for one test and puts the old value back.
class PathTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    swapsBefore = platform::SwapVectorsCount();
    for (const char* d : {"other", "bin"}) std::filesystem::create_directories(dir.path() / d);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    MainMenuTest::TearDown();
  }
  void SetPath(const std::vector<std::string>& dirs) {
    std::string list;
    for (const auto& d : dirs) list += (list.empty() ? "" : ":") + (dir.path() / d).string();
    setenv("PATH", list.c_str(), 1);
  }
  // A file, or a directory when the name ends in '/'.
  void Make(const std::string& name) {
    if (name.empty()) return;
    if (name.back() == '/') {
      std::filesystem::create_directories(dir.path() / name);
    } else {
      dir.Write(name, "#!/bin/sh\necho hello\n");
    }
  }

  int swapsBefore = 0;

 private:
  std::string savedPath_;
};

struct ProgramCase {
  const char* label;
  std::string fileName;                  // as written in the configuration
  std::vector<std::string> createFiles;  // relative to the book
  std::string expectPath;                // relative to the book
  std::string expectTail;
};
void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.label;
}

class ProgramRunTest : public PathTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramRunTest, RunsWhatTheSearchFindsWithTheScreenClearedInBoxColours) {
  const ProgramCase& c = GetParam();
  SetPath({"other", "bin"});
  std::filesystem::create_directories(dir.path() / "sub");
  for (const std::string& name : c.createFiles) Make(name);
  WriteBook({{"First", "The program"}, {"first.txt", c.fileName}});
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 1u);
  const bool inBook = c.expectPath.find('/') == std::string::npos;
  std::vector<std::string> argv{inBook ? c.expectPath : (dir.path() / c.expectPath).string()};
  if (!c.expectTail.empty()) argv.push_back(c.expectTail);
  EXPECT_EQ(probe.runs[0].argv, argv);
  // While it ran: a blank screen in the box colours, the vectors swapped once.
  EXPECT_EQ(probe.screenAtRun, std::string(24, '\n'));
  EXPECT_EQ(probe.attrAtRun, kBoxText);
  EXPECT_EQ(probe.swapsAtRun - swapsBefore, 1);
  EXPECT_EQ(platform::SwapVectorsCount() - swapsBefore, 2);
  ASSERT_GE(probe.tonesAtRun, 60u);
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun - 60), Sweep(true));
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun), Sweep(false));
  // The menu is back with the highlight on the program's entry.
  EXPECT_EQ(kit::TextList.selection, 2);
  EXPECT_EQ(RowText(11, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 11), kBar);
  EXPECT_FALSE(probe.Showed("CANNOT READ FILE"));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramRunTest,
    ::testing::Values(
        ProgramCase{"ExeInTheBook", "tool.exe", {"tool.exe"}, "tool.exe", ""},
        ProgramCase{"SmallLettersAlongPath", "tool.exe", {"bin/tool.exe"}, "bin/tool.exe", ""},
        ProgramCase{"MixedCaseCom", "Tool.Com", {"bin/Tool.Com"}, "bin/Tool.Com", ""},
        ProgramCase{"CapitalExe", "TOOL.EXE", {"other/TOOL.EXE"}, "other/TOOL.EXE", ""},
        ProgramCase{"BatchThroughCommandCom",
                    "run.bat",
                    {"bin/command.com"},
                    "bin/command.com",
                    "/crun.bat"},
        ProgramCase{"BatchNotOnTheDisk",
                    "BACKUP.BAT",
                    {"other/command.com"},
                    "other/command.com",
                    "/cBACKUP.BAT"},
        // The interpreter opens the name as it stands, so it gets the disk's spelling.
        ProgramCase{"BatchInCapitalsOnTheDiskInSmall",
                    "RUN.BAT",
                    {"bin/command.com", "run.bat"},
                    "bin/command.com",
                    "/crun.bat"},
        ProgramCase{"BatchInASubdirectory",
                    "SUB\\Go.Bat",
                    {"bin/command.com", "sub/go.bat"},
                    "bin/command.com",
                    "/csub/go.bat"}),
    [](const auto& info) { return std::string(info.param.label); });

struct MissingProgramCase {
  const char* label;
  std::string fileName;
  std::string createFile;
  int runResult;
  std::size_t runs;
};
void PrintTo(const MissingProgramCase& c, std::ostream* os) {
  *os << c.label;
}

class MissingProgramTest : public PathTest,
                           public ::testing::WithParamInterface<MissingProgramCase> {};

TEST_P(MissingProgramTest, ShowsTheReadErrorBoxNamingTheEntrysFileThenTheMenu) {
  const MissingProgramCase& c = GetParam();
  SetPath({"bin"});
  Make(c.createFile);
  probe.runResult = c.runResult;
  WriteBook({{"The program"}, {c.fileName}});
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.runs.size(), c.runs);
  EXPECT_TRUE(probe.Showed("CANNOT READ FILE: " + c.fileName + " "));
  EXPECT_TRUE(probe.Showed("Perhaps it is missing or misplaced."));
  EXPECT_EQ(platform::SwapVectorsCount() - swapsBefore, 2);
  // Opening, click, the sweep before the run, the sweep after the box.
  ASSERT_EQ(probe.tones.size(), 60u + 1u + 60u + 60u);
  EXPECT_EQ(TonesFrom(probe.tones, 61), Sweep(true));
  EXPECT_EQ(TonesFrom(probe.tones, 121), Sweep(false));
  EXPECT_EQ(RowText(10, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 10), kBar);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MissingProgramTest,
    ::testing::Values(MissingProgramCase{"NotFound", "gone.exe", "", 0, 0},
                      MissingProgramCase{"NoCommandCom", "run.bat", "run.bat", 0, 0},
                      MissingProgramCase{"OnlyADirectory", "dir.com", "bin/dir.com/", 0, 0},
                      MissingProgramCase{"StartFails", "tool.exe", "tool.exe", 2, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- DOS programs

// Bytes of a DOS program: the .COM ends through DOS at once; the .EXE has
// the DOS signature.
const std::string kDosCom("\xb8\x00\x4c\xcd\x21", 5);
const std::string kDosExe("MZ\x90\x00\x03\x00", 6);
const std::string kElf(
    "\x7f"
    "ELF\x02\x01\x01",
    7);

// A book with DOSBox (a stand-in) along PATH and a display for its window;
// the display settings of the caller are put back afterwards.
class DosProgramTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    for (const char* name : kDisplayVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("DISPLAY", ":0", 1);
    SetPath({"bin"});
    Executable("bin/dosbox");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    PathTest::TearDown();
  }
  void Executable(const std::string& name) {
    dir.Write(name, "#!/bin/sh\n");
    std::filesystem::permissions(dir.path() / name, std::filesystem::perms::owner_all);
  }
  static std::vector<std::string> DosBox(const std::string& command) {
    return {"-noautoexec", "-c", "MOUNT C .", "-c", "C:", "-c", command, "-c", "EXIT"};
  }

  static constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY",
                                                      "SDL_VIDEODRIVER"};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct DosCase {
  const char* label;
  std::string fileName;                                    // as written in the configuration
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::string command;                                     // what DOSBox is told to start
};
void PrintTo(const DosCase& c, std::ostream* os) {
  *os << c.label;
}

class DosRunTest : public DosProgramTest, public ::testing::WithParamInterface<DosCase> {};

TEST_P(DosRunTest, RunsInDosBoxWithTheBookAsDriveC) {
  const DosCase& c = GetParam();
  std::filesystem::create_directories(dir.path() / "sub");
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  WriteBook({{"First", "The program"}, {"first.txt", c.fileName}});
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 1u);
  std::vector<std::string> argv{(dir.path() / "bin/dosbox").string()};
  for (const std::string& a : DosBox(c.command)) argv.push_back(a);
  EXPECT_EQ(probe.runs[0].argv, argv);
  EXPECT_TRUE(probe.runs[0].outputKept) << "DOSBox's log stays off the terminal";
  EXPECT_EQ(probe.swapsAtRun - swapsBefore, 1);
  EXPECT_EQ(probe.screenAtRun, std::string(24, '\n'));
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun), Sweep(false));
  EXPECT_EQ(RowText(11, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 11), kBar);
  EXPECT_FALSE(probe.Showed("CANNOT READ FILE"));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DosRunTest,
    ::testing::Values(
        DosCase{"ExeWithTheDosSignature", "game.exe", {{"game.exe", kDosExe}}, "GAME.EXE"},
        DosCase{"ComOfDosCode", "Tool.Com", {{"tool.com", kDosCom}}, "TOOL.COM"},
        DosCase{"EmptyCom", "NOTHING.COM", {{"nothing.com", ""}}, "NOTHING.COM"},
        DosCase{"ComInASubdirectory", "SUB\\T-1.COM", {{"sub/t-1.com", kDosCom}}, "SUB\\T-1.COM"},
        DosCase{
            "BatchWithoutCommandCom", "RUN.BAT", {{"run.bat", "@echo off\r\n"}}, "CALL RUN.BAT"},
        DosCase{
            "BatchSpeltOtherwiseOnTheDisk", "setup.bat", {{"SeTuP.bAt", ""}}, "CALL SETUP.BAT"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DosProgramTest, LinuxProgramsAndCommandComKeepRunningAsThey) {
  dir.Write("tool.com", kElf);
  dir.Write("run.bat", "");
  Executable("bin/command.com");
  WriteBook({{"Linux", "Batch"}, {"tool.com", "RUN.BAT"}});
  Enter();
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 2u);
  EXPECT_EQ(probe.runs[0].argv, std::vector<std::string>{"tool.com"});
  EXPECT_EQ(probe.runs[1].argv,
            (std::vector<std::string>{(dir.path() / "bin/command.com").string(), "/crun.bat"}));
}

struct DosRefusalCase {
  const char* label;
  std::string fileName;
  std::vector<std::pair<std::string, std::string>> files;
  std::function<void()> setting;
  std::string dosboxLog;
  std::size_t runs;
};
void PrintTo(const DosRefusalCase& c, std::ostream* os) {
  *os << c.label;
}

class DosRefusalTest : public DosProgramTest,
                       public ::testing::WithParamInterface<DosRefusalCase> {};

TEST_P(DosRefusalTest, ShowsTheReadErrorBox) {
  const DosRefusalCase& c = GetParam();
  std::filesystem::create_directories(dir.path() / "bin");
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  if (c.setting) c.setting();
  probe.runOutput = c.dosboxLog;
  WriteBook({{"The program"}, {c.fileName}});
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.runs.size(), c.runs);
  EXPECT_TRUE(probe.Showed("CANNOT READ FILE: " + c.fileName + " "));
  EXPECT_EQ(RowText(10, 35, 45), "The program");
}

void NoDosBoxOnPath() {
  setenv("PATH", "/nonexistent", 1);
}
void NoDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DosRefusalTest,
    ::testing::Values(
        DosRefusalCase{"NoDosBox", "game.com", {{"game.com", kDosCom}}, NoDosBoxOnPath, "", 0},
        DosRefusalCase{"NoDisplay", "game.com", {{"game.com", kDosCom}}, NoDisplay, "", 0},
        DosRefusalCase{"DosBoxCannotOpenItsWindow",
                       "game.com",
                       {{"game.com", kDosCom}},
                       nullptr,
                       "DOSBox version 0.74-3\n---\nExit to error: Can't init SDL\n",
                       1},
        DosRefusalCase{"OnlyAlongPath", "game.exe", {{"bin/game.exe", kDosExe}}, nullptr, "", 0},
        DosRefusalCase{"BatchNotThere", "gone.bat", {}, nullptr, "", 0},
        DosRefusalCase{"NotAShortName", "my game.com", {{"my game.com", kDosCom}}, nullptr, "", 0},
        DosRefusalCase{"TwoDots", "a.b.com", {{"a.b.com", kDosCom}}, nullptr, "", 0},
        DosRefusalCase{"ACommandCharacter", "go%1.bat", {{"go%1.bat", ""}}, nullptr, "", 0},
        DosRefusalCase{"DosBoxOnlyInTheBook",
                       "game.com",
                       {{"game.com", kDosCom}, {"dosbox", "#!/bin/sh\n"}},
                       [] {
                         std::filesystem::permissions("dosbox", std::filesystem::perms::owner_all);
                         setenv("PATH", ":/nonexistent:", 1);  // empty parts are not "."
                       },
                       "",
                       0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- the configuration as an entry

TEST_F(MainMenuTest, AConfigurationEntryBringsTheMenuStraightBack) {
  WriteBook({{"Settings", "Other"}, {"bbok.cfg", "other.txt"}});
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.tones.size(), 60u + 1u);  // the opening sweep and the menu's click
  EXPECT_EQ(probe.waits.size(), 1u);        // nothing else was shown
  EXPECT_EQ(RowText(10, 36, 43), "Settings");
  EXPECT_EQ(AttrAt(35, 10), kBar);
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

TEST_F(MainMenuTest, AConfigurationEntryEndsTheProgramWhenTheFileHasGone) {
  WriteBook({{"Settings"}, {"bbok.cfg"}, true});
  const std::uint64_t enterAt = NextKeyTime();
  probe.KeyAt(enterAt, 13);
  Key(' ');
  probe.afterPoll = [&] {
    if (probe.now >= enterAt) std::filesystem::remove(dir.path() / "bbok.cfg");
  };
  EXPECT_EQ(RunProgramEntry(), 1);
  // Centred in the box since the book centres its entries.
  EXPECT_TRUE(probe.Showed("Cannot find BBOK.CFG, an essential file."));
  EXPECT_TRUE(probe.Showed("   Press any key to return to DOS...    "));
  EXPECT_EQ(probe.tones.size(), 60u + 1u);  // no sweep on the way out
  ExpectBlankShutdownScreen();
}

// ---------------------------------------------------------------- chapters

class MenuChapterTest : public MainMenuTest {
 protected:
  void WriteChapters() {
    dir.WriteNumberedLines("one.txt", 30);
    dir.Write("two.txt", "Second chapter\r\nits second line\r\n");
    WriteBook({{"One", "Two", "Three"}, {"one.txt", "two.txt", "three.txt"}});
  }
};

TEST_F(MenuChapterTest, TheHighlightComesBackOnTheChapterJustRead) {
  WriteChapters();
  Down();
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.Showed("Second chapter\nits second line\n"));
  EXPECT_EQ(kit::TextList.selection, 2);
  // Entries 5 wide: the box at column 36, the text from 38.
  EXPECT_EQ(AttrAt(37, 11), kBar);
  EXPECT_EQ(RowText(11, 38, 40), "Two");
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(shell::LineWindow.lines, nullptr);
}

TEST_F(MenuChapterTest, ChaptersVisitedAgainAndAgainLeaveNothingBehind) {
  WriteChapters();
  ASSERT_FALSE(RunProgramEntry().has_value());
  const std::size_t atTheMenu = platform::PoolBytesInUse();

  support::ResetProgramState();
  for (int visit = 0; visit < 3; ++visit) {
    Enter();
    Esc();
  }
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.Showed("Line 1\nLine 2\n"));
  EXPECT_EQ(platform::PoolBytesInUse(), atTheMenu);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

struct ViewerExitCase {
  const char* label;
  std::function<void(MainMenuTest&)> leave;
};
void PrintTo(const ViewerExitCase& c, std::ostream* os) {
  *os << c.label;
}

class ViewerExitTest : public MenuChapterTest,
                       public ::testing::WithParamInterface<ViewerExitCase> {};

TEST_P(ViewerExitTest, LeavingAChapterAnyWayShowsTheMenuAgain) {
  WriteChapters();
  Enter();
  GetParam().leave(*this);
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.Showed("Line 1\n"));
  EXPECT_EQ(RowText(10, 38, 40), "One");
  EXPECT_EQ(AttrAt(37, 10), kBar);
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewerExitTest,
                         ::testing::Values(ViewerExitCase{"Esc",
                                                          [](MainMenuTest& t) { t.Key(27); }},
                                           ViewerExitCase{"Q", [](MainMenuTest& t) { t.Key('q'); }},
                                           ViewerExitCase{"CtrlKX",
                                                          [](MainMenuTest& t) {
                                                            t.Key(11);
                                                            t.Key('x');
                                                          }}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuChapterTest, PageColoursStayForTheMenuWhileTheBarColoursGoBack) {
  WriteChapters();
  Enter();
  Extended(77);  // right arrow: page background 1 -> 2
  Extended(64);  // F6: page text 15 -> 0
  Extended(66);  // F8: bar background 15 -> 0
  Extended(68);  // F10: bar text 0 -> 1
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(kit::ColorScheme.textFg, 0);
  EXPECT_EQ(kit::ColorScheme.textBg, 2);
  EXPECT_EQ(kit::ColorScheme.barFg, 0);
  EXPECT_EQ(kit::ColorScheme.barBg, 15);
  EXPECT_EQ(AttrAt(1, 1), 0x20);
  EXPECT_EQ(AttrAt(80, 25), 0x20);
  EXPECT_EQ(AttrAt(37, 10), kBar);
}

struct TextNameCase {
  const char* label;
  std::string fileName;
};
void PrintTo(const TextNameCase& c, std::ostream* os) {
  *os << c.label;
}

class TextNameTest : public MenuChapterTest, public ::testing::WithParamInterface<TextNameCase> {};

TEST_P(TextNameTest, OpensAsTextNotAsAProgram) {
  dir.Write(GetParam().fileName, "Plain words\r\n");
  WriteBook({{"Entry"}, {GetParam().fileName}});
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.runs.empty());
  EXPECT_TRUE(probe.Showed("Plain words\n"));
}

INSTANTIATE_TEST_SUITE_P(Names, TextNameTest,
                         ::testing::Values(TextNameCase{"FourCharacters", ".exe"},
                                           TextNameCase{"FourCapitals", ".BAT"},
                                           TextNameCase{"ThreeCharacters", "com"},
                                           TextNameCase{"OtherEnding", "a.exe.txt"},
                                           TextNameCase{"NoDot", "readexe"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
