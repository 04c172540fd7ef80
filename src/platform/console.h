// The emulated 80 x 25 text console: screen memory, the current window and
// text attribute, the cursor, keyboard, speaker and delay.
// Coordinates are 1-based: columns 1..80, rows 1..25. The window is always a
// valid rectangle on the screen; the cursor may lie outside it (parked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/screen_text.h"

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;
constexpr std::size_t kScreenBytes = kScreenCells * 2;  // 4000

constexpr std::uint16_t kColorSegment = 0xB800;
constexpr std::uint16_t kMonoSegment = 0xB000;

struct TextWindow {
  int left, top, right, bottom;  // screen columns and rows, inclusive
};

// Resets the console to its start state: whole-screen window, attribute 7,
// cursor at the top-left, screen blank, key queue empty.
void ConsoleStartup();

// Set window: ignored when invalid; on success the cursor goes to its top-left.
void Window(int x1, int y1, int x2, int y2);
TextWindow CurrentWindow();
// Fills the window with blanks in the current attribute; cursor to its top-left.
void ClrScr();
// Window-relative; ignored when the cell lies outside the window.
void GotoXY(int x, int y);
// Window-relative cursor position; may lie outside the window.
int WhereX();
int WhereY();

// Foreground = low four bits of c; c >= 16 also sets blink.
void TextColor(int c);
// Added to a foreground colour: the same colour, blinking.
constexpr int kBlink = 128;
// Background = low three bits of c.
void TextBackground(int c);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Writes at the cursor in the current attribute, every byte as its glyph;
// wraps at the window's right edge and scrolls the window at its bottom.
void Write(std::string_view text);
void WriteChar(char c);
void WriteLn();
// The same for characters that may carry text beyond their byte.
void WriteChars(std::span<const ScreenChar> chars);

// Whether the screen can show a character that code page 437 lacks.
bool ShowsCharacter(char32_t c);

// The plane of text beside the screen's cells, 80 x 25, row by row; and a
// copy of it for a saved screen (empty where no cell holds text) and the
// copy put back.
const CellText* ScreenPlane();
std::vector<CellText> SavePlane();
void RestorePlane(const std::vector<CellText>& saved);

// Keyboard: extended keys arrive as 0, then the scan code.
bool KeyPressed();
std::uint8_t ReadKey();
// Shows the screen and waits up to `ms` for a key, in one sleep that a key
// ends at once; whether one is waiting. Keys that come meanwhile come while
// the program waits.
bool KeyPressedWithin(int ms);

// Scan codes the old keyboard never sent: a wheel notch that comes while the
// keyboard is waited for, and a paste for an open edit line.
constexpr std::uint8_t kWheelUpScan = 0xF8;
constexpr std::uint8_t kWheelDownScan = 0xF9;
constexpr std::uint8_t kPasteScan = 0xFA;
// While an edit line is open a paste comes whole: its key (0, kPasteScan)
// is queued and its text is taken with TakePaste once the 0 has been read;
// a paste not taken then is dropped with its key. With no edit line open a
// paste is dropped as it comes. A character typed that the keyboard never
// had comes as its own key (0, kTypedCharScan, host.h), whatever is open;
// TakePaste gives its character once its 0 has been read.
void AcceptPaste(bool on);
bool TakePaste(std::u32string& text);

// Work done while ReadKey waits: a short step at a time, as long as no input
// is waiting and the step returns true (more to do). Null clears it. The
// steps start once a wait has lasted `afterMs` (the screen shown a while).
using IdleStep = bool (*)();
constexpr int kIdleAfterMs = 20;
void SetIdleWork(IdleStep step, int afterMs = kIdleAfterMs);
// One step of the idle work now; false when none is left.
bool RunIdleWork();

void Sound(int hz);
void NoSound();
void Delay(int ms);

// BIOS video service 2 on page 0, row and column counted from 0: moves the
// hardware cursor, which row 25 hides below the screen.
void SetCursorPosition(int row, int column);

// The video mode byte at 0040:0049 (7 = monochrome adapter).
std::uint8_t VideoModeByte();
void SetVideoModeByte(std::uint8_t mode);

// The 4000 bytes of text screen memory at a video segment (0xB800 or 0xB000).
// Any other segment gives nullptr.
std::uint8_t* ScreenMemory(std::uint16_t segment);

// Interrupt vector 0x33 and the byte at an address, enough for the pointer
// driver test: a null vector, or one pointing at an interrupt return (0xCF),
// means no driver.
struct FarPointer {
  std::uint16_t segment;
  std::uint16_t offset;
};
FarPointer GetInterruptVector(int number);
std::uint8_t PeekByte(FarPointer address);
constexpr std::uint8_t kInterruptReturn = 0xCF;  // the IRET instruction
// Calls the pointer driver (interrupt 0x33) with AX, BX, CX, DX.
void PointerInterrupt(std::uint16_t regs[4]);

// The screen cell (1-based) of the pointer's last button press; false when
// none was on the screen.
bool PointerPressCell(int& column, int& row);
// Tests: the driver as it stands, and a log of the service numbers called.
struct PointerDriver;
const PointerDriver& CurrentPointer();
void RecordPointerServices(std::vector<int>* log);

// Tests may force what vector 0x33 holds.
enum class PointerVector { FromHost, Null, InterruptReturn };
void SetPointerVector(PointerVector kind);

// Keys read from the host and not yet taken by ReadKey.
std::size_t QueuedKeys();

// Type-ahead. Keys and pointer events are taken in the order they came. A
// wait for input ends a piece of work, and so does every key taken from the
// queue; what comes while a wait is on is never type-ahead, and neither is
// what comes during work shorter than kTypeAheadMs (the time after which
// long work shows its progress). A drain drops only what came during work
// that lasted longer: a window shift, a search, a long cue, a program run.
// Nor does folio fall far behind: a key that has waited in the queue longer
// than kBacklogMs is dropped by a drain whenever it came.
constexpr int kTypeAheadMs = 16;
constexpr int kBacklogMs = 1000;

struct DroppedKeys {
  std::string bytes;  // the bytes dropped, in order; an extended key as 0 and its scan code
  bool tail = false;  // bytes begins with the scan code of a 0 taken before the drain
};
// The drain: input that has come is read, then the scan code behind a 0
// already taken is dropped whenever it came, and so are the backlog and what
// came during work that has lasted more than kTypeAheadMs by the host's
// clock: keys, and pointer events but a button's release (the driver must
// not hold a button that is up). Everything else stays, in order.
DroppedKeys DropTypeAhead();
// Only the scan code behind a 0 already taken, where it waits; true when it
// was dropped. For a reader that keeps every key typed.
bool DropKeyTail();

// Shows the screen on the host now if anything changed since it was last shown.
void PresentScreen();
// Cheap call for long work: shows changes once they have waited 16 ms since
// the first call that found them, and so at most every 16 ms.
void BusyTick();

}  // namespace platform
