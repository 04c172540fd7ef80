// The seam between the program and the machine it runs on.
// Everything the old hardware did (showing screen memory, the keyboard, the
// pointer driver, the speaker, the printer, running programs, ending the
// process) goes through one Host. TerminalHost is the real one; tests use a
// FakeHost with a virtual clock and scripted input.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/screen_text.h"

namespace platform {

// What the console hands the host to show: the 4000-byte cell buffer, the
// hardware cursor (absolute, 0-based; outside 80 x 25 means hidden) and the
// plane of text beside the cells (null while no cell holds text; a cell's
// text stands only while the cell holds the byte the text records).
struct ScreenView {
  const std::uint8_t* cells;  // 80 x 25 (character, attribute) pairs, row by row
  int cursorColumn;           // 0-based
  int cursorRow;              // 0-based
  const CellText* plane = nullptr;
};

// One thing the pointer did, as the host learnt it.
struct PointerEvent {
  enum class Kind { Motion, Place, Press, Release, WheelUp, WheelDown };
  Kind kind = Kind::Motion;
  int dx = 0, dy = 0;         // Motion: the distance moved in driver units; Place: the position
  int button = 0;             // Press, Release: 0 left, 1 middle, 2 right; -1 any (a release)
  int column = -1, row = -1;  // the screen cell (0-based) it happened on; -1 not on it
};

// What the host has read and not yet handed on: keyboard bytes (extended
// keys as 0, scan code), pointer events and pasted text. A character typed
// that the keyboard never had is a key of its own in its place among the
// others, (0, kTypedCharScan), its character in `typed`, one for each such
// key in order.
constexpr std::uint8_t kTypedCharScan = 0xFB;
struct Input {
  std::deque<std::uint8_t> keys;
  std::u32string typed;
  std::vector<PointerEvent> pointer;
  std::u32string paste;
  bool pasted = false;  // a paste came (perhaps an empty one)
};

// How a printer job stands after a call: still going (call again), done, or
// failed and ended.
enum class PrinterStatus { Going, Done, Failed };

class Host {
 public:
  virtual ~Host() = default;

  // Shows the screen buffer. Called whenever the program waits, and at most
  // every 16 ms while it is busy.
  virtual void Present(const ScreenView& screen) = 0;

  // Waits at most timeoutMs (negative: without limit) for input and appends
  // what it reads to `input`. Returns at once when input is already pending;
  // a timeout of 0 never waits.
  virtual void PollInput(Input& input, int timeoutMs) = 0;

  // A monotonic millisecond clock and a sleep on it.
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;

  // The speaker: a tone of `hz` until ToneOff.
  virtual void ToneOn(int hz) = 0;
  virtual void ToneOff() = 0;

  // Whether the host can read a pointer at all.
  virtual bool PointerDriverPresent() = 0;

  // Whether the screen can show a character that code page 437 lacks: any
  // printable one on a UTF-8 terminal, else what its character set has.
  virtual bool ShowsCharacter(char32_t c) = 0;

  // The printer: one job at a time, which is printed only once it has been
  // ended; a job cancelled, failed or still open when the program ends never
  // is. No call waits longer than waitMs, so the caller can read keys between
  // calls. Begin starts a job (false, with a reason, when none can start).
  // Write hands over the front of `bytes`, as much as the printer takes
  // within waitMs, and drops it from the view: Done once the view is empty.
  // End, after the last byte, gives the job to the printer: Going until the
  // printer has taken it. Failed, with a reason, ends the job unprinted.
  // Cancel ends an open job unprinted. Held is what Write has taken that the
  // printer itself has not yet (a spooler's pipe holds it meanwhile).
  virtual bool PrinterBegin(std::string& reason) = 0;
  virtual PrinterStatus PrinterWrite(std::string_view& bytes, int waitMs, std::string& reason) = 0;
  virtual PrinterStatus PrinterEnd(int waitMs, std::string& reason) = 0;
  virtual void PrinterCancel() = 0;
  virtual std::uint64_t PrinterHeld() = 0;

  // Runs argv[0], a program file (not looked for along PATH), with the other
  // strings as its arguments, no shell between; the terminal is handed over
  // meanwhile. With `output`, what the program writes to its standard output
  // and error is kept there instead of reaching the terminal. Returns 0 when
  // the program was started.
  virtual int RunProgram(const std::vector<std::string>& argv, std::string* output) = 0;

  // Restores the machine (terminal, devices) and ends the process. The fake
  // throws instead so that a test can go on.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// The host in force. Set once at start-up (or by a test) before anything else.
Host& CurrentHost();
void SetHost(Host* host);
// Whether one is set: the text files tick the console, which works without one.
bool HostInstalled();

}  // namespace platform
