// The chapter viewer on real chapter files: moving by line and page, start and
// end, the shifts under the page, the letter and control keys, the colour and
// sound keys, autoscroll and the ways out.
#include "shell/viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace support {
void PrintTo(const FakeHost::WaitRecord& w, std::ostream* os) {
  *os << (w.forInput ? "input wait " : "sleep ") << w.fromMs << "-" << w.toMs << " of "
      << w.limitMs;
}
}  // namespace support

namespace {

using shell::LineWindow;

constexpr std::string_view kStatusRow =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.      ";

// Scan codes of the extended keys, each pressed as 0 then the code.
constexpr char kUp[] = {0, 72};
constexpr char kDown[] = {0, 80};
constexpr char kPageUp[] = {0, 73};
constexpr char kPageDown[] = {0, 81};
constexpr char kHome[] = {0, 71};
constexpr char kEnd[] = {0, 79};
std::string Ext(const char (&key)[2]) {
  return std::string(key, 2);
}

constexpr std::uint64_t kFirstKeyMs = 10000;
constexpr std::uint64_t kKeyGapMs = 1000;
constexpr int kClickHz = 200;

class ViewerTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kit::KitStartup();
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
  }

  // Opens the chapter as the main menu does before it calls the viewer.
  void OpenNumbered(int lines) {
    dir.WriteNumberedLines("chapter.txt", lines);
    platform::AssignFile(shell::ChapterFile, "chapter.txt");
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    shell::FirstScreenPending = 1;
    kit::LastKey = kit::NoKeyMark;
  }

  // One press: these bytes arrive together, a second after the press before,
  // when the viewer is surely waiting again.
  void Press(std::string_view bytes) {
    host.KeysAt(nextKeyMs, bytes);
    nextKeyMs += kKeyGapMs;
  }
  void Press(std::string_view bytes, int times) {
    for (int i = 0; i < times; ++i) Press(bytes);
  }
  // Wheel notches (positive down) arriving together, a second after the
  // press before.
  void Wheel(int notches) {
    host.Wheel(nextKeyMs, notches);
    nextKeyMs += kKeyGapMs;
  }
  void PressAll(const std::vector<std::string>& presses) {
    for (const std::string& p : presses) Press(p);
  }

  // True when the viewer was still waiting for a key as the script ended,
  // false when the reader left it.
  static bool View() { return support::RunUntilScriptEnds(shell::ViewChapter); }

  // From the start of a 2000-line chapter, 16 Page Downs reach line 392, past
  // slot 375: the window shifts and the bottom line stands at slot 92.
  void PageIntoTheSecondWindow() { Press(Ext(kPageDown), 16); }

  std::vector<std::uint64_t> ClickTimesFrom(std::uint64_t fromMs) const {
    std::vector<std::uint64_t> at;
    for (const auto& t : host.tones)
      if (t.hz == kClickHz && t.startMs >= fromMs) at.push_back(t.startMs);
    return at;
  }

  support::TempDir dir;
  std::uint64_t nextKeyMs = kFirstKeyMs;
};

// Rows 1 to 24 show chapter lines first, first + 1, ...; `shown` of them,
// blank rows below; row 25 the status line.
void ExpectPage(std::int64_t first, int shown) {
  std::string picture;
  for (int row = 1; row <= 24; ++row)
    picture += (row <= shown ? "Line " + std::to_string(first + row - 1) : "") + '\n';
  const std::string_view status = kStatusRow.substr(0, kStatusRow.find_last_not_of(' ') + 1);
  EXPECT_PICTURE(support::ScreenPicture(), picture + std::string(status) + '\n');
}

// The page in the start-up colours, the status line under it.
constexpr const char* kPageAttrs = R"(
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
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

class TenLineChapter : public ViewerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TenLineChapter, MovementKeysChangeNothing) {
  OpenNumbered(10);
  Press(GetParam());
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 10);
  EXPECT_EQ(LineWindow.last, 10);
  ExpectPage(1, 10);
}

INSTANTIATE_TEST_SUITE_P(Keys, TenLineChapter,
                         ::testing::Values(Ext(kUp), Ext(kPageUp), Ext(kPageDown), Ext(kEnd),
                                           Ext(kDown), Ext(kHome)));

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

TEST_F(ViewerTest, FirstPageAfterTheLoadWithTheThreeNoteCue) {
  OpenNumbered(2000);
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 24);
  EXPECT_SCREEN(kFirstPage, kPageAttrs, support::kStartLegend);
  // The opening sweep while loading, then the three-note cue.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
  ASSERT_EQ(hz.size(), 63u);
  EXPECT_EQ(hz[59], 6000);
  EXPECT_EQ(std::vector<int>(hz.begin() + 60, hz.end()), (std::vector<int>{1000, 2000, 4000}));
}

TEST_F(ViewerTest, PageDownPastSlot375ShiftsUnderTheDrawnPage) {
  OpenNumbered(2000);
  Press(Ext(kPageDown), 15);  // 24 + 15 * 23 = 369
  Press(Ext(kDown));          // 370
  Press(Ext(kPageDown));      // 393, then the shift
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 93);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 700);
  EXPECT_EQ(LineWindow.slot(93).view(), "Line 393");
  ExpectPage(370, 24);
}

struct BackShiftCase {
  const char* name;
  std::vector<std::string> presses;  // after paging into the second window (slot 92)
  int wantCurrent;
  std::int64_t wantFileLineAtEnd;
};
void PrintTo(const BackShiftCase& c, std::ostream* os) {
  *os << c.name;
}

class UpIntoTheWindowBefore : public ViewerTest,
                              public ::testing::WithParamInterface<BackShiftCase> {};

TEST_P(UpIntoTheWindowBefore, ShiftsBackUnderThePage) {
  const BackShiftCase& c = GetParam();
  OpenNumbered(2000);
  PageIntoTheSecondWindow();
  PressAll(c.presses);
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, c.wantCurrent);
  EXPECT_EQ(LineWindow.fileLineAtEnd, c.wantFileLineAtEnd);
  const std::int64_t bottomLine = LineWindow.fileLineAtEnd - 400 + LineWindow.current;
  ExpectPage(bottomLine - 23, 24);
}

std::vector<std::string> Repeat(const std::string& press, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), press);
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 92 -> 69 -> 46 with Page Up, then up arrows.
const std::vector<std::string> kTo46 = Repeat(Ext(kPageUp), 2);

INSTANTIATE_TEST_SUITE_P(
    Moves, UpIntoTheWindowBefore,
    ::testing::Values(
        BackShiftCase{"UpAt25StaysInTheWindow", Then(kTo46, Repeat(Ext(kUp), 21)), 25, 700},
        BackShiftCase{"UpFrom25", Then(kTo46, Repeat(Ext(kUp), 22)), 324, 400},
        BackShiftCase{"PageUpFrom40", Then(kTo46, Then(Repeat(Ext(kUp), 6), {Ext(kPageUp)})), 324,
                      400},
        BackShiftCase{"PageUpFrom40ThenAgain",
                      Then(kTo46, Then(Repeat(Ext(kUp), 6), Repeat(Ext(kPageUp), 2))), 301, 400}),
    [](const auto& info) { return std::string(info.param.name); });

// Each wheel notch moves three lines, as three presses of an arrow key do,
// the window sliding on or back between them as it would for the keys.
struct WheelCase {
  const char* name;
  std::vector<std::string> first;  // keys pressed before
  std::vector<int> notches;        // bursts, each a second after the one before
  int wantCurrent;
  std::int64_t wantFileLineAtEnd;
};

class WheelInTheViewer : public ViewerTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelInTheViewer, MovesAsThreeArrowKeys) {
  const WheelCase& c = GetParam();
  OpenNumbered(2000);
  PressAll(c.first);
  for (int n : c.notches) Wheel(n);
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, c.wantCurrent);
  EXPECT_EQ(LineWindow.fileLineAtEnd, c.wantFileLineAtEnd);
  const std::int64_t bottomLine = LineWindow.fileLineAtEnd - 400 + LineWindow.current;
  ExpectPage(bottomLine - 23, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Notches, WheelInTheViewer,
    ::testing::Values(
        WheelCase{"OneDown", {}, {1}, 27, 400}, WheelCase{"ThreeDownTogether", {}, {3}, 33, 400},
        WheelCase{"ThreeDownApart", {}, {1, 1, 1}, 33, 400},
        WheelCase{"UpAtTheTopMovesNothing", {}, {-2}, 24, 400},
        // 369 + 7 lines passes slot 375: the window slides, then 5 more.
        WheelCase{"DownPastSlot375", Repeat(Ext(kPageDown), 15), {1, 1, 1, 1}, 81, 700},
        // 92 - 68 lines reaches slot 24: the window slides back, then 28 more.
        WheelCase{"UpIntoTheWindowBefore", Repeat(Ext(kPageDown), 16), {-8, -8, -8, -8}, 296, 400},
        WheelCase{"DownAtTheEnd", {Ext(kEnd)}, {2}, 200, 2200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, EndWalksToTheLastLineThroughTheShifts) {
  OpenNumbered(2000);
  Press(Ext(kEnd));
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 200);
  EXPECT_EQ(LineWindow.last, 200);
  EXPECT_EQ(LineWindow.moreAfter, 0);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 2200);
  ExpectPage(1977, 24);
}

TEST_F(ViewerTest, HomeRereadsTheStartWithoutTheOpeningSweep) {
  OpenNumbered(2000);
  Press(Ext(kEnd));
  Press(Ext(kHome));
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 24);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 400);
  EXPECT_EQ(LineWindow.moreBefore, 0);
  ExpectPage(1, 24);
  EXPECT_EQ(support::ToneFrequencies(host.tones).size(), 63u + 2u);  // two clicks after the cue
  EXPECT_EQ(ClickTimesFrom(kFirstKeyMs).size(), 2u);
}

constexpr const char* kEmptyPage = R"(
























     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";

TEST_F(ViewerTest, EmptyChapterShowsABlankPage) {
  OpenNumbered(0);
  PressAll({Ext(kDown), Ext(kPageDown), Ext(kEnd), Ext(kUp), "o", "9", "x"});
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 0);
  EXPECT_EQ(LineWindow.last, 0);
  EXPECT_SCREEN(kEmptyPage, kPageAttrs, support::kStartLegend);
}

TEST_F(ViewerTest, AutoscrollSpedUpByADigitAndStoppedByEscWithoutLeaving) {
  OpenNumbered(2000);
  Press("5");  // a step every 310 ms: at most 4 steps before the next key
  Press("9");  // a step every 30 ms
  Press("\x1b");
  EXPECT_TRUE(View());
  EXPECT_TRUE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(shell::AutoScrollDelay, 2);
  EXPECT_GE(LineWindow.current, 24 + 30);
  EXPECT_LE(LineWindow.current, 24 + 4 + 34);
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  ExpectPage(LineWindow.current - 23, 24);
}

class AutoscrollDigit : public ViewerTest,
                        public ::testing::WithParamInterface<std::pair<char, std::uint16_t>> {};

// Between two lines one wait of ten times the digit's delay and nothing else
// on the clock (no click with the sound off); the key that stops the
// autoscroll ends the third wait at its own time.
TEST_P(AutoscrollDigit, WaitsOnceAStepUntilTheKey) {
  const auto [digit, delay] = GetParam();
  kit::SoundOn = 0;
  OpenNumbered(2000);
  const std::uint64_t from = nextKeyMs;
  Press(std::string(1, digit));
  const std::uint64_t wait = 10u * delay;
  const std::uint64_t keyAt = from + 2 * wait + wait / 2;
  host.KeyAt(keyAt, 'x');
  EXPECT_TRUE(View());
  EXPECT_EQ(shell::AutoScrollDelay, delay);
  EXPECT_EQ(LineWindow.current, 24 + 3);
  std::vector<support::FakeHost::WaitRecord> waits;
  for (const auto& w : host.waits)
    if (w.fromMs >= from && w.fromMs < keyAt) waits.push_back(w);
  const int limit = static_cast<int>(wait);
  const std::vector<support::FakeHost::WaitRecord> want = {
      {from, from + wait, limit, true},
      {from + wait, from + 2 * wait, limit, true},
      {from + 2 * wait, keyAt, limit, true}};
  EXPECT_EQ(waits, want);
}

// A key that came while the step clicked is waiting when the wait begins:
// there is none.
TEST_P(AutoscrollDigit, AKeyThatCameDuringTheStepStopsItAtOnce) {
  const auto [digit, delay] = GetParam();
  OpenNumbered(2000);
  Press(std::string(1, digit));
  host.KeyAt(kFirstKeyMs + 15, 'x');  // the key's click, then the step's from 10 to 20 ms
  EXPECT_TRUE(View());
  EXPECT_EQ(shell::AutoScrollDelay, delay);
  EXPECT_EQ(LineWindow.current, 25);
  EXPECT_EQ(host.now, kFirstKeyMs + 20);
}

INSTANTIATE_TEST_SUITE_P(Digits, AutoscrollDigit,
                         ::testing::Values(std::pair{'1', 500}, std::pair{'2', 250},
                                           std::pair{'3', 120}, std::pair{'4', 60},
                                           std::pair{'5', 30}, std::pair{'6', 15},
                                           std::pair{'7', 8}, std::pair{'8', 4},
                                           std::pair{'9', 2}));

TEST_F(ViewerTest, SecondEscLeavesAfterAutoscroll) {
  OpenNumbered(2000);
  Press("3");
  Press("\x1b");
  Press("\x1b");
  EXPECT_FALSE(View());
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

TEST_F(ViewerTest, AutoscrollAtTheEndRedrawsTheLastPageWithAClickEachStep) {
  OpenNumbered(30);
  Press(Ext(kEnd));
  const std::uint64_t scrollFrom = nextKeyMs;
  Press("9");
  Press("\x1b");
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 30);
  ExpectPage(7, 24);
  // The key's own click, then one per 30 ms step (a 10 ms click, ten 2 ms waits).
  const std::vector<std::uint64_t> clicks = ClickTimesFrom(scrollFrom);
  ASSERT_GE(clicks.size(), 30u);
  for (std::size_t i = 2; i < clicks.size() - 1; ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], 30u);
}

TEST_F(ViewerTest, AutoscrollSlidesTheWindowOnUnderThePage) {
  OpenNumbered(2000);
  Press("9");                            // a step every 30 ms
  host.KeyAt(kFirstKeyMs + 12000, 'x');  // about 400 steps later: past slot 375
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.fileLineAtEnd, 700);
  EXPECT_EQ(LineWindow.moreBefore, 1);
  const std::int64_t bottom = LineWindow.fileLineAtEnd - 400 + LineWindow.current;
  EXPECT_GT(bottom, 375);
  ExpectPage(bottom - 23, 24);
}

TEST_F(ViewerTest, ExtendedKeyWithADigitsCodeStartsAutoscroll) {
  OpenNumbered(2000);
  Press(
      std::string("\0"
                  "5",
                  2));
  Press("x");
  EXPECT_TRUE(View());
  EXPECT_EQ(shell::AutoScrollDelay, 30);
  EXPECT_GT(LineWindow.current, 24);
}

TEST_F(ViewerTest, F1DuringAutoscrollStopsItWithoutTheHelpPage) {
  OpenNumbered(2000);
  Press("9");
  Press(std::string("\0;", 2));
  EXPECT_TRUE(View());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  EXPECT_NE(support::CharAt(1, 1), 201);
  ExpectPage(LineWindow.current - 23, 24);
}

struct LeaveCase {
  const char* name;
  std::vector<std::string> presses;
  std::size_t wantQueued;
  std::uint8_t wantLastKey;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

class LeavingTheViewer : public ViewerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheViewer, ClosesTheChapterWithTheFallingSweep) {
  const LeaveCase& c = GetParam();
  OpenNumbered(100);
  PressAll(c.presses);
  EXPECT_FALSE(View());
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(platform::IoResult(), 0);
  EXPECT_EQ(platform::QueuedKeys(), c.wantQueued);
  EXPECT_EQ(kit::LastKey, c.wantLastKey);
  ASSERT_FALSE(host.tones.empty());
  EXPECT_EQ(host.tones.back().hz, 100);  // the falling sweep ends low
  EXPECT_EQ(host.tones[host.tones.size() - 60].hz, 6000);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheViewer,
    ::testing::Values(LeaveCase{"QAtOnceKeysStillQueued", {"qab"}, 2, 'Q'},
                      LeaveCase{"UpperQ", {"Q"}, 0, 'Q'},
                      // Keys that came with the Esc stay for the main menu.
                      LeaveCase{"EscAfterThePassKeysOfItsReadKept",
                                {"\x1b"
                                 "ab"},
                                2,
                                kit::NoKeyMark},
                      LeaveCase{"CtrlKXInOneRead", {"\x0bx"}, 0, kit::NoKeyMark},
                      LeaveCase{"CtrlKX", {"\x0b", "x"}, 0, kit::NoKeyMark},
                      LeaveCase{"CtrlKUpperX", {"\x0b", "X"}, 0, kit::NoKeyMark},
                      LeaveCase{"CtrlKCtrlX", {"\x0b", "\x18"}, 0, kit::NoKeyMark}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  std::vector<std::string> presses;  // after paging into the second window (slot 92)
  int wantCurrent;
  std::int64_t wantFileLineAtEnd;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeysInTheSecondWindow : public ViewerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysInTheSecondWindow, MoveAsTheirCodesSay) {
  const KeyCase& c = GetParam();
  OpenNumbered(2000);
  PageIntoTheSecondWindow();
  PressAll(c.presses);
  EXPECT_TRUE(View());
  EXPECT_TRUE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(LineWindow.current, c.wantCurrent);
  EXPECT_EQ(LineWindow.fileLineAtEnd, c.wantFileLineAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysInTheSecondWindow,
    ::testing::Values(KeyCase{"DownArrow", {Ext(kDown)}, 93, 700}, KeyCase{"H", {"h"}, 91, 700},
                      KeyCase{"I", {"i"}, 69, 700}, KeyCase{"G", {"g"}, 24, 400},
                      KeyCase{"O", {"o"}, 200, 2200}, KeyCase{"UpperH", {"H"}, 91, 700},
                      // p prints (declined here) and never moves down; Ctrl-K p does.
                      KeyCase{"P", {"p", "n"}, 92, 700}, KeyCase{"CtrlKP", {"\x0b", "p"}, 93, 700},
                      KeyCase{"CtrlE", {"\x05"}, 91, 700}, KeyCase{"CtrlX", {"\x18"}, 93, 700},
                      KeyCase{"CtrlR", {"\x12"}, 69, 700},
                      KeyCase{"CtrlQR", {"\x11", "r"}, 24, 400},
                      KeyCase{"CtrlQCtrlR", {"\x11", "\x12"}, 24, 400},
                      KeyCase{"CtrlQC", {"\x11", "c"}, 200, 2200},
                      KeyCase{"CtrlQCtrlC", {"\x11", "\x03"}, 200, 2200},
                      // A second key that came with Ctrl-Q or Ctrl-K is theirs.
                      KeyCase{"CtrlQWithCInOneRead",
                              {"\x11"
                               "c",
                               Ext(kDown)},
                              200,
                              2200},
                      KeyCase{"CtrlKWithPInOneRead", {"\x0bp"}, 93, 700},
                      KeyCase{"CtrlKThenUpArrow", {"\x0b", Ext(kUp)}, 91, 700},
                      KeyCase{"OtherKey", {"x"}, 92, 700}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, PPrintsTheChapterAndRow25SaysSoUntilTheNextKey) {
  constexpr std::string_view kDone =
      "     Printing done: 3 lines went to the printer.                                ";
  OpenNumbered(3);
  PressAll({"p", "y"});
  EXPECT_TRUE(View());
  EXPECT_EQ(host.PrintedJobs(), std::vector<std::string>{"Line 1\r\nLine 2\r\nLine 3\r\n"});
  EXPECT_EQ(LineWindow.current, 3);
  EXPECT_EQ(support::RowText(25), kDone);

  OpenNumbered(30);
  PressAll({"p", "y", Ext(kDown)});
  EXPECT_TRUE(View());
  ASSERT_EQ(host.PrintedJobs().size(), 2u);
  ExpectPage(2, 24);  // the key acted, and the status line is back
}

class HelpKeys : public ViewerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HelpKeys, ShowTheHelpPage) {
  OpenNumbered(2000);
  Press(GetParam());
  EXPECT_TRUE(View());  // the help page waits for a key
  EXPECT_EQ(support::CharAt(1, 1), 201);
  EXPECT_EQ(support::CharAt(80, 24), 188);
  EXPECT_EQ(LineWindow.current, 24);
}

// An extended key whose scan code is 74 acts like J.
INSTANTIATE_TEST_SUITE_P(Keys, HelpKeys,
                         ::testing::Values("j", "J", std::string("\0;", 2), std::string("\0J", 2)));

class SearchKeys : public ViewerTest,
                   public ::testing::WithParamInterface<std::vector<std::string>> {};

// The phrase box over the page, which the search left blank.
constexpr const char* kSearchBox = R"(









               ╔═══════════════════════════════════════════════╗
               ║           What are you looking for?           ║
               ║                                               ║
               ╚═══════════════════════════════════════════════╝











     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kSearchBoxAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
...............fffffffffffffffffffffffffffffffffffffffffffffffff................
...............ftttttttttttttttttttttttttttttttttttttttttttttttfs...............
...............ftttttttttttttttttttttttttttttttttttttttttttttttfs...............
...............fffffffffffffffffffffffffffffffffffffffffffffffffs...............
................sssssssssssssssssssssssssssssssssssssssssssssssss...............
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
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

TEST_P(SearchKeys, AskForThePhrase) {
  OpenNumbered(2000);
  PageIntoTheSecondWindow();
  PressAll(GetParam());
  EXPECT_TRUE(View());  // the phrase box waits for typing
  EXPECT_SCREEN(kSearchBox, kSearchBoxAttrs, support::kStartLegend);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 400);  // the search reloads from the start
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchKeys,
                         ::testing::Values(std::vector<std::string>{"s"},
                                           std::vector<std::string>{"\x11", "f"},
                                           std::vector<std::string>{"\x11", "F"},
                                           std::vector<std::string>{"\x11", "\x06"}));

// Keys typed while the End walk shifts the window: the last byte stays for
// the rest of the pass.
struct TypedDuringEndCase {
  const char* name;
  char typed;
  bool wantLeft;
  std::uint16_t wantDelay;
};
void PrintTo(const TypedDuringEndCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyTypedDuringTheEndWalk : public ViewerTest,
                                 public ::testing::WithParamInterface<TypedDuringEndCase> {};

TEST_P(KeyTypedDuringTheEndWalk, ActsInTheSamePass) {
  const TypedDuringEndCase& c = GetParam();
  OpenNumbered(2000);
  Press(Ext(kEnd) + c.typed);
  Press("x");  // stops an autoscroll
  EXPECT_EQ(View(), !c.wantLeft);
  EXPECT_EQ(LineWindow.current, 200);
  EXPECT_EQ(shell::AutoScrollDelay, c.wantDelay);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTypedDuringTheEndWalk,
                         ::testing::Values(TypedDuringEndCase{"Esc", '\x1b', true, 0},
                                           TypedDuringEndCase{"Digit", '9', false, 2},
                                           TypedDuringEndCase{"Letter", 'x', false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
  const char* name;
  char scan;
  std::int16_t kit::ColorSchemeRecord::*color;
  std::int16_t from;
  std::int16_t want;
  int column, row;  // a cell drawn in the new colours
  std::uint8_t wantAttr;
};
void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorKeys : public ViewerTest, public ::testing::WithParamInterface<ColorCase> {};

// The colours at start: text 15 on 1, status line 0 on 15 (shown on 7).
TEST_P(ColorKeys, StepAndWrapTheColour) {
  const ColorCase& c = GetParam();
  OpenNumbered(2000);
  kit::ColorScheme.*c.color = c.from;
  // One line down first, so the pass draws no loading or status line itself.
  Press(Ext(kDown));
  Press(std::string{'\0', c.scan});
  EXPECT_TRUE(View());
  EXPECT_EQ(kit::ColorScheme.*c.color, c.want);
  EXPECT_EQ(support::AttrAt(c.column, c.row), c.wantAttr);
  EXPECT_EQ(support::AttrAt(80, c.row), c.wantAttr);
  EXPECT_EQ(LineWindow.current, 25);
}

using CS = kit::ColorSchemeRecord;
INSTANTIATE_TEST_SUITE_P(
    Keys, ColorKeys,
    ::testing::Values(ColorCase{"F10From15", 68, &CS::barFg, 15, 0, 1, 25, 0x70},
                      ColorCase{"F9From0", 67, &CS::barFg, 0, 15, 1, 25, 0x7F},
                      ColorCase{"F8From15", 66, &CS::barBg, 15, 0, 1, 25, 0x00},
                      ColorCase{"F7From0", 65, &CS::barBg, 0, 15, 1, 25, 0x70},
                      ColorCase{"F7From9", 65, &CS::barBg, 9, 8, 1, 25, 0x00},
                      ColorCase{"LeftFrom0", 75, &CS::textBg, 0, 15, 1, 1, 0x7F},
                      ColorCase{"F3From0", 61, &CS::textBg, 0, 15, 1, 1, 0x7F},
                      ColorCase{"RightFrom15", 77, &CS::textBg, 15, 0, 1, 1, 0x0F},
                      ColorCase{"F4From3", 62, &CS::textBg, 3, 4, 1, 24, 0x4F},
                      ColorCase{"F5From0", 63, &CS::textFg, 0, 15, 1, 1, 0x1F},
                      ColorCase{"F6From15", 64, &CS::textFg, 15, 0, 1, 1, 0x10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, TTogglesTheSoundCues) {
  OpenNumbered(100);
  PressAll({"t", "x", "T", "x"});
  EXPECT_TRUE(View());
  EXPECT_EQ(kit::SoundOn, 1);
  // t clicks before it switches the cues off; T switches them on after its
  // own silent click.
  EXPECT_EQ(ClickTimesFrom(kFirstKeyMs),
            (std::vector<std::uint64_t>{kFirstKeyMs, kFirstKeyMs + 3 * kKeyGapMs}));
}

TEST_F(ViewerTest, ChapterShorterThanAPageShowsFromTheTop) {
  OpenNumbered(23);
  PressAll({Ext(kDown), Ext(kUp), Ext(kPageUp)});
  EXPECT_TRUE(View());
  EXPECT_EQ(LineWindow.current, 23);
  ExpectPage(1, 23);
  EXPECT_EQ(shell::FirstScreenPending, 1);  // too short for the early page
}

}  // namespace
