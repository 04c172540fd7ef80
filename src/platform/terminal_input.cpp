// Terminal input through ncursesw. Mouse reports are taken apart here, not
// by ncurses: it expects the one report form its terminal description names
// (the classic one for tmux, the extended one for xterm) and never asks for
// motion without a button. We ask for motion and extended reports ourselves
// and read whichever form arrives.
#include "platform/terminal_input.h"

#include <curses.h>
#include <term.h>

#include "platform/key_decoder.h"

namespace platform {
namespace {

constexpr int kSgrMouseKey = KEY_MAX + 101;  // "ESC [ <" seen
constexpr int kX10MouseKey = KEY_MAX + 102;  // "ESC [ M" seen
constexpr int kReportWaitMs = 50;            // the rest of a report is on its way
constexpr std::size_t kMaxSgrTail = 24;
constexpr std::size_t kMaxQueuedKeys = 65536;

bool HasCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// Reads one more character of a report; false when none comes in time.
bool NextReportChar(wint_t& ch) {
  return wget_wch(stdscr, &ch) == OK;
}

// The rest of "ESC [ < b ; x ; y M": digits and semicolons up to M or m.
void ReadSgrReport(TerminalInput& input) {
  std::string tail;
  wint_t ch = 0;
  wtimeout(stdscr, kReportWaitMs);
  while (tail.size() < kMaxSgrTail && NextReportChar(ch)) {
    if (ch != ';' && ch != 'M' && ch != 'm' && (ch < '0' || ch > '9')) break;
    tail.push_back(static_cast<char>(ch));
    if (ch == 'M' || ch == 'm') break;
  }
  nodelay(stdscr, TRUE);
  MouseReport report;
  if (ParseSgrMouse(tail, report)) ApplyMouseReport(input.pointer, report);
}

// The three bytes after "ESC [ M".
void ReadX10Report(TerminalInput& input) {
  std::string bytes;
  wint_t ch = 0;
  wtimeout(stdscr, kReportWaitMs);
  while (bytes.size() < 3 && NextReportChar(ch)) bytes.push_back(static_cast<char>(ch & 0xFF));
  nodelay(stdscr, TRUE);
  MouseReport report;
  if (ParseX10Mouse(bytes, report)) ApplyMouseReport(input.pointer, report);
}

void Queue(TerminalInput& input, const std::string& bytes) {
  for (char b : bytes) {
    if (input.keys.size() < kMaxQueuedKeys) input.keys.push_back(static_cast<std::uint8_t>(b));
  }
}

void HandleFunctionKey(TerminalInput& input, wint_t code) {
  switch (code) {
    case KEY_RESIZE:
      input.resized = true;
      return;
    case kSgrMouseKey:
      ReadSgrReport(input);
      return;
    case kX10MouseKey:
      ReadX10Report(input);
      return;
    default:
      break;
  }
  const char* name = keyname(static_cast<int>(code));
  Queue(input, DecodeKey({static_cast<std::uint32_t>(code), true, name ? name : ""}));
}

}  // namespace

bool SetUpTerminalInput() {
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  keypad(stdscr, TRUE);  // last: it sends at once what the others left waiting
  if (!HasCapability("kmous")) return false;
  // ncurses' own reading of the description's report form goes; ours comes.
  define_key(tigetstr(const_cast<char*>("kmous")), 0);
  define_key("\033[<", kSgrMouseKey);
  define_key("\033[M", kX10MouseKey);
  return true;
}

bool ReadTerminalInput(TerminalInput& input) {
  bool any = false;
  wint_t ch = 0;
  for (;;) {
    const int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) break;
    any = true;
    if (kind == KEY_CODE_YES) {
      HandleFunctionKey(input, ch);
    } else {
      Queue(input, DecodeKey({static_cast<std::uint32_t>(ch), false, {}}));
    }
  }
  return any;
}

const std::string& MouseTrackingOn() {
  static const std::string on = "\033[?1000h\033[?1003h\033[?1006h";
  return on;
}

const std::string& MouseTrackingOff() {
  static const std::string off = "\033[?1006l\033[?1003l\033[?1000l";
  return off;
}

}  // namespace platform
