// The chapter viewer: the page on rows 1 to 24, the key loop, the colour and
// sound keys, and autoscroll. Letters and scan codes share byte values, so the
// order of the tests in a pass decides what a code means.
#include "shell/viewer.h"

#include <array>
#include <cstdint>

#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "shell/print_chapter.h"
#include "shell/print_help.h"
#include "shell/search.h"
#include "shell/state.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

constexpr std::int16_t kPageStep = 23;
constexpr int kWheelLines = 3;

// Movement codes: each is the scan code of a key and also an upper-cased letter.
constexpr std::uint8_t kCodeHome = 71;      // G
constexpr std::uint8_t kCodeUp = 72;        // H
constexpr std::uint8_t kCodePageUp = 73;    // I
constexpr std::uint8_t kCodeHelp = 74;      // J
constexpr std::uint8_t kCodeEnd = 79;       // O
constexpr std::uint8_t kCodeDown = 80;      // P
constexpr std::uint8_t kCodePageDown = 81;  // Q
constexpr std::uint8_t kCodePrint = 'P';
constexpr std::uint8_t kCodeSearch = 'S';
constexpr std::uint8_t kCodeQuit = 'Q';
constexpr std::uint8_t kCodeSound = 'T';
constexpr std::uint8_t kScanF1 = 59;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlE = 5;
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlK = 11;
constexpr std::uint8_t kCtrlQ = 17;
constexpr std::uint8_t kCtrlR = 18;
constexpr std::uint8_t kCtrlX = 24;

// Milliseconds of one of the ten waits between two autoscroll steps, by digit.
constexpr std::array<std::uint16_t, 9> kAutoScrollDelays = {500, 250, 120, 60, 30, 15, 8, 4, 2};

bool IsScrollDigit(std::uint8_t key) {
  return key >= '1' && key <= '9';
}

std::uint8_t ReadKeyUpper() {
  return kit::UpCase(platform::ReadKey());
}

std::int16_t WrappedColor(std::int16_t c) {
  if (c > 15) return 0;
  if (c < 0) return 15;
  return c;
}

// The file's I/O result is read and dropped, so it cannot reach the next open.
void CloseChapter() {
  CloseLineWindow();
  platform::CloseFile(ChapterFile);
  platform::IoResult();
}

void ShiftForwardShowingLoad() {
  ShowLoadingLine();
  ShiftWindowForward();
  ShowStatusLine();
}

// The colour keys by scan code. The two status-line colours wrap and are
// shown at once; the page colours wrap later in the pass.
struct ColorKey {
  std::uint8_t scan;
  std::int16_t kit::ColorSchemeRecord::*color;
  int by;
  bool statusLine;
};
constexpr std::array<ColorKey, 10> kColorKeys = {{
    {75, &kit::ColorSchemeRecord::textBg, -1, false},  // left arrow
    {61, &kit::ColorSchemeRecord::textBg, -1, false},  // F3
    {77, &kit::ColorSchemeRecord::textBg, +1, false},  // right arrow
    {62, &kit::ColorSchemeRecord::textBg, +1, false},  // F4
    {63, &kit::ColorSchemeRecord::textFg, -1, false},  // F5
    {64, &kit::ColorSchemeRecord::textFg, +1, false},  // F6
    {65, &kit::ColorSchemeRecord::barBg, -1, true},    // F7
    {66, &kit::ColorSchemeRecord::barBg, +1, true},    // F8
    {67, &kit::ColorSchemeRecord::barFg, -1, true},    // F9
    {68, &kit::ColorSchemeRecord::barFg, +1, true},    // F10
}};

// The second byte of an extended key: help and the colour keys.
void ActOnExtendedKey() {
  kit::LastKey = platform::ReadKey();
  if (kit::LastKey == kScanF1) ShowHelp();
  for (const ColorKey& k : kColorKeys) {
    if (k.scan != kit::LastKey) continue;
    std::int16_t& color = kit::ColorScheme.*k.color;
    color = static_cast<std::int16_t>(color + k.by);
    if (!k.statusLine) continue;
    color = WrappedColor(color);
    ShowStatusLine();
  }
}

// Ctrl-K and Ctrl-Q take a second key: one that came with them is theirs,
// one typed during long work before it is thrown away.
void ActOnControlPairs() {
  if (kit::LastKey == kCtrlK) {
    kit::DrainKeys();
    kit::LastKey = ReadKeyUpper();
    if (kit::LastKey == kCtrlX || kit::LastKey == 'X') kit::LastKey = kit::kEsc;
  }
  if (kit::LastKey == kCtrlQ) {
    kit::DrainKeys();
    kit::LastKey = ReadKeyUpper();
    if (kit::LastKey == kCtrlR || kit::LastKey == 'R') kit::LastKey = kCodeHome;
    if (kit::LastKey == kCtrlC || kit::LastKey == 'C') kit::LastKey = kCodeEnd;
    if (kit::LastKey == kCtrlF || kit::LastKey == 'F') SearchChapter();
  }
}

void MoveOnKey() {
  LineWindowRecord& w = LineWindow;
  const std::uint8_t key = kit::LastKey;
  if (key == kCodeUp && w.current > kPageRows) --w.current;
  if (key == kCodeDown && w.current < w.last) ++w.current;
  if (key == kCodePageDown)
    w.current =
        w.current + kPageStep <= w.last ? static_cast<std::int16_t>(w.current + kPageStep) : w.last;
  if (key == kCodePageUp)
    w.current = w.current > kPageRows + kPageStep ? static_cast<std::int16_t>(w.current - kPageStep)
                                                  : kPageRows;
  if (key == kCodeHome) {
    LoadChapterStart();
    w.current = kPageRows;
  }
  if (key == kCodeEnd) WalkToEnd(&DrawPage);
}

// The window slides on past slot 375 and back at slot 24 or below (also at
// the top of the chapter, where nothing lies before the window). A shift
// that found the chapter changed and rebuilt the window moved the page.
void ShiftWhereNeeded() {
  const std::uint64_t rebuilds = WindowRebuilds();
  if (LineWindow.current > kShiftAbove) ShiftForwardShowingLoad();
  if (LineWindow.current <= kPageRows) {
    ShowLoadingLine();
    ShiftWindowBack();
    ShowStatusLine();
  }
  if (WindowRebuilds() != rebuilds) DrawPage();
}

// A wheel notch moves as three presses of an arrow key do, the window
// shifting after each as it would.
void MoveOnWheel() {
  const std::uint8_t notch = kit::LastKey;
  if (notch != platform::kWheelDownScan && notch != platform::kWheelUpScan) return;
  for (int i = 0; i < kWheelLines; ++i) {
    kit::LastKey = notch == platform::kWheelDownScan ? kCodeDown : kCodeUp;
    MoveOnKey();
    ShiftWhereNeeded();
  }
  kit::LastKey = notch;
}

// Print, search, quit, the sound switch and the control keys that stand for
// other codes. Returns false when the viewer is to be left at once.
bool ActOnLetters() {
  if (kit::LastKey == kCodePrint) {
    PrintChapter();
    kit::LastKey = kit::NoKeyMark;
  }
  if (kit::LastKey == kCodeSearch) SearchChapter();
  if (kit::LastKey == kCodeQuit) return false;
  if (kit::LastKey == kCodeSound) kit::SoundOn = kit::SoundOn != 0 ? 0 : 1;
  if (kit::LastKey == kCtrlE) kit::LastKey = kCodeUp;
  if (kit::LastKey == kCtrlX) kit::LastKey = kCodeDown;
  if (kit::LastKey == kCtrlR) kit::LastKey = kCodePageUp;
  return true;
}

// One pass of the key loop; false when Q leaves at once.
bool ViewerPass() {
  kit::DrainKeys();
  if (!StatusNotice.empty()) ShowBarLine(StatusNotice);
  kit::LastKey = ReadKeyUpper();
  SettleEndWalk();  // the window as End leaves it, before the key acts
  if (!StatusNotice.empty()) {
    StatusNotice.clear();
    ShowStatusLine();
  }
  FollowChangedChapter();  // the key acts on the chapter as it is now
  kit::ClickSound();
  if (!ActOnLetters()) return false;
  ActOnControlPairs();
  if (kit::LastKey == 0) ActOnExtendedKey();
  kit::ColorSchemeRecord& c = kit::ColorScheme;
  c.textFg = WrappedColor(c.textFg);
  c.textBg = WrappedColor(c.textBg);
  platform::TextColor(c.textFg);
  platform::TextBackground(c.textBg);
  MoveOnKey();
  MoveOnWheel();
  if (IsScrollDigit(kit::LastKey)) AutoScroll();
  if (kit::LastKey == kCodeHelp) ShowHelp();
  DrawPage();
  ShiftWhereNeeded();
  return true;
}

}  // namespace

void ViewChapter() {
  LoadChapterStart();
  ShowStatusLine();
  LineWindow.current = LineWindow.last > kPageRows - 1 ? kPageRows : LineWindow.last;
  ViewerLoop();
  kit::CloseSound();
}

// Esc is acted on only here, after a whole pass; Q leaves from inside a pass
// with typed keys still queued.
void ViewerLoop() {
  kit::FoundSound();
  if (LineWindow.last >= kPageRows) LineWindow.current = kPageRows;
  DrawPage();
  while (kit::LastKey != kit::kEsc) {
    if (!ViewerPass()) {
      CloseChapter();
      return;
    }
  }
  kit::DrainKeys();
  CloseChapter();
}

void DrawPage() {
  LineWindowRecord& w = LineWindow;
  platform::ClrScr();
  if (w.current > w.last) w.current = w.last;
  const int first = w.current >= kPageRows ? w.current - kPageStep : 1;
  for (int i = first; i < w.current; ++i) {
    WriteSlot(i);
    platform::WriteLn();
  }
  // No line end after the bottom line, so the window never scrolls; an empty
  // chapter (current 0) leaves the page blank.
  if (w.current >= 1) WriteSlot(w.current);
  kit::ParkCursor();
}

void AutoScroll() {
  while (IsScrollDigit(kit::LastKey)) {
    AutoScrollDelay = kAutoScrollDelays[kit::LastKey - '1'];
    AutoScrollRun();
  }
  kit::LastKey = kit::NoKeyMark;
}

// The ten waits of `AutoScrollDelay` between two lines are one wait, which a
// key ends at once: one wake-up a step.
void AutoScrollRun() {
  bool keyWaiting = platform::KeyPressed();
  while (!keyWaiting) {
    FollowChangedChapter();
    ++LineWindow.current;
    if (LineWindow.current > kShiftAbove) ShiftForwardShowingLoad();
    kit::ClickSound();
    DrawPage();
    keyWaiting = platform::KeyPressedWithin(10 * AutoScrollDelay);
  }
  kit::LastKey = ReadKeyUpper();
  if (kit::LastKey == 0) kit::LastKey = ReadKeyUpper();
}

}  // namespace shell
