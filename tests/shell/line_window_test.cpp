// The chapter's line window: loading, forward and back shifts, the early
// first page, the row 25 texts and the keys typed during a shift.
#include "shell/window/line_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_anchors.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace {

using chapter_test::Back;
using chapter_test::Forward;
using shell::LineWindow;

// Padded to all 80 columns, because the tests compare it with the whole of row 25, blanks
// included.
constexpr std::string_view kLoadingRow =
    "                      Loading file, please wait one moment                      ";
constexpr std::string_view kStatusRow =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.      ";

// The window's numbers without its texts, copied out so that a test can compare them in one
// expectation and a failure prints them together.
struct WindowState {
  // The slot of the chapter's last line once its end has been met, otherwise shell::OpenEndMark.
  int last;
  // After a shift this is the chapter line that slot 400 stands for, even past the chapter's end:
  // 400 lines shifted once give 700. A first load that meets the end leaves the line count
  // instead, such as 23.
  std::int64_t fileLineAtEnd;
  int moreBefore;
  // Stays 1 until a read has met the end, so a chapter of exactly 400 lines still reports 1 after
  // loading.
  int moreAfter;
  // A slot number, not a chapter line: a shift changes it by 300 so that it stays on the same line
  // of text.
  int current;
  // Compares all the fields, so a field added here takes part in the tests' expectations without
  // further code.
  bool operator==(const WindowState&) const = default;
};

// GoogleTest finds this by argument type and uses it for failure messages. A new field has to be
// added here by hand to be printed.
void PrintTo(const WindowState& s, std::ostream* os) {
  *os << "{last " << s.last << ", fileLineAtEnd " << s.fileLineAtEnd << ", moreBefore "
      << s.moreBefore << ", moreAfter " << s.moreAfter << ", current " << s.current << "}";
}

// The initialisers follow the field order of WindowState. Four of the five fields are ints, so two
// swapped values would still compile.
WindowState StateNow() {
  return {LineWindow.last, LineWindow.fileLineAtEnd, LineWindow.moreBefore, LineWindow.moreAfter,
          LineWindow.current};
}

// Slots count from 1. The text is copied, so a result stays the same when a later shift refills
// the slot.
std::string Slot(int i) {
  return std::string(LineWindow.slot(i).view());
}

// The line the chapter file would give next, read without moving the file.
std::string NextFileLine() {
  // The position is saved and restored around the read because the next forward shift goes on from
  // where the file stands.
  const std::uint64_t at = platform::FilePosition(shell::ChapterFile);
  std::string line;
  platform::ReadLine(shell::ChapterFile, 255, line);
  platform::SeekFile(shell::ChapterFile, at);
  // Cut to 79 characters like a stored slot, so the result can be compared directly with the text
  // a slot would hold.
  return line.substr(0, 79);
}

// A chapter opened as the main menu opens one, the line block from the pool.
class LineWindowTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kit::KitStartup();
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
    // Asks the first load for the early page. A load that draws it sets this to 0, and a chapter
    // shorter than 24 lines leaves it at 1.
    shell::FirstScreenPending = 1;
    kit::LastKey = kit::NoKeyMark;
  }
  void TearDown() override {
    // LongChapterWalk lowers this limit for its own cases. It is raised again here, far above the
    // number of starts these chapters need, so that a low limit does not reach the next test.
    shell::SetLineAnchorLimit(1 << 30);
    HostTest::TearDown();
  }
  // Leaves the chapter open at its start but not loaded, so a test can still type keys or set
  // sounds and limits before LoadChapterStart.
  void Open(const std::string& name) {
    platform::AssignFile(shell::ChapterFile, name);
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
  }
  void OpenNumbered(int lines) {
    dir.WriteNumberedLines("chapter.txt", lines);
    Open("chapter.txt");
  }

  // Files are written through dir but opened by their bare names, so the temporary directory has
  // to be the current one while a test runs.
  support::TempDir dir;
};

// Every slot from 1 to `held` holds chapter line `before` + slot.
void ExpectSlotsHoldLines(std::int64_t before, int held) {
  // Stops at the first wrong slot, so a window that is off by one line gives one failure and not
  // hundreds. With held at 0 nothing is compared.
  for (int i = 1; i <= held; ++i)
    ASSERT_EQ(Slot(i), "Line " + std::to_string(before + i)) << "slot " << i;
}

// One chapter length and one series of shifts, with the window expected afterwards.
struct ShiftCase {
  int lines;
  std::string ops;  // F: forward shift, B: back shift, after the load
  WindowState want;
  // The chapter line in slot i is this plus i. It grows by 300 with each forward shift that moves,
  // so six shifts give 1800.
  std::int64_t linesBeforeWindow;
  // How many slots to compare: 400 while the end is open, otherwise the same as want.last.
  int heldSlots;
};

class WindowShifts : public LineWindowTest, public ::testing::WithParamInterface<ShiftCase> {};

// Checks the numbers, the slot texts and the file position together, since a shift can get one
// right and another wrong. A wrong file position would show only at the following shift.
TEST_P(WindowShifts, EndInTheStateOfTheirLines) {
  const ShiftCase& c = GetParam();
  OpenNumbered(c.lines);
  shell::LoadChapterStart();
  for (char op : c.ops) op == 'F' ? Forward() : Back();

  EXPECT_EQ(StateNow(), c.want);
  ExpectSlotsHoldLines(c.linesBeforeWindow, c.heldSlots);
  // While lines remain, the file stands just after the line in slot 400.
  if (LineWindow.moreAfter != 0) {
    const std::int64_t next = LineWindow.fileLineAtEnd + 1;
    EXPECT_EQ(NextFileLine(), next <= c.lines ? "Line " + std::to_string(next) : "");
  }
  // In a chapter under 400 lines no back shift takes place, so backShift is checked just for the
  // cases where B follows an F that moved the window.
  if (c.ops.find('B') != std::string::npos && c.lines >= 400) {
    EXPECT_EQ(LineWindow.backShift, 300);
  }
}

constexpr int kOpen = shell::OpenEndMark;

// The current column shows where a shift starts. A forward shift starts at slot 376, which becomes
// 76 when the window moves 300 lines and stays 376 when it cannot. A back shift starts at slot 24
// and becomes 324, or stays 24. For 2000 lines, six forward shifts give 400 + 6 * 300 = 2200 with
// 1800 lines before the window, which leaves 200 lines in the slots.
INSTANTIATE_TEST_SUITE_P(
    Chapters, WindowShifts,
    ::testing::Values(ShiftCase{0, "", {0, 0, 0, 0, 0}, 0, 0},
                      ShiftCase{0, "FB", {0, 0, 0, 0, 24}, 0, 0},
                      ShiftCase{23, "", {23, 23, 0, 0, 23}, 0, 23},
                      ShiftCase{24, "", {24, 24, 0, 0, 24}, 0, 24},
                      ShiftCase{399, "", {399, 399, 0, 0, 399}, 0, 399},
                      ShiftCase{399, "FB", {399, 399, 0, 0, 24}, 0, 399},
                      // Exactly 400 lines: the end is not seen until the first forward shift.
                      ShiftCase{400, "", {kOpen, 400, 0, 1, 400}, 0, 400},
                      ShiftCase{400, "F", {100, 700, 1, 0, 76}, 300, 100},
                      ShiftCase{400, "FB", {kOpen, 400, 0, 1, 324}, 0, 400},
                      ShiftCase{401, "F", {101, 700, 1, 0, 76}, 300, 101},
                      ShiftCase{401, "FB", {kOpen, 400, 0, 1, 324}, 0, 400},
                      ShiftCase{2000, "", {kOpen, 400, 0, 1, 400}, 0, 400},
                      ShiftCase{2000, "F", {kOpen, 700, 1, 1, 76}, 300, 400},
                      // Back from 700 rereads lines 1 to 400; back from 1000 lines 301 to 700.
                      ShiftCase{2000, "FB", {kOpen, 400, 0, 1, 324}, 0, 400},
                      ShiftCase{2000, "FF", {kOpen, 1000, 1, 1, 76}, 600, 400},
                      ShiftCase{2000, "FFB", {kOpen, 700, 1, 1, 324}, 300, 400},
                      ShiftCase{2000, "FFBF", {kOpen, 1000, 1, 1, 76}, 600, 400},
                      ShiftCase{2000, "FFFFFF", {200, 2200, 1, 0, 76}, 1800, 200},
                      ShiftCase{2000, "FFFFFFF", {200, 2200, 1, 0, 376}, 1800, 200},
                      ShiftCase{2000, "FFFFFFB", {kOpen, 1900, 1, 1, 324}, 1500, 400},
                      ShiftCase{2000, "FFFFFFBBBBBB", {kOpen, 400, 0, 1, 324}, 0, 400},
                      ShiftCase{2000, "FFFFFFBBBBBBB", {kOpen, 400, 0, 1, 24}, 0, 400}));

// The lengths lie around two limits: 79 and 80 around what a slot stores, 256 and 300 above the
// 255 characters the tests' own reads ask for. Finding "next" in slot 4 and "end" in slot 6 proves
// that the tail of an overlong line is dropped and not taken for a new line.
TEST_F(LineWindowTest, LongLinesAreStoredAsTheirFirst79Characters) {
  const std::string a79(79, 'a'), b80(80, 'b'), c300(300, 'c'), d256(256, 'd');
  dir.Write("long.txt", a79 + "\r\n" + b80 + "\r\n" + c300 + "\r\nnext\r\n" + d256 + "\r\nend\r\n");
  Open("long.txt");
  shell::LoadChapterStart();

  EXPECT_EQ(LineWindow.last, 6);
  EXPECT_EQ(Slot(1), a79);
  EXPECT_EQ(Slot(2), std::string(79, 'b'));
  EXPECT_EQ(Slot(3), std::string(79, 'c'));
  EXPECT_EQ(Slot(4), "next");
  EXPECT_EQ(Slot(5), std::string(79, 'd'));
  EXPECT_EQ(Slot(6), "end");
}

// What a first load should do for one chapter length and sound setting. The name becomes part of
// the test's name, so it has to be made of letters, digits or underscores.
struct FirstPageCase {
  const char* name;
  int lines;
  std::uint8_t soundOn;
  bool drawnEarly;
  std::size_t tones;
};
void PrintTo(const FirstPageCase& c, std::ostream* os) {
  *os << c.name;
}

// The first page under the loading line, as the terminal is given it, in the
// page's colours and the status line's, blinking.
constexpr const char* kEarlyPage = R"(
Line 1
Line 2
Line 3
Line 4
Line 5
Line 6
Line 7
Line 8
Line 9
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20
Line 21
Line 22
Line 23
Line 24
                      Loading file, please wait one moment
)";
// One character for each cell's colours: dots for the page's, stars for the blinking loading line
// across the full width of row 25.
constexpr const char* kEarlyPageAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
********************************************************************************
)";
// After the load: the first page, or none, over the status line.
constexpr const char* kFirstPage = R"(
Line 1
Line 2
Line 3
Line 4
Line 5
Line 6
Line 7
Line 8
Line 9
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20
Line 21
Line 22
Line 23
Line 24
     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
// A chapter under 24 lines leaves the page rows blank after the load, though its lines are already
// in the slots. The status line is written all the same.
constexpr const char* kNoPage = R"(
























     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";

class EarlyFirstPage : public LineWindowTest,
                       public ::testing::WithParamInterface<FirstPageCase> {};

// Looks at two screens: host.shown is what the terminal was last given during the load, while
// ScreenPicture() without arguments is the program's screen after it. That is why the first still
// has the loading line in row 25 and the second the status line.
TEST_P(EarlyFirstPage, IsDrawnOnceTheTwentyFourthLineIsIn) {
  const FirstPageCase& c = GetParam();
  kit::SoundOn = c.soundOn;
  OpenNumbered(c.lines);
  // Counted just before the load, so that screens shown while the test was being set up do not
  // count as the early page.
  const int presentsBefore = host.presents;
  shell::LoadChapterStart();

  // The early page reaches the terminal at once, under the loading line.
  if (c.drawnEarly) {
    ASSERT_GT(host.presents, presentsBefore);
    EXPECT_PICTURE(support::ScreenPicture(host.shown), kEarlyPage);
    EXPECT_PICTURE(support::AttrPicture(host.shown, support::kStartLegend), kEarlyPageAttrs);
  } else {
    // Nothing at all may reach the terminal here, not even the loading line, because the
    // twenty-fourth line never comes.
    EXPECT_EQ(host.presents, presentsBefore);
  }

  EXPECT_EQ(host.tones.size(), c.tones);
  // The first and last tone can be asked for only where tones are expected. A silent or short case
  // leaves the list empty.
  if (c.tones > 0) {
    EXPECT_EQ(host.tones.front().hz, 100);
    EXPECT_EQ(host.tones.back().hz, 6000);
  }
  // Cleared once the page has been drawn, so a later load does not draw it again. It stays 1 when
  // the chapter was too short.
  EXPECT_EQ(shell::FirstScreenPending, c.drawnEarly ? 0 : 1);
  EXPECT_PICTURE(support::ScreenPicture(), c.drawnEarly ? kFirstPage : kNoPage);
}

INSTANTIATE_TEST_SUITE_P(Chapters, EarlyFirstPage,
                         ::testing::Values(FirstPageCase{"Empty", 0, 1, false, 0},
                                           FirstPageCase{"TooShort", 23, 1, false, 0},
                                           FirstPageCase{"ExactlyOnePage", 24, 1, true, 60},
                                           FirstPageCase{"Long", 2000, 1, true, 60},
                                           FirstPageCase{"Silent", 2000, 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first load has used up FirstScreenPending. The forward shift and the cleared screen make
// sure that the second load really has to rebuild the window, and that anything it drew would be
// seen in row 1.
TEST_F(LineWindowTest, ReloadDrawsNothingEarly) {
  OpenNumbered(2000);
  shell::LoadChapterStart();
  const std::size_t tonesAfterFirstLoad = host.tones.size();
  Forward();
  platform::ClrScr();

  shell::LoadChapterStart();
  EXPECT_EQ(host.tones.size(), tonesAfterFirstLoad);
  EXPECT_EQ(support::RowText(1), std::string(80, ' '));
  EXPECT_EQ(StateNow(), (WindowState{kOpen, 400, 0, 1, 400}));
  ExpectSlotsHoldLines(0, 400);
}

TEST_F(LineWindowTest, LoadLeavesTypedKeysQueued) {
  OpenNumbered(500);
  host.Keys("ab");
  kit::LastKey = 'z';
  shell::LoadChapterStart();
  // A typed key may still be with the host or already in the program's queue, so the two counts
  // are added. The load may move keys from one to the other but not lose them.
  EXPECT_EQ(platform::QueuedKeys() + host.pendingKeys(), 2u);
  EXPECT_EQ(kit::LastKey, 'z');
}

// Typing 'a' then the down arrow (0, 80) while a shift runs.
struct TypedKeysCase {
  const char* name;
  int lines;
  std::string opsBefore;
  // The shift under test. A back shift needs an F in opsBefore, as a window at the chapter's start
  // has nothing to go back to.
  char op;
  bool typed;
  std::uint8_t wantLastKey;
};
void PrintTo(const TypedKeysCase& c, std::ostream* os) {
  *os << c.name;
}

class KeysTypedDuringAShift : public LineWindowTest,
                              public ::testing::WithParamInterface<TypedKeysCase> {};

// A shift empties the keyboard and keeps the last byte it read. 'a' and the down arrow arrive as
// 'a', 0, 80, so LastKey ends as 80. With nothing typed the earlier 'z' has to remain.
TEST_P(KeysTypedDuringAShift, AreLostAndTheLastByteStays) {
  const TypedKeysCase& c = GetParam();
  OpenNumbered(c.lines);
  shell::LoadChapterStart();
  for (char op : c.opsBefore) op == 'F' ? Forward() : Back();
  // Set after the preparing shifts, so that 'z' can be replaced only by the shift under test.
  kit::LastKey = 'z';
  if (c.typed) {
    host.Key('a');
    host.Extended(80);
  }
  c.op == 'F' ? Forward() : Back();
  EXPECT_EQ(kit::LastKey, c.wantLastKey);
  EXPECT_EQ(platform::QueuedKeys() + host.pendingKeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, KeysTypedDuringAShift,
    ::testing::Values(TypedKeysCase{"Forward", 2000, "", 'F', true, 80},
                      TypedKeysCase{"ForwardMeetingTheEnd", 400, "", 'F', true, 80},
                      TypedKeysCase{"Back", 2000, "F", 'B', true, 80},
                      TypedKeysCase{"ForwardNothingTyped", 2000, "", 'F', false, 'z'},
                      TypedKeysCase{"BackNothingTyped", 2000, "F", 'B', false, 'z'}),
    [](const auto& info) { return std::string(info.param.name); });

// All 100 lines fit in the window, so neither call has anything to read. The keyboard is emptied
// only as part of a real shift, so the key is still waiting and LastKey is unchanged.
TEST_F(LineWindowTest, ShiftsThatCannotMoveLeaveTypedKeysAlone) {
  OpenNumbered(100);
  shell::LoadChapterStart();
  host.Key('a');
  Forward();
  Back();
  EXPECT_EQ(platform::QueuedKeys() + host.pendingKeys(), 1u);
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

TEST_F(LineWindowTest, RowTwentyFiveTexts) {
  kit::ColorScheme.barFg = 4;
  kit::ColorScheme.barBg = 3;
  shell::ShowLoadingLine();
  EXPECT_EQ(support::RowText(25), kLoadingRow);
  // The attribute is the blink bit 0x80, the background 3 in the high digit and the foreground 4
  // in the low one, 0xB4 in all. The status line has the same colours without the blink, 0x34.
  EXPECT_EQ(support::AttrAt(1, 25), 0x80 | 0x30 | 4);
  EXPECT_EQ(support::AttrAt(80, 25), 0x80 | 0x30 | 4);

  shell::ShowStatusLine();
  EXPECT_EQ(support::RowText(25), kStatusRow);
  EXPECT_EQ(support::AttrAt(1, 25), 0x30 | 4);
  EXPECT_EQ(support::AttrAt(80, 25), 0x30 | 4);
  EXPECT_EQ(support::RowText(1), std::string(80, ' '));
}

// What the viewer's page drawing relies on after each of these.
TEST_F(LineWindowTest, DrawingLeavesThePageWindowInTextColoursCursorParked) {
  OpenNumbered(400);
  kit::ColorScheme.textFg = 14;
  kit::ColorScheme.textBg = 3;
  // The order matters: the load comes first so that DrawFirstScreen has slots to show. The forward
  // shift still moves with 400 lines, because the end has not been met yet.
  const std::vector<std::pair<const char*, void (*)()>> operations = {
      {"LoadChapterStart", shell::LoadChapterStart},
      {"DrawFirstScreen", shell::DrawFirstScreen},
      {"ShowLoadingLine", shell::ShowLoadingLine},
      {"ShowStatusLine", shell::ShowStatusLine},
      {"ShiftWindowForward", Forward}};
  for (const auto& [name, operation] : operations) {
    // The window, colours and cursor are spoiled before each operation, so each has to set them
    // itself and cannot pass on what the one before left.
    platform::Window(5, 5, 20, 20);
    platform::TextColor(2);
    platform::TextBackground(5);
    platform::GotoXY(1, 1);
    operation();
    const platform::TextWindow w = platform::CurrentWindow();
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{1, 1, 80, 24}))
        << name;
    // Background 3 in the high digit and foreground 14 in the low one give 0x3E.
    EXPECT_EQ(platform::TextAttr(), 0x3E) << name;
    EXPECT_EQ(platform::WhereY(), 26) << name << ": cursor below the screen";
  }
}

TEST_F(LineWindowTest, FirstScreenShowsSlotsOneToTwentyFourWithoutScrolling) {
  std::string text;
  // Neighbouring lines have different letters, row 1 'B' and row 24 'Y', so a screen that scrolled
  // by even one line would fail. The lines are 79 characters wide, the most a slot holds.
  for (int i = 1; i <= 30; ++i) text += std::string(79, static_cast<char>('A' + i % 26)) + "\r\n";
  dir.Write("wide.txt", text);
  Open("wide.txt");
  shell::LoadChapterStart();
  for (int row = 1; row <= 24; ++row)
    ASSERT_EQ(support::RowText(row), std::string(79, static_cast<char>('A' + row % 26)) + " ")
        << "row " << row;
}

// Every line of the chapter as the window stores it, read once from the start.
std::vector<std::string> StoredLines(const std::string& name) {
  // A file variable of its own, so that reading the whole chapter does not move
  // shell::ChapterFile.
  platform::TextFile f;
  platform::AssignFile(f, name);
  platform::ResetFile(f);
  std::vector<std::string> lines;
  std::string line;
  // The end is tested before each read, so an empty chapter gives no lines and no extra empty line
  // is added after the last one.
  while (!platform::AtEof(f)) {
    platform::ReadLine(f, 255, line);
    lines.push_back(line.substr(0, 79));
  }
  platform::CloseFile(f);
  return lines;
}

class LongChapterWalk : public LineWindowTest, public ::testing::WithParamInterface<int> {};

// Walked to its end and shifted back to its start, the window holds at every
// step what rereading the chapter from its start gives.
TEST_P(LongChapterWalk, BackShiftsEqualRereading) {
  // The walk needs 133 forward shifts. A limit of 16384 has room for all their starts, while 5, 2
  // and 1 do not, so back shifts must also work where the wanted start was not kept.
  shell::SetLineAnchorLimit(GetParam());
  dir.Write("long.txt", support::MixedChapter(40000, 13));
  const std::vector<std::string> all = StoredLines("long.txt");
  ASSERT_EQ(all.size(), 40000u);
  Open("long.txt");
  shell::LoadChapterStart();
  while (LineWindow.moreAfter != 0) Forward();
  EXPECT_EQ(StateNow(), (WindowState{100, 40300, 1, 0, 76}));

  int backShifts = 0;
  while (LineWindow.moreBefore != 0) {
    Back();
    ++backShifts;
    // The window has 400 slots, so this many lines come before slot 1. The first back shift gives
    // 40000 - 400 = 39600, and the last gives 0, where moreBefore has to be 0 too.
    const std::int64_t before = LineWindow.fileLineAtEnd - 400;
    ASSERT_EQ(StateNow(), (WindowState{kOpen, before + 400, before > 0, 1, 324}));
    for (int i = 1; i <= 400; ++i)
      ASSERT_EQ(Slot(i), all[before + i - 1]) << "window after line " << before << ", slot " << i;
    ASSERT_EQ(NextFileLine(), before + 400 < 40000 ? all[before + 400] : "")
        << "window after line " << before;
  }
  EXPECT_EQ(backShifts, 133);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 400);

  // And forward again from the start, through the remembered starts.
  for (int shifts = 1; shifts <= 50; ++shifts) Forward();
  EXPECT_EQ(LineWindow.fileLineAtEnd, 15400);
  for (int i = 1; i <= 400; ++i) ASSERT_EQ(Slot(i), all[15000 + i - 1]) << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(AnchorLimits, LongChapterWalk, ::testing::Values(16384, 5, 2, 1));

TEST_F(LineWindowTest, ReloadForgetsTheRememberedStarts) {
  dir.WriteNumberedLines("chapter.txt", 2000);
  Open("chapter.txt");
  shell::LoadChapterStart();
  for (int i = 0; i < 4; ++i) Forward();
  // The chapter is rewritten with longer lines: old positions would be wrong.
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += "Longer line " + std::to_string(i) + "\r\n";
  dir.Write("chapter.txt", text);
  shell::LoadChapterStart();
  for (int i = 0; i < 4; ++i) Forward();
  Back();
  EXPECT_EQ(LineWindow.fileLineAtEnd, 1300);
  EXPECT_EQ(Slot(1), "Longer line 901");
  EXPECT_EQ(Slot(400), "Longer line 1300");
}

// Cut short or removed while the window stands after line 1500, then a back
// shift: where the chapter no longer holds the lines the shift would reread,
// the window is rebuilt as the walk from the start leaves it at the line that
// was in slot 24, or at the chapter's last line where that one is gone.
struct ShrunkCase {
  const char* name;
  // Unsigned, so the -1 for a removed file is the largest value of the type and has to be cast the
  // same way wherever it is compared.
  std::uintmax_t keepLines;  // lines left in the file; -1: the file is removed
  WindowState want;
  std::int64_t linesBeforeWindow;
};
void PrintTo(const ShrunkCase& c, std::ostream* os) {
  *os << c.name;
}

class ChapterShrunkWhileOpen : public LineWindowTest,
                               public ::testing::WithParamInterface<ShrunkCase> {};

TEST_P(ChapterShrunkWhileOpen, BackShiftRebuildsAtTheNearestLine) {
  OpenNumbered(2000);
  shell::LoadChapterStart();
  for (int i = 0; i < 5; ++i) Forward();
  ASSERT_EQ(LineWindow.fileLineAtEnd, 1900);
  const ShrunkCase& c = GetParam();
  if (c.keepLines == static_cast<std::uintmax_t>(-1)) {
    std::filesystem::remove("chapter.txt");
  } else {
    std::uintmax_t bytes = 0;
    // Each line counts its text and two bytes of line ending, so the cut falls exactly between two
    // lines and no partial line is left.
    for (std::uintmax_t i = 1; i <= c.keepLines; ++i)
      bytes += ("Line " + std::to_string(i)).size() + 2;
    std::filesystem::resize_file("chapter.txt", bytes);
  }
  const std::uint64_t rebuilds = shell::WindowRebuilds();

  Back();  // would reread lines 1201 to 1600
  EXPECT_EQ(StateNow(), c.want);
  // Exactly one more rebuild: the shift has to notice the change, and must not rebuild again while
  // repairing the window.
  EXPECT_EQ(shell::WindowRebuilds(), rebuilds + 1);
  ExpectSlotsHoldLines(c.linesBeforeWindow, c.want.last);
  Forward();  // the chapter's end is in the window: nothing to read
  EXPECT_EQ(LineWindow.last, c.want.last);
}

// Cut to 1,700 lines while the window stands after line 1900, what the file
// had buffered still holds lines 1901 to 2000: the shift reads them, meets
// the end, finds the chapter changed, and rebuilds the window at line 1700.
TEST_F(LineWindowTest, ForwardShiftThatMeetsTheEndOfACutChapterRebuilds) {
  OpenNumbered(2000);
  shell::LoadChapterStart();
  for (int i = 0; i < 5; ++i) Forward();
  std::uintmax_t bytes = 0;
  for (int i = 1; i <= 1700; ++i) bytes += ("Line " + std::to_string(i)).size() + 2;
  std::filesystem::resize_file("chapter.txt", bytes);
  const std::uint64_t rebuilds = shell::WindowRebuilds();
  Forward();  // from line 1876
  EXPECT_EQ(StateNow(), (WindowState{200, 1900, 1, 0, 200}));
  EXPECT_EQ(shell::WindowRebuilds(), rebuilds + 1);
  ExpectSlotsHoldLines(1500, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterShrunkWhileOpen,
    ::testing::Values(ShrunkCase{"ToNothing", 0, {0, 0, 0, 0, 0}, 0},
                      ShrunkCase{"InsideTheNewWindow", 1350, {150, 1600, 1, 0, 150}, 1200},
                      ShrunkCase{"BeforeTheNewWindow", 700, {100, 1000, 1, 0, 100}, 600},
                      ShrunkCase{"Removed", static_cast<std::uintmax_t>(-1), {0, 0, 0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- a load that takes long ---

// The fake host that notes row 25 each time the screen is shown.
class RowWatchingHost : public support::FakeHost {
 public:
  std::vector<std::pair<std::uint64_t, std::string>> shownRows;  // when, row 25
  // The base class goes first, so that ShownRow(25) reads the screen just given and not the one
  // before it.
  void Present(const platform::ScreenView& screen) override {
    FakeHost::Present(screen);
    shownRows.emplace_back(now, ShownRow(25));
  }
};

struct SlowLoadCase {
  const char* name;
  int linesBefore;  // short lines before the long one
  std::uint64_t longMiB;
};
void PrintTo(const SlowLoadCase& c, std::ostream* os) {
  *os << c.name;
}

// Has its own setup in place of support::HostTest, because these tests need a host that records
// row 25 with the time.
class SlowLoad : public ::testing::TestWithParam<SlowLoadCase> {
 protected:
  void SetUp() override {
    // The host is put in place first, so that the reset and the startup already run against it.
    platform::SetHost(&host);
    support::ResetProgramState();
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  }
  void TearDown() override {
    // The shell is reset while the host is still in place. The host is a member of this fixture
    // and is destroyed after TearDown, so the platform must let go of it before then.
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }
  RowWatchingHost host;
  support::TempDir dir;
};

// Reading is modelled at 1 MiB a millisecond, so the long line (a hole in a
// sparse file) takes tens of them: the loading line is shown once the load
// has been busy for 16 ms, whatever the chapter's length.
TEST_P(SlowLoad, ShowsTheLoadingLineAfterSixteenMilliseconds) {
  const SlowLoadCase& c = GetParam();
  std::string head;
  for (int i = 1; i <= c.linesBefore; ++i) head += "Line " + std::to_string(i) + "\r\n";
  dir.Write("slow.txt", head + "LONG");
  // The file grows by 48 MiB without another line ending, so "LONG" and the hole after it form one
  // last line. At 1 MiB a millisecond it takes about 48 ms to read.
  std::filesystem::resize_file(dir.path() / "slow.txt", head.size() + (c.longMiB << 20));
  platform::AssignFile(shell::ChapterFile, "slow.txt");
  platform::ResetFile(shell::ChapterFile);
  ASSERT_EQ(platform::IoResult(), 0);
  shell::FirstScreenPending = 1;
  host.ModelReadingTime(1 << 20);
  const std::uint64_t start = host.now;
  shell::LoadChapterStart();
  // Without a load of at least 32 ms, a loading line shown far too late could not be told from one
  // shown on time.
  ASSERT_GE(host.NowMs() - start, 2 * 16u) << "the load is not slow enough to tell";
  bool loadingShown = false;
  for (const auto& [at, row] : host.shownRows) {
    if (row != kLoadingRow) continue;
    loadingShown = true;
    // Only the first showing is timed. One millisecond is allowed beyond the 16, and a showing
    // before that passes as well, as when the early page brings the loading line with it.
    EXPECT_LE(at - start, 16u + 1) << "shown late";
    break;
  }
  EXPECT_TRUE(loadingShown) << "the load took " << host.NowMs() - start << " ms";
}

// The long line stands first, third, twenty-fourth and after 300 short ones. In the first three
// the early page cannot be complete before the slow read, so the loading line has to appear
// without it.
INSTANTIATE_TEST_SUITE_P(Chapters, SlowLoad,
                         ::testing::Values(SlowLoadCase{"ALongFirstLine", 0, 48},
                                           SlowLoadCase{"ThreeLinesTheLastLong", 2, 48},
                                           SlowLoadCase{"TheTwentyFourthLong", 23, 48},
                                           SlowLoadCase{"LongInsideTheWindow", 300, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
