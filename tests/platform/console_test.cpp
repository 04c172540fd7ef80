// The text console: window, clearing, cursor, colours, wrap and scroll, and
// the key queue, on the test host.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/program.h"

namespace support {
void PrintTo(const FakeHost::WaitRecord& w, std::ostream* os) {
  *os << (w.forInput ? "input wait " : "sleep ") << w.fromMs << "-" << w.toMs << " of "
      << w.limitMs;
}
}  // namespace support

namespace {

using namespace platform;
using support::AttrAt;
using support::CharAt;
using support::RowText;

class ConsoleTest : public support::HostTest {
 protected:
  // Covers the whole screen with `c` in attribute 0x07.
  void FillScreen(char c) {
    Window(1, 1, 80, 25);
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        ScreenMemory(kColorSegment)[((r - 1) * 80 + col - 1) * 2] = c;
  }
};

// --- the window ---

struct WindowCase {
  const char* name;
  int x1, y1, x2, y2;
  bool accepted;
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowTest : public ConsoleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTest, SetsOnlyValidWindows) {
  const WindowCase& c = GetParam();
  Window(2, 2, 70, 20);
  GotoXY(3, 4);
  Window(c.x1, c.y1, c.x2, c.y2);
  const TextWindow w = CurrentWindow();
  if (c.accepted) {
    EXPECT_EQ(w.left, c.x1);
    EXPECT_EQ(w.top, c.y1);
    EXPECT_EQ(w.right, c.x2);
    EXPECT_EQ(w.bottom, c.y2);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    WriteChar('W');
    EXPECT_EQ(CharAt(c.x1, c.y1), 'W');
  } else {
    EXPECT_EQ(w.left, 2);
    EXPECT_EQ(w.top, 2);
    EXPECT_EQ(w.right, 70);
    EXPECT_EQ(w.bottom, 20);
    EXPECT_EQ(WhereX(), 3);  // the cursor stays where it was
    EXPECT_EQ(WhereY(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowTest,
                         ::testing::Values(WindowCase{"WholeScreen", 1, 1, 80, 25, true},
                                           WindowCase{"Inner", 10, 5, 20, 8, true},
                                           WindowCase{"BottomRightPair", 79, 25, 80, 25, true},
                                           WindowCase{"PageRows", 1, 1, 80, 24, true},
                                           WindowCase{"LeftZero", 0, 1, 80, 25, false},
                                           WindowCase{"TopZero", 1, 0, 80, 25, false},
                                           WindowCase{"Negative", -5, 2, 10, 10, false},
                                           WindowCase{"PastTheRight", 1, 1, 81, 25, false},
                                           WindowCase{"PastTheBottom", 1, 1, 80, 26, false},
                                           WindowCase{"LeftPastRight", 20, 5, 10, 8, false},
                                           WindowCase{"TopPastBottom", 10, 8, 20, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ClearFillsOnlyTheWindow) {
  FillScreen('x');
  Window(10, 5, 20, 8);
  GotoXY(4, 3);
  TextColor(14);
  TextBackground(1);
  ClrScr();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(RowText(row, 10, 20), std::string(11, ' '));
    EXPECT_EQ(AttrAt(10, row), 0x1E);
    EXPECT_EQ(AttrAt(20, row), 0x1E);
    EXPECT_EQ(CharAt(9, row), 'x');
    EXPECT_EQ(CharAt(21, row), 'x');
  }
  EXPECT_EQ(RowText(4, 10, 20), std::string(11, 'x'));
  EXPECT_EQ(RowText(9, 10, 20), std::string(11, 'x'));
}

struct GotoCase {
  int x, y;
  bool moves;
};

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  // The window is 11 columns by 4 rows.
  const std::vector<GotoCase> cases = {{1, 1, true},   {11, 4, true},   {6, 2, true},
                                       {12, 1, false}, {1, 5, false},   {0, 1, false},
                                       {1, 0, false},  {-1, -1, false}, {80, 25, false}};
  for (const GotoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "GotoXY(" << c.x << ", " << c.y << ")");
    Window(10, 5, 20, 8);
    GotoXY(3, 2);
    GotoXY(c.x, c.y);
    EXPECT_EQ(WhereX(), c.moves ? c.x : 3);
    EXPECT_EQ(WhereY(), c.moves ? c.y : 2);
  }
}

TEST_F(ConsoleTest, ParkedCursorIsBelowTheScreen) {
  SetCursorPosition(25, 0);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 26);
  Window(1, 1, 80, 24);
  SetCursorPosition(25, 0);
  EXPECT_EQ(WhereY(), 26);
  SetCursorPosition(4, 9);  // row and column counted from 0
  EXPECT_EQ(WhereX(), 10);
  EXPECT_EQ(WhereY(), 5);
}

TEST_F(ConsoleTest, WritingWithTheCursorParkedStaysOnTheScreen) {
  SetCursorPosition(25, 0);
  Write("ok");
  EXPECT_EQ(RowText(25, 1, 2), "ok");
}

// --- colours ---

struct ColourCase {
  const char* name;
  std::vector<std::pair<char, int>> calls;  // 'f' TextColor, 'b' TextBackground
  std::uint8_t attr;
};

TEST_F(ConsoleTest, ColourRules) {
  const std::vector<ColourCase> cases = {
      {"StartAttribute", {}, 0x07},
      {"ForegroundAndBackground", {{'b', 1}, {'f', 14}}, 0x1E},
      {"BrightBackgroundShowsDark", {{'b', 9}, {'f', 15}}, 0x1F},
      {"Background15Is7", {{'b', 15}, {'f', 0}}, 0x70},
      {"ColourPlus128Blinks", {{'b', 1}, {'f', 14 + 128}}, 0x9E},
      {"SixteenBlinks", {{'b', 0}, {'f', 16 + 4}}, 0x84},
      {"TextColourKeepsTheBackground", {{'b', 3}, {'f', 5}}, 0x35},
      {"BackgroundKeepsColourAndBlink", {{'f', 14 + 128}, {'b', 2}}, 0xAE},
      {"PlainColourEndsTheBlink", {{'f', 128 + 1}, {'f', 2}}, 0x02},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextAttr(0x07);
    for (const auto& [which, value] : c.calls) {
      if (which == 'f')
        TextColor(value);
      else
        TextBackground(value);
    }
    EXPECT_EQ(TextAttr(), c.attr);
    GotoXY(1, 1);
    WriteChar('A');
    EXPECT_EQ(AttrAt(1, 1), c.attr);
  }
}

// --- wrap and scroll ---

TEST_F(ConsoleTest, WrapsAtTheWindowsRightEdge) {
  FillScreen('.');
  Window(10, 5, 14, 8);
  Write("abcdefg");
  EXPECT_EQ(RowText(5, 9, 15), ".abcde.");
  EXPECT_EQ(RowText(6, 9, 15), ".fg....");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(ConsoleTest, WritingTheBottomRightCellScrolls) {
  FillScreen('.');
  Window(10, 5, 14, 7);
  TextBackground(1);
  Write("11111222223333Z");
  EXPECT_EQ(RowText(4, 9, 15), ".......");
  EXPECT_EQ(RowText(5, 9, 15), ".22222.");
  EXPECT_EQ(RowText(6, 9, 15), ".3333Z.");
  EXPECT_EQ(RowText(7, 9, 15), ".     .");
  EXPECT_EQ(RowText(8, 9, 15), ".......");
  EXPECT_EQ(AttrAt(10, 7), 0x17);  // the new row in the current attribute
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(ConsoleTest, WritingTheScreensLastCellScrollsTheScreen) {
  GotoXY(1, 1);
  Write("top");
  GotoXY(80, 25);
  WriteChar('Z');
  EXPECT_EQ(RowText(1, 1, 3), "   ");
  EXPECT_EQ(CharAt(80, 24), 'Z');
  EXPECT_EQ(RowText(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, LineEndOnTheBottomRowScrolls) {
  FillScreen('.');
  Window(10, 5, 14, 7);
  ClrScr();
  Write("aa");
  WriteLn();
  Write("bb");
  WriteLn();
  EXPECT_EQ(RowText(5, 10, 14), "aa   ");  // no scroll above the bottom row
  EXPECT_EQ(WhereY(), 3);
  Write("cc");
  WriteLn();
  EXPECT_EQ(RowText(5, 9, 15), ".bb   .");
  EXPECT_EQ(RowText(6, 9, 15), ".cc   .");
  EXPECT_EQ(RowText(7, 9, 15), ".     .");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(ConsoleTest, EveryByteIsWrittenAsAGlyph) {
  Write(std::string("\r\n\a\x1B\0\x9B", 6));
  EXPECT_EQ(RowText(1, 1, 6), std::string("\r\n\a\x1B\0\x9B", 6));
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 1);
}

// --- keys and time ---

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  host.Extended(72);
  host.Key('a');
  host.Extended(81);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 81);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, KeyPressedNeverWaitsNorTakes) {
  EXPECT_FALSE(KeyPressed());
  host.KeyAt(500, 'x');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(host.now, 0u);
  host.now = 500;
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_FALSE(KeyPressed());
}

// KeyPressedWithin(100) from time 1000: what the script holds, the answer,
// the time it returns at and its waits.
struct TimedKeyCase {
  const char* name;
  void (*script)(support::FakeHost&);
  bool want;
  std::uint64_t wantNow;
  std::vector<support::FakeHost::WaitRecord> wantWaits;
};
void PrintTo(const TimedKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyPressedWithinTest : public ConsoleTest,
                             public ::testing::WithParamInterface<TimedKeyCase> {};

TEST_P(KeyPressedWithinTest, WaitsOnceUntilAKeyOrTheTime) {
  const TimedKeyCase& c = GetParam();
  host.now = 1000;
  c.script(host);
  Write("shown");
  EXPECT_EQ(KeyPressedWithin(100), c.want);
  EXPECT_EQ(host.now, c.wantNow);
  EXPECT_EQ(host.waits, c.wantWaits);
  EXPECT_EQ(host.ShownRow(1).substr(0, 5), "shown") << "the screen is shown before the wait";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPressedWithinTest,
    ::testing::Values(
        TimedKeyCase{"NoKey", [](support::FakeHost&) {}, false, 1100, {{1000, 1100, 100, true}}},
        TimedKeyCase{"KeyEndsTheWaitAtOnce",
                     [](support::FakeHost& h) { h.KeyAt(1030, 'x'); },
                     true,
                     1030,
                     {{1000, 1030, 100, true}}},
        TimedKeyCase{"KeyAlreadyWaiting", [](support::FakeHost& h) { h.Key('x'); }, true, 1000, {}},
        TimedKeyCase{"KeyAfterTheTime",
                     [](support::FakeHost& h) { h.KeyAt(1101, 'x'); },
                     false,
                     1100,
                     {{1000, 1100, 100, true}}},
        // The pointer ends the host's wait, not this one.
        TimedKeyCase{"PointerThenKey",
                     [](support::FakeHost& h) {
                       h.PointerBy(1020, 8, 0);
                       h.KeyAt(1050, 'x');
                     },
                     true,
                     1050,
                     {{1000, 1020, 100, true}, {1020, 1050, 80, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ReadKeyWaitsForTheNextKey) {
  host.KeyAt(300, 'k');
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(host.now, 300u);
  EXPECT_TRUE(support::RunUntilScriptEnds([] { ReadKey(); }));
}

TEST_F(ConsoleTest, DelayAndTone) {
  Delay(0);
  EXPECT_EQ(host.now, 0u);
  Sound(440);
  Delay(250);
  NoSound();
  EXPECT_EQ(host.now, 250u);
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0], (support::ToneRecord{440, 0, 250}));
}

// Long work calls BusyTick as it goes: its changes are shown once they have
// waited 16 ms, then every 16 ms; work done sooner shows nothing before it ends.
TEST_F(ConsoleTest, BusyTicksShowChangesThatHaveWaited16Ms) {
  PresentScreen();
  const int before = host.presents;
  host.now = 1000;  // long after the last screen shown
  Write("a");
  BusyTick();
  host.now += 15;
  BusyTick();
  EXPECT_EQ(host.presents, before) << "shown before the change had waited 16 ms";
  host.now += 1;
  BusyTick();
  EXPECT_EQ(host.presents, before + 1);
  BusyTick();  // nothing new
  Write("b");
  BusyTick();
  host.now += 16;
  BusyTick();
  EXPECT_EQ(host.presents, before + 2);
}

TEST_F(ConsoleTest, ScreenMemoryByMode) {
  EXPECT_EQ(ScreenMemory(kColorSegment), ScreenMemory(kMonoSegment));
  EXPECT_EQ(ScreenMemory(0xA000), nullptr);
}

}  // namespace

// --- work done while waiting for a key ---

// The steps of a piece of idle work: each is stamped with the host's time,
// and the work is over after `stepsLeft` of them.
struct IdleLog {
  std::vector<std::uint64_t> stepTimes;
  std::vector<int> presentsAtStep;
  int stepsLeft = 0;
  support::FakeHost* host = nullptr;
};
IdleLog idleLog;

bool LoggedStep() {
  idleLog.stepTimes.push_back(idleLog.host->now);
  idleLog.presentsAtStep.push_back(idleLog.host->presents);
  return --idleLog.stepsLeft > 0;
}

class IdleWorkTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    idleLog = IdleLog{};
    idleLog.host = &host;
  }
};

// The work starts 20 ms into a wait and runs step after step, the keys looked
// at between them, until it is done; the wait then goes on as before.
TEST_F(IdleWorkTest, RunsInAWaitAfterTheScreenHasBeenShownAWhile) {
  idleLog.stepsLeft = 3;
  SetIdleWork(&LoggedStep);
  host.KeyAt(500, 'k');
  const int presentsBefore = host.presents;
  Write("x");
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(idleLog.stepTimes, (std::vector<std::uint64_t>{20, 20, 20}));
  EXPECT_EQ(host.now, 500u);
  EXPECT_EQ(idleLog.presentsAtStep[0], presentsBefore + 1) << "the screen is shown first";
  EXPECT_EQ(host.presents, presentsBefore + 1);
  EXPECT_FALSE(RunIdleWork()) << "finished work is cleared";
}

TEST_F(IdleWorkTest, AKeyStopsItForTheTimeBeing) {
  idleLog.stepsLeft = 1000;
  SetIdleWork(&LoggedStep);
  host.KeyAt(5, 'a');  // before the work would start
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(idleLog.stepTimes.empty());
  host.Key('b');  // already waiting
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_TRUE(idleLog.stepTimes.empty());
  EXPECT_TRUE(KeyPressed() == false && idleLog.stepTimes.empty())
      << "a look at the keys does no work";
  EXPECT_TRUE(RunIdleWork());
  EXPECT_EQ(idleLog.stepTimes.size(), 1u);
  SetIdleWork(nullptr);
  EXPECT_FALSE(RunIdleWork());
  EXPECT_EQ(idleLog.stepTimes.size(), 1u);
}

namespace {

using platform::CellText;
using platform::kWideRest;
using platform::ScreenChar;

// "aΩb", the Ω with its stand-in, then a double-width character in two.
std::vector<ScreenChar> Chars() {
  std::vector<ScreenChar> chars(5);
  chars[0].byte = 'a';
  chars[1] = {0xFE, CellText{{0x03A9, 0, 0}, 0}};
  chars[2] = {0xFE, CellText{{0x4E2D, 0, 0}, 0}};
  chars[3] = {' ', CellText{{kWideRest, 0, 0}, 0}};
  chars[4].byte = 'b';
  return chars;
}

const CellText& TextAt(int column, int row) {
  return platform::ScreenPlane()[(row - 1) * 80 + column - 1];
}

// The text of the cells written, and its end where anything else is
// written over them: a code page 437 write, a clear, a scroll.
TEST_F(ConsoleTest, TextBesideTheCells) {
  Window(1, 1, 80, 25);
  GotoXY(10, 5);
  const std::vector<ScreenChar> chars = Chars();
  WriteChars(chars);
  EXPECT_EQ(RowText(5, 10, 14), "a\xFE\xFE b");
  EXPECT_TRUE(TextAt(10, 5).empty());
  EXPECT_EQ(TextAt(11, 5).c[0], 0x03A9u);
  EXPECT_EQ(TextAt(11, 5).byte, 0xFE) << "the byte it stands for";
  EXPECT_EQ(TextAt(12, 5).c[0], 0x4E2Du);
  EXPECT_TRUE(TextAt(13, 5).rest());
  EXPECT_EQ(WhereX(), 15);

  GotoXY(13, 5);  // over the second half: the first half goes too
  Write("x");
  EXPECT_TRUE(TextAt(12, 5).empty());
  EXPECT_TRUE(TextAt(13, 5).empty());
  EXPECT_EQ(TextAt(11, 5).c[0], 0x03A9u);

  GotoXY(10, 6);
  WriteChars(chars);
  GotoXY(12, 6);  // over the first half: the second goes too
  Write("y");
  EXPECT_TRUE(TextAt(13, 6).empty());

  Window(1, 5, 80, 6);  // a scroll moves the text up with its row
  GotoXY(1, 2);
  WriteLn();
  EXPECT_EQ(TextAt(11, 5).c[0], 0x03A9u);
  EXPECT_TRUE(TextAt(11, 6).empty());
  ClrScr();
  EXPECT_TRUE(TextAt(11, 5).empty());
}

// A double-width character that the window's edge would cut shows its
// stand-in alone, and the line goes on on the next row.
TEST_F(ConsoleTest, ADoubleWidthCharacterIsNeverCut) {
  Window(1, 1, 12, 25);
  GotoXY(10, 1);
  WriteChars(Chars());
  EXPECT_EQ(RowText(1, 10, 12), "a\xFE\xFE");
  EXPECT_TRUE(TextAt(12, 1).empty()) << "cut at the edge";
  EXPECT_EQ(TextAt(1, 2).byte, 0) << "its second half written nowhere";
  EXPECT_EQ(CharAt(1, 2), 'b');
}

}  // namespace
