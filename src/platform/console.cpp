// The text console over the 4000-byte screen buffer: window, attribute,
// cursor, wrap and scroll, the key queue, speaker and delay. The same code
// serves the real terminal and the test host; the host only presents.
#include "platform/console.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/host.h"

namespace platform {
namespace {

struct ConsoleState {
  std::uint8_t cells[kScreenBytes];
  TextWindow window{1, 1, kScreenColumns, kScreenRows};
  std::uint8_t attr = 0x07;
  int column = 1;  // absolute, 1-based; may lie outside the window
  int row = 1;
  std::deque<std::uint8_t> keys;
  std::uint8_t videoMode = 3;
  PointerVector vector = PointerVector::FromHost;
  bool dirty = true;
  int shownColumn = -1, shownRow = -1;
  bool busy = false;            // a BusyTick found changes not shown yet
  std::uint64_t busySince = 0;  // and when it first did
  IdleStep idle = nullptr;      // work for the waits, while there is some
  int idleAfterMs = kIdleAfterMs;
};

// One console for the program. A namespace-scope object rather than a
// function-local one: S() is called for every character written, and needs
// no check that it was made.
ConsoleState console;

ConsoleState& S() {
  return console;
}

constexpr FarPointer kDriverEntry{0xC800, 0x0010};
constexpr std::uint8_t kDriverFirstByte = 0x55;
constexpr std::uint8_t kInterruptReturn = 0xCF;

std::uint8_t* Cell(int column, int row) {
  return S().cells + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

bool InsideWindow(int column, int row) {
  const TextWindow& w = S().window;
  return column >= w.left && column <= w.right && row >= w.top && row <= w.bottom;
}

void FillRow(int row, int from, int to, std::uint8_t attr) {
  for (int c = from; c <= to; ++c) {
    std::uint8_t* cell = Cell(c, row);
    cell[0] = ' ';
    cell[1] = attr;
  }
}

// Moves the window's rows up by one and blanks its bottom row.
void ScrollWindowUp() {
  const TextWindow& w = S().window;
  const std::size_t bytes = static_cast<std::size_t>(w.right - w.left + 1) * 2;
  for (int r = w.top; r < w.bottom; ++r) std::memmove(Cell(w.left, r), Cell(w.left, r + 1), bytes);
  FillRow(w.bottom, w.left, w.right, S().attr);
}

void NextRow() {
  ConsoleState& s = S();
  s.column = s.window.left;
  if (s.row >= s.window.bottom) {
    s.row = s.window.bottom;
    ScrollWindowUp();
  } else {
    ++s.row;
  }
}

// A write with the cursor outside the window (parked, or left behind by a
// window change) starts from the nearest cell inside it.
void BringCursorIntoWindow() {
  ConsoleState& s = S();
  s.column = std::clamp(s.column, s.window.left, s.window.right);
  s.row = std::clamp(s.row, s.window.top, s.window.bottom);
}

// Writes as many characters as fit on the cursor's row of the window, from
// the cursor on; the row is left, wrapping or scrolling, when it is filled.
std::size_t PutRun(std::string_view text) {
  ConsoleState& s = S();
  const std::size_t n =
      std::min(text.size(), static_cast<std::size_t>(s.window.right - s.column + 1));
  std::uint8_t* cell = Cell(s.column, s.row);
  for (std::size_t i = 0; i < n; ++i) {
    cell[2 * i] = static_cast<std::uint8_t>(text[i]);
    cell[2 * i + 1] = s.attr;
  }
  s.column += static_cast<int>(n);
  if (s.column > s.window.right) NextRow();
  return n;
}

}  // namespace

void ConsoleStartup() {
  ConsoleState& s = S();
  for (int r = 1; r <= kScreenRows; ++r) FillRow(r, 1, kScreenColumns, 0x07);
  s.window = {1, 1, kScreenColumns, kScreenRows};
  s.attr = 0x07;
  s.column = s.row = 1;
  s.keys.clear();
  s.videoMode = 3;
  s.vector = PointerVector::FromHost;
  s.dirty = true;
  s.busy = false;
  s.idle = nullptr;
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  ConsoleState& s = S();
  s.window = {x1, y1, x2, y2};
  s.column = x1;
  s.row = y1;
}

TextWindow CurrentWindow() {
  return S().window;
}

void ClrScr() {
  ConsoleState& s = S();
  for (int r = s.window.top; r <= s.window.bottom; ++r)
    FillRow(r, s.window.left, s.window.right, s.attr);
  s.column = s.window.left;
  s.row = s.window.top;
  s.dirty = true;
}

void GotoXY(int x, int y) {
  ConsoleState& s = S();
  const int column = s.window.left + x - 1;
  const int row = s.window.top + y - 1;
  if (x < 1 || y < 1 || !InsideWindow(column, row)) return;
  s.column = column;
  s.row = row;
}

int WhereX() {
  return S().column - S().window.left + 1;
}
int WhereY() {
  return S().row - S().window.top + 1;
}

void TextColor(int c) {
  const int low = c & 0xFF;
  const std::uint8_t blink = low >= 16 ? 0x80 : 0;
  S().attr = static_cast<std::uint8_t>((S().attr & 0x70) | (low & 0x0F) | blink);
}

void TextBackground(int c) {
  S().attr = static_cast<std::uint8_t>((S().attr & 0x8F) | ((c & 0x07) << 4));
}

std::uint8_t TextAttr() {
  return S().attr;
}
void SetTextAttr(std::uint8_t attr) {
  S().attr = attr;
}

void Write(std::string_view text) {
  if (text.empty()) return;
  BringCursorIntoWindow();
  while (!text.empty()) text.remove_prefix(PutRun(text));
  S().dirty = true;
}

void WriteChar(char c) {
  Write(std::string_view(&c, 1));
}

void WriteLn() {
  BringCursorIntoWindow();
  NextRow();
  S().dirty = true;
}

// A look at the keys never waits, so it shows the screen only as busy work
// does; every wait shows it at once.
bool KeyPressed() {
  ConsoleState& s = S();
  if (!s.keys.empty()) return true;
  BusyTick();
  CurrentHost().PollInput(s.keys, 0);
  return !s.keys.empty();
}

// While there is idle work the wait only looks for input between its steps.
// The steps start once the screen has been shown for a while: the terminal,
// woken by what was written, may wait for the processor they would hold.
std::uint8_t ReadKey() {
  ConsoleState& s = S();
  bool settled = false;
  while (s.keys.empty()) {
    PresentScreen();
    if (s.idle == nullptr) {
      CurrentHost().PollInput(s.keys, -1);
      continue;
    }
    CurrentHost().PollInput(s.keys, settled ? 0 : s.idleAfterMs);
    settled = true;
    if (s.keys.empty()) RunIdleWork();
  }
  const std::uint8_t key = s.keys.front();
  s.keys.pop_front();
  return key;
}

std::size_t QueuedKeys() {
  return S().keys.size();
}

void SetIdleWork(IdleStep step, int afterMs) {
  S().idle = step;
  S().idleAfterMs = afterMs;
}

bool RunIdleWork() {
  ConsoleState& s = S();
  if (s.idle != nullptr && !s.idle()) s.idle = nullptr;
  return s.idle != nullptr;
}

void Sound(int hz) {
  CurrentHost().ToneOn(hz);
}
void NoSound() {
  CurrentHost().ToneOff();
}

void Delay(int ms) {
  if (ms <= 0) return;
  PresentScreen();
  CurrentHost().SleepMs(ms);
}

void SetCursorPosition(int row, int column) {
  S().row = row + 1;
  S().column = column + 1;
}

std::uint8_t VideoModeByte() {
  return S().videoMode;
}
void SetVideoModeByte(std::uint8_t mode) {
  S().videoMode = mode;
}

std::uint8_t* ScreenMemory(std::uint16_t segment) {
  if (segment != kColorSegment && segment != kMonoSegment) return nullptr;
  S().dirty = true;  // whoever asks for the memory may write to it
  return S().cells;
}

FarPointer GetInterruptVector(int number) {
  if (number != 0x33) return {0, 0};
  switch (S().vector) {
    case PointerVector::Null:
      return {0, 0};
    case PointerVector::InterruptReturn:
      return kDriverEntry;
    case PointerVector::FromHost:
      break;
  }
  return CurrentHost().PointerDriverPresent() ? kDriverEntry : FarPointer{0, 0};
}

std::uint8_t PeekByte(FarPointer address) {
  if (address.segment == kDriverEntry.segment && address.offset == kDriverEntry.offset) {
    return S().vector == PointerVector::InterruptReturn ? kInterruptReturn : kDriverFirstByte;
  }
  return 0;
}

// Only a reading of the pointer's state may wait for input, so only it brings
// the terminal up to date first.
void PointerInterrupt(std::uint16_t regs[4]) {
  if (regs[0] == 3) PresentScreen();
  CurrentHost().PointerService(regs);
}

void SetPointerVector(PointerVector kind) {
  S().vector = kind;
}

void PresentScreen() {
  ConsoleState& s = S();
  s.busy = false;
  if (!s.dirty && s.column == s.shownColumn && s.row == s.shownRow) return;
  Host& host = CurrentHost();
  host.Present(ScreenView{s.cells, s.column - 1, s.row - 1});
  s.dirty = false;
  s.shownColumn = s.column;
  s.shownRow = s.row;
}

// The changes are shown once they have waited 16 ms, so that work quicker
// than that shows only its end, and longer work its progress.
void BusyTick() {
  ConsoleState& s = S();
  if (!s.dirty || !HostInstalled()) return;
  const std::uint64_t now = CurrentHost().NowMs();
  if (!s.busy) {
    s.busy = true;
    s.busySince = now;
  } else if (now - s.busySince >= 16) {
    PresentScreen();
  }
}

}  // namespace platform
