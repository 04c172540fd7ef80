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

namespace platform {

// What the console hands the host to show: the 4000-byte cell buffer and the
// hardware cursor (absolute, 0-based; outside 80 x 25 means hidden).
struct ScreenView {
  const std::uint8_t* cells;  // 80 x 25 (character, attribute) pairs, row by row
  int cursorColumn;           // 0-based
  int cursorRow;              // 0-based
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows the screen buffer. Called whenever the program waits, and at most
  // every 16 ms while it is busy.
  virtual void Present(const ScreenView& screen) = 0;

  // Waits at most timeoutMs (negative: without limit) for input and appends
  // the DOS key bytes it decodes to `keys` (extended keys as 0, scan code).
  // Pointer input updates the host's pointer driver state. Returns at once
  // when input is already pending; a timeout of 0 never waits.
  virtual void PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) = 0;

  // A monotonic millisecond clock and a sleep on it.
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;

  // The speaker: a tone of `hz` until ToneOff.
  virtual void ToneOn(int hz) = 0;
  virtual void ToneOff() = 0;

  // The pointer driver. Present only where a mouse can be read. `regs` are
  // AX, BX, CX, DX in and out; services 2 (hide), 3 (read), 4 (set position).
  virtual bool PointerDriverPresent() = 0;
  virtual void PointerService(std::uint16_t regs[4]) = 0;

  // The printer: one job per copy. Write returns false once the printer has
  // refused data; End returns false when the job failed, with a reason.
  virtual bool PrinterBegin() = 0;
  virtual bool PrinterWrite(std::string_view bytes) = 0;
  virtual bool PrinterEnd(std::string& reason) = 0;

  // Runs a program file with at most one argument (empty tail: none), the
  // terminal handed over meanwhile. Returns 0 when the program was started.
  virtual int RunProgram(const std::string& path, const std::string& tail) = 0;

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
