// The text console over the 4000-byte screen buffer: window, attribute,
// cursor, wrap and scroll, the key queue, speaker and delay. The same code
// serves the real terminal and the test host; the host only presents.
#include "platform/console.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/host.h"
#include "platform/pointer.h"
#include "platform/text/screen_text.h"

namespace platform {
namespace {

// How a queued byte came: in a wait or during work that ended within
// kTypeAheadMs (kept), during the work in hand, or during longer work.
enum class Arrival : std::uint8_t { Kept, DuringWork, DuringLongWork };

// What the console knows of each byte of the key queue.
struct QueuedByte {
  Arrival came;
  std::uint64_t at;   // the host's time when it was read
  char32_t text = 0;  // the character of a typed character's key, beside its scan code
};

struct ConsoleState {
  std::uint8_t cells[kScreenBytes];
  CellText plane[kScreenCells];  // the text beside the cells
  int planeCells = 0;            // cells of the plane that hold text
  TextWindow window{1, 1, kScreenColumns, kScreenRows};
  std::uint8_t attr = 0x07;
  int column = 1;  // absolute, 1-based; may lie outside the window
  int row = 1;
  Input input;  // its keys are the key queue
  PointerDriver pointer;
  std::vector<int>* pointerLog = nullptr;
  bool acceptPaste = false;
  bool pasteWaiting = false;
  std::u32string paste;                   // for the open edit line
  int pasteMark = -1;                     // where in the key queue the paste's key ends
  std::deque<QueuedByte> queued;          // one for each byte of the key queue
  std::size_t workKeys = 0;               // DuringWork bytes, the last ones of the queue
  std::size_t longWorkKeys = 0;           // DuringLongWork bytes
  std::vector<PointerEvent> workPointer;  // came during the work in hand, not yet applied
  std::uint64_t workSince = 0;            // a wait ended, or a key was taken, then
  bool tailWaiting = false;               // the queue begins with the scan code of a 0 taken
  bool waiting = false;                   // ReadKey's wait is on, its idle work included
  std::uint64_t keyArrivals = 0;          // keys that have come, all told
  std::uint64_t arrivalsAtReading = 0;    // at the last reading of the pointer
  bool returnedForKeys = false;           // the last reading returned at once for waiting keys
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

std::uint8_t* Cell(int column, int row) {
  return S().cells + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

int CellIndex(int column, int row) {
  return (row - 1) * kScreenColumns + (column - 1);
}

void SetText(int index, const CellText& text) {
  ConsoleState& s = S();
  s.planeCells += (text.empty() ? 0 : 1) - (s.plane[index].empty() ? 0 : 1);
  s.plane[index] = text;
}

// The text of cells `first` to `last` of a row goes; so does the other half
// of a double-width character that they cut in two.
void ClearText(int first, int last) {
  ConsoleState& s = S();
  if (s.planeCells == 0) return;
  const int row = first / kScreenColumns;
  if (s.plane[first].rest() && first % kScreenColumns > 0) SetText(first - 1, {});
  if (last + 1 < (row + 1) * kScreenColumns && s.plane[last + 1].rest()) SetText(last + 1, {});
  for (int i = first; i <= last; ++i) {
    if (!s.plane[i].empty()) SetText(i, {});
  }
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
  ClearText(CellIndex(from, row), CellIndex(to, row));
}

// Moves the window's rows up by one and blanks its bottom row.
void ScrollWindowUp() {
  ConsoleState& s = S();
  const TextWindow& w = s.window;
  const int columns = w.right - w.left + 1;
  const std::size_t bytes = static_cast<std::size_t>(columns) * 2;
  for (int r = w.top; r < w.bottom; ++r) {
    std::memmove(Cell(w.left, r), Cell(w.left, r + 1), bytes);
    if (s.planeCells == 0) continue;
    ClearText(CellIndex(w.left, r), CellIndex(w.right, r));
    for (int c = 0; c < columns; ++c) {
      const CellText& text = s.plane[CellIndex(w.left + c, r + 1)];
      if (!text.empty()) SetText(CellIndex(w.left + c, r), text);
    }
  }
  FillRow(w.bottom, w.left, w.right, s.attr);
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
  if (n > 0) ClearText(CellIndex(s.column, s.row), CellIndex(s.column + int(n) - 1, s.row));
  s.column += static_cast<int>(n);
  if (s.column > s.window.right) NextRow();
  return n;
}

// The same for characters with text. A double-width character that would
// be cut by the window's edge shows its stand-in alone.
std::size_t PutCharsRun(std::span<const ScreenChar> chars) {
  ConsoleState& s = S();
  const std::size_t room = static_cast<std::size_t>(s.window.right - s.column + 1);
  std::size_t n = std::min(chars.size(), room);
  std::uint8_t* cell = Cell(s.column, s.row);
  const int first = CellIndex(s.column, s.row);
  ClearText(first, first + static_cast<int>(n) - 1);
  for (std::size_t i = 0; i < n; ++i) {
    cell[2 * i] = chars[i].byte;
    cell[2 * i + 1] = s.attr;
    const bool cut = i + 1 == n && i + 1 < chars.size() && chars[i + 1].text.rest();
    const bool orphan = chars[i].text.rest() && i == 0;
    if (chars[i].text.empty() || cut || orphan) continue;
    CellText text = chars[i].text;
    text.byte = chars[i].byte;
    SetText(first + static_cast<int>(i), text);
  }
  if (n < chars.size() && n > 0 && chars[n].text.rest()) ++n;  // the cut half goes with it
  s.column += static_cast<int>(std::min(n, room));
  if (s.column > s.window.right) NextRow();
  return n;
}

}  // namespace

void ConsoleStartup() {
  ConsoleState& s = S();
  for (CellText& t : s.plane) t = {};
  s.planeCells = 0;
  for (int r = 1; r <= kScreenRows; ++r) FillRow(r, 1, kScreenColumns, 0x07);
  s.window = {1, 1, kScreenColumns, kScreenRows};
  s.attr = 0x07;
  s.column = s.row = 1;
  s.input = Input{};
  s.pointer = PointerDriver{};
  s.acceptPaste = s.pasteWaiting = false;
  s.paste.clear();
  s.pasteMark = -1;
  s.queued.clear();
  s.workKeys = s.longWorkKeys = 0;
  s.workPointer.clear();
  s.workSince = HostInstalled() ? CurrentHost().NowMs() : 0;
  s.tailWaiting = s.waiting = false;
  s.keyArrivals = s.arrivalsAtReading = 0;
  s.returnedForKeys = false;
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

void WriteChars(std::span<const ScreenChar> chars) {
  if (chars.empty()) return;
  BringCursorIntoWindow();
  while (!chars.empty()) chars = chars.subspan(PutCharsRun(chars));
  S().dirty = true;
}

bool ShowsCharacter(char32_t c) {
  return CurrentHost().ShowsCharacter(c);
}

const CellText* ScreenPlane() {
  return S().plane;
}

std::vector<CellText> SavePlane() {
  ConsoleState& s = S();
  if (s.planeCells == 0) return {};
  return std::vector<CellText>(s.plane, s.plane + kScreenCells);
}

void RestorePlane(const std::vector<CellText>& saved) {
  ConsoleState& s = S();
  for (int i = 0; i < kScreenCells; ++i) SetText(i, saved.empty() ? CellText{} : saved[i]);
  s.dirty = true;
}

void WriteChar(char c) {
  Write(std::string_view(&c, 1));
}

void WriteLn() {
  BringCursorIntoWindow();
  NextRow();
  S().dirty = true;
}

namespace {

std::uint64_t HostNow() {
  return HostInstalled() ? CurrentHost().NowMs() : 0;
}

bool WorkIsLong() {
  return HostNow() - S().workSince > static_cast<std::uint64_t>(kTypeAheadMs);
}

// The pointer events of the work in hand go to the driver; after long work
// only the releases do. True when any went.
bool SettleWorkPointer(bool longWork) {
  ConsoleState& s = S();
  bool applied = false;
  for (const PointerEvent& e : s.workPointer) {
    if (longWork && e.kind != PointerEvent::Kind::Release) continue;
    ApplyPointerEvent(s.pointer, e);
    applied = true;
  }
  s.workPointer.clear();
  return applied;
}

// The work in hand is over (a wait begins, or a key is taken): what came
// during it is kept, or marked as type-ahead where the work was long. True
// when pointer events of it went to the driver.
bool EndWork() {
  ConsoleState& s = S();
  const bool longWork = WorkIsLong();
  const Arrival now = longWork ? Arrival::DuringLongWork : Arrival::Kept;
  for (std::size_t i = s.queued.size() - s.workKeys; i < s.queued.size(); ++i)
    s.queued[i].came = now;
  if (longWork) s.longWorkKeys += s.workKeys;
  s.workKeys = 0;
  const bool applied = SettleWorkPointer(longWork);
  s.workSince = HostNow();
  return applied;
}

// What the host read goes to the key queue and the pointer driver (during
// work, the pointer's events wait to be judged); a paste goes to an open
// edit line, and is dropped where none is open.
void TakeInput(bool inWait) {
  ConsoleState& s = S();
  for (const PointerEvent& e : s.input.pointer) {
    if (inWait) ApplyPointerEvent(s.pointer, e);
    if (!inWait) s.workPointer.push_back(e);
  }
  s.input.pointer.clear();
  if (!s.input.pasted) return;
  if (s.acceptPaste) {
    s.paste += s.input.paste;
    if (!s.pasteWaiting) {
      s.input.keys.push_back(0);
      s.input.keys.push_back(kPasteScan);
      s.pasteMark = static_cast<int>(s.input.keys.size()) - 1;
    }
    s.pasteWaiting = true;
  }
  s.input.paste.clear();
  s.input.pasted = false;
}

// The characters of the typed-character keys read from `from` on go beside
// their scan codes, in order.
void AttachTypedText(std::size_t from) {
  ConsoleState& s = S();
  std::size_t next = 0;
  for (std::size_t i = from; i + 1 < s.input.keys.size() && next < s.input.typed.size(); ++i) {
    if (s.input.keys[i] != 0) continue;
    if (s.input.keys[i + 1] == kTypedCharScan) s.queued[i + 1].text = s.input.typed[next++];
    ++i;
  }
  s.input.typed.clear();
}

// What the host has read, marked as come in a wait or during the work in
// hand; the end of a wait begins the next piece of work.
void TakeFromHost(int timeoutMs, bool inWait) {
  ConsoleState& s = S();
  if (inWait && (s.workKeys > 0 || !s.workPointer.empty())) EndWork();
  const std::size_t before = s.input.keys.size();
  CurrentHost().PollInput(s.input, timeoutMs);
  TakeInput(inWait);
  const std::size_t added = s.input.keys.size() - std::min(before, s.input.keys.size());
  s.keyArrivals += added;
  const std::uint64_t now = HostNow();
  s.queued.insert(s.queued.end(), added, {inWait ? Arrival::Kept : Arrival::DuringWork, now});
  if (!inWait) s.workKeys += added;
  if (inWait) s.workSince = now;
  AttachTypedText(s.queued.size() - added);
}

// A wait for input of at most timeoutMs (negative: no limit). What came
// during the work before it is looked for first: that is the work's, and
// ends the wait before it begins (a host's wait returns at once with input
// that is already there). True when the wait was made.
bool WaitForInput(int timeoutMs) {
  ConsoleState& s = S();
  if (!s.waiting) {
    const std::size_t keys = s.input.keys.size();
    TakeFromHost(0, false);
    if (s.input.keys.size() != keys || EndWork()) return false;
  }
  TakeFromHost(timeoutMs, true);
  return true;
}

// A look at the input (timeoutMs 0), or a wait for it.
void Poll(int timeoutMs) {
  if (timeoutMs == 0) {
    TakeFromHost(0, S().waiting);
  } else {
    WaitForInput(timeoutMs);
  }
}

// The queue's first byte; a paste not taken when its key was read goes with
// the key.
std::uint8_t PopKey() {
  ConsoleState& s = S();
  const std::uint8_t key = s.input.keys.front();
  s.input.keys.pop_front();
  const Arrival came = s.queued.front().came;
  s.queued.pop_front();
  if (came == Arrival::DuringWork) --s.workKeys;
  if (came == Arrival::DuringLongWork) --s.longWorkKeys;
  if (s.pasteMark == 0 && s.pasteWaiting) {
    s.paste.clear();
    s.pasteWaiting = false;
  }
  if (s.pasteMark >= 0) --s.pasteMark;
  return key;
}

// A key taken, not the scan code of one taken before, ends the work in hand:
// the work that follows is the key's own.
std::uint8_t TakeKey() {
  ConsoleState& s = S();
  const bool tail = s.tailWaiting;
  if (!tail) EndWork();
  const std::uint8_t key = PopKey();
  s.tailWaiting = !tail && key == 0 && !s.input.keys.empty();
  s.returnedForKeys = false;
  return key;
}

bool DropTail(std::string& bytes) {
  ConsoleState& s = S();
  if (!s.tailWaiting) return false;
  s.tailWaiting = false;
  bytes.push_back(static_cast<char>(PopKey()));
  s.returnedForKeys = false;
  return true;
}

// Keys are in the order they came, so those that have waited longer than
// kBacklogMs are the first ones.
void DropBacklog(std::string& bytes) {
  ConsoleState& s = S();
  const std::uint64_t now = HostNow();
  while (!s.queued.empty() && now - s.queued.front().at > static_cast<std::uint64_t>(kBacklogMs))
    bytes.push_back(static_cast<char>(PopKey()));
}

// Drops the keys of long work that is over, and those of the work in hand
// where `workInHand`; the rest keep their order. The search for the first
// one runs from the end, past the keys kept after it only.
void RemoveTypeAhead(bool workInHand, std::string& bytes) {
  ConsoleState& s = S();
  auto dropped = [&](Arrival a) {
    return a == Arrival::DuringLongWork || (workInHand && a == Arrival::DuringWork);
  };
  std::size_t from = s.queued.size();
  for (std::size_t left = s.longWorkKeys + (workInHand ? s.workKeys : 0); left > 0;)
    if (dropped(s.queued[--from].came)) --left;
  std::size_t kept = from;
  int pasteMark = s.pasteMark;
  for (std::size_t i = from; i < s.queued.size(); ++i) {
    const bool drop = dropped(s.queued[i].came);
    const int at = static_cast<int>(i);
    if (drop && at == s.pasteMark) pasteMark = -1;  // the paste's key, and its text with it
    if (drop && at < s.pasteMark && pasteMark >= 0) --pasteMark;
    if (drop) {
      bytes.push_back(static_cast<char>(s.input.keys[i]));
      continue;
    }
    s.input.keys[kept] = s.input.keys[i];
    s.queued[kept++] = s.queued[i];
  }
  s.input.keys.resize(kept);
  s.queued.resize(kept);
  if (pasteMark < 0 && s.pasteMark >= 0) {
    s.paste.clear();
    s.pasteWaiting = false;
  }
  s.pasteMark = pasteMark;
  s.longWorkKeys = 0;
  if (workInHand) s.workKeys = 0;
}

// A wheel notch that comes while the keyboard is waited for is a key of its
// own (0, then its scan code).
bool TakeWheelNotch() {
  ConsoleState& s = S();
  if (s.pointer.pendingNotches == 0) return false;
  const bool down = s.pointer.pendingNotches > 0;
  s.pointer.pendingNotches += down ? -1 : 1;
  s.input.keys.push_back(0);
  s.input.keys.push_back(down ? kWheelDownScan : kWheelUpScan);
  s.queued.insert(s.queued.end(), 2, {Arrival::Kept, HostNow()});
  return true;
}

// Whether a reading of the pointer has something to show: a change of the
// pointer's, or keys the caller has not looked at since a reading returned
// for them.
bool ReadingHasNews() {
  ConsoleState& s = S();
  const bool keysNew =
      !s.input.keys.empty() && (!s.returnedForKeys || s.keyArrivals != s.arrivalsAtReading);
  const bool moved = PointerHasNews(s.pointer);
  s.returnedForKeys = !moved && keysNew;
  return moved || keysNew;
}

// ReadKey's wait is on while this lives.
struct WaitingOn {
  WaitingOn() = default;
  WaitingOn(const WaitingOn&) = delete;
  WaitingOn& operator=(const WaitingOn&) = delete;
  ~WaitingOn() { S().waiting = false; }
};

}  // namespace

// A look at the keys never waits, so it shows the screen only as busy work
// does; every wait shows it at once.
bool KeyPressed() {
  ConsoleState& s = S();
  if (!s.input.keys.empty()) return true;
  BusyTick();
  Poll(0);
  return !s.input.keys.empty();
}

// Pointer input ends the host's wait too; the wait goes on to its end.
bool KeyPressedWithin(int ms) {
  ConsoleState& s = S();
  PresentScreen();
  if (!s.input.keys.empty()) return true;
  Host& host = CurrentHost();
  std::uint64_t now = host.NowMs();
  const std::uint64_t end = now + static_cast<std::uint64_t>(std::max(ms, 0));
  do {
    Poll(static_cast<int>(end - now));
    now = host.NowMs();
  } while (s.input.keys.empty() && now < end);
  return !s.input.keys.empty();
}

// While there is idle work the wait only looks for input between its steps.
// The steps start once the screen has been shown for a while: the terminal,
// woken by what was written, may wait for the processor they would hold.
// Input read between the steps, or by them, has come in the wait.
std::uint8_t ReadKey() {
  ConsoleState& s = S();
  const WaitingOn waitingOn;
  while (s.input.keys.empty() && !TakeWheelNotch()) {
    PresentScreen();
    const bool idle = s.idle != nullptr;
    if (WaitForInput(!idle ? -1 : s.waiting ? 0 : s.idleAfterMs)) s.waiting = true;
    if (idle && s.waiting && s.input.keys.empty() && s.pointer.pendingNotches == 0) RunIdleWork();
  }
  s.waiting = false;
  return TakeKey();
}

DroppedKeys DropTypeAhead() {
  ConsoleState& s = S();
  BusyTick();
  Poll(0);
  DroppedKeys dropped;
  dropped.tail = DropTail(dropped.bytes);
  DropBacklog(dropped.bytes);
  const bool longWork = WorkIsLong();
  if (!s.workPointer.empty()) SettleWorkPointer(longWork);
  if (s.longWorkKeys > 0 || (longWork && s.workKeys > 0)) RemoveTypeAhead(longWork, dropped.bytes);
  s.returnedForKeys = false;
  return dropped;
}

bool DropKeyTail() {
  std::string bytes;
  return DropTail(bytes);
}

void AcceptPaste(bool on) {
  ConsoleState& s = S();
  s.acceptPaste = on;
  if (!on) {
    s.paste.clear();
    s.pasteWaiting = false;
  }
}

bool TakePaste(std::u32string& text) {
  ConsoleState& s = S();
  if (s.tailWaiting && s.queued.front().text != 0) {
    text.assign(1, s.queued.front().text);
    s.queued.front().text = 0;
    return true;
  }
  if (!s.pasteWaiting) return false;
  text = std::move(s.paste);
  s.paste.clear();
  s.pasteWaiting = false;
  return true;
}

std::size_t QueuedKeys() {
  return S().input.keys.size();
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

// A reading of the pointer's state with nothing new waits for input, so a
// caller that polls it sleeps. Keys waiting let one reading return at once,
// so that the caller can see them; one that does not look then waits again
// until something new comes; a caller that takes a key or drains has looked
// again. Only such a reading may wait, so only it brings the terminal up to
// date first. Pointer events that came during work are the driver's before
// it acts, or dropped after long work.
void PointerInterrupt(std::uint16_t regs[4]) {
  ConsoleState& s = S();
  if (s.pointerLog != nullptr) s.pointerLog->push_back(regs[0]);
  if (!s.workPointer.empty()) SettleWorkPointer(WorkIsLong());
  if (regs[0] == 3) {
    PresentScreen();
    if (!ReadingHasNews()) Poll(-1);
    s.arrivalsAtReading = s.keyArrivals;
  }
  PointerDriverCall(s.pointer, regs);
}

const PointerDriver& CurrentPointer() {
  return S().pointer;
}

bool PointerPressCell(int& column, int& row) {
  const PointerDriver& p = S().pointer;
  if (p.pressColumn < 0 || p.pressRow < 0) return false;
  column = p.pressColumn + 1;
  row = p.pressRow + 1;
  return true;
}

void RecordPointerServices(std::vector<int>* log) {
  S().pointerLog = log;
}

void SetPointerVector(PointerVector kind) {
  S().vector = kind;
}

void PresentScreen() {
  ConsoleState& s = S();
  s.busy = false;
  if (!s.dirty && s.column == s.shownColumn && s.row == s.shownRow) return;
  Host& host = CurrentHost();
  host.Present(ScreenView{s.cells, s.column - 1, s.row - 1, s.planeCells > 0 ? s.plane : nullptr});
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
