// Terminal input through ncursesw, or, where there is no ncurses screen, read
// and taken apart by the program with the description's key strings, much as
// ncurses does it. Mouse reports are taken apart here, not by ncurses: it
// expects the one report form its terminal description names (the classic
// one for tmux, the extended one for xterm) and never asks for motion without
// a button. We ask for motion and extended reports ourselves and read
// whichever form arrives.
#include "host/terminal/terminal_input.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "host/system/clock.h"
#include "host/terminal/direct_terminal.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/key_reader.h"

namespace host {
namespace {

constexpr int kSgrMouseKey = KEY_MAX + 101;  // "ESC [ <" seen
constexpr int kX10MouseKey = KEY_MAX + 102;  // "ESC [ M" seen
constexpr int kReportWaitMs = 50;            // the rest of a report is on its way
constexpr std::size_t kMaxSgrTail = 24;
constexpr std::size_t kMaxQueuedKeys = 65536;
constexpr int kEscapeWaitMs = 25;  // the rest of a key string is on its way
constexpr std::size_t kMaxReadPerCall = 65536;
constexpr const char* kSgrMouseName = "mouse (extended)";
constexpr const char* kX10MouseName = "mouse (classic)";

// Where the program reads the terminal's bytes itself: the reader, made at the
// first wait or the first read, so that the first screen does not wait for it.
bool directInput = false;
bool directMouse = false;
std::optional<KeyReader> direct;
std::size_t readThisCall = 0;
bool readFilledBuffer = false;  // more may be waiting behind the last read

bool HasCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

KeyReader& Reader() {
  if (!direct) {
    std::vector<KeyString> keys = DescriptionKeys();
    if (directMouse) {
      keys.push_back({"\033[<", kSgrMouseName});
      keys.push_back({"\033[M", kX10MouseName});
    }
    direct.emplace(std::move(keys));
  }
  return *direct;
}

// Reads what the terminal has sent, waiting up to `waitMs` for the first
// byte; false when nothing came.
bool ReadBytes(int waitMs) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // A signal (a resize) does not end the wait for the rest of a key early.
  const std::int64_t deadline = MonotonicMs() + waitMs;
  int ready = 0;
  while ((ready = ::poll(&fd, 1, waitMs)) < 0 && errno == EINTR) {
    waitMs = static_cast<int>(std::max<std::int64_t>(0, deadline - MonotonicMs()));
  }
  if (ready <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[4096];
  ssize_t n = 0;
  do {
    n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  readFilledBuffer = static_cast<std::size_t>(n) == sizeof buffer;
  readThisCall += static_cast<std::size_t>(n);
  Reader().Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

// Reads one more character of a report; false when none comes in time.
bool NextReportChar(wint_t& ch) {
  if (!directInput) return wget_wch(stdscr, &ch) == OK;
  std::uint8_t byte = 0;
  if (!direct->TakeByte(byte) && !(ReadBytes(kReportWaitMs) && direct->TakeByte(byte))) {
    return false;
  }
  ch = byte;
  return true;
}

void SetReportWait(bool waiting) {
  if (directInput) return;
  if (waiting) {
    wtimeout(stdscr, kReportWaitMs);
  } else {
    nodelay(stdscr, TRUE);
  }
}

// The rest of "ESC [ < b ; x ; y M": digits and semicolons up to M or m.
void ReadSgrReport(TerminalInput& input) {
  std::string tail;
  wint_t ch = 0;
  SetReportWait(true);
  while (tail.size() < kMaxSgrTail && NextReportChar(ch)) {
    if (ch != ';' && ch != 'M' && ch != 'm' && (ch < '0' || ch > '9')) break;
    tail.push_back(static_cast<char>(ch));
    if (ch == 'M' || ch == 'm') break;
  }
  SetReportWait(false);
  MouseReport report;
  if (ParseSgrMouse(tail, report)) ApplyMouseReport(input.pointer, report);
}

// The three bytes after "ESC [ M".
void ReadX10Report(TerminalInput& input) {
  std::string bytes;
  wint_t ch = 0;
  SetReportWait(true);
  while (bytes.size() < 3 && NextReportChar(ch)) bytes.push_back(static_cast<char>(ch & 0xFF));
  SetReportWait(false);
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

void HandleDirectKey(TerminalInput& input, const TakenKey& key) {
  if (key.kind == TakenKey::Kind::Character) {
    Queue(input, DecodeKey({key.code, false, {}}));
  } else if (key.name == kSgrMouseName) {
    ReadSgrReport(input);
  } else if (key.name == kX10MouseName) {
    ReadX10Report(input);
  } else {
    Queue(input, DecodeKey({0, true, key.name}));
  }
}

// A start of a key string waits a little for the rest, as a lone Esc does
// before it counts as the Esc key.
bool ReadDirectInput(TerminalInput& input) {
  readThisCall = 0;
  readFilledBuffer = false;
  bool any = false;
  if (!ReadBytes(0) && !(direct && direct->Holding())) return false;
  for (;;) {
    TakenKey key;
    KeyReader::Result result = direct->Take(false, key);
    const bool more = readThisCall < kMaxReadPerCall;  // else the next call goes on
    if (result == KeyReader::Result::NeedMore) {
      if (!more) return true;  // held for the next call, which comes at once
      if (ReadBytes(kEscapeWaitMs)) continue;
      result = direct->Take(true, key);
    }
    if (result == KeyReader::Result::Empty) {
      if (more && readFilledBuffer && ReadBytes(0)) continue;
      break;
    }
    any = true;
    HandleDirectKey(input, key);
  }
  return any;
}

}  // namespace

void PrepareTerminalInput() {
  if (directInput) Reader();
}

bool SetUpDirectInput() {
  directInput = true;
  directMouse = HasCapability("kmous");
  return directMouse;
}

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
  if (directInput) return ReadDirectInput(input);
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

}  // namespace host
