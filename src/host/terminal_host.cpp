// The real host: the emulated screen shown on the terminal (by the program's
// own writer, without an ncurses screen, where the writer suits it; else with
// ncursesw), keys and the mouse read from the terminal, the speaker, the
// printer through lp, programs run with the terminal handed over, and the
// terminal restored on every way out.
#include "host/terminal_host.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/audio/speaker.h"
#include "host/system/child_process.h"
#include "host/system/clock.h"
#include "host/system/printer_spooler.h"
#include "host/terminal/charset.h"
#include "host/terminal/direct_terminal.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_screen.h"
#include "platform/console.h"

namespace host {
namespace {

constexpr int kPointerWaitMs = 30;  // a pointer reading with nothing new waits this long
constexpr std::uint8_t kMonochromeMode = 7;

// Only the character set is taken from the environment: it is all the
// program shows text by, and the other categories cost a file each to load.
// An unset locale means ASCII, in which the screen's glyphs cannot be shown;
// the terminal nearly always takes UTF-8, so that is used instead.
void ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// The terminal's name as it may be shown in a message: no control codes.
std::string ShownName(const char* name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

// The terminal's name, or a refusal when TERM is not set.
bool TerminalNamed(std::string& error) {
  const char* name = std::getenv("TERM");
  if (name != nullptr && *name != '\0') return true;
  error = "TERM is not set; folio needs a full-screen terminal";
  return false;
}

// Refuses a terminal type whose description was not found, or one that
// cannot address the cursor; nothing has been written to it yet.
bool TerminalUsable(bool found, std::string& error) {
  const std::string term = ShownName(std::getenv("TERM"));
  if (!found) {
    error = "unknown terminal type \"" + term + "\"";
    return false;
  }
  if (!TerminalCapability("cup").empty()) return true;
  error =
      "the terminal \"" + term + "\" cannot move the cursor; folio needs a full-screen terminal";
  return false;
}

int EnvironmentNumber(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  return *end == '\0' && n > 0 && n <= 32767 ? static_cast<int>(n) : 0;
}

// The terminal's size, or the description's where the system does not know
// it; at the start LINES and COLUMNS, where set, come first, as with ncurses.
void TerminalSize(int& height, int& width, bool atStart) {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    height = size.ws_row;
    width = size.ws_col;
  } else {
    height = std::max(tigetnum(const_cast<char*>("lines")), 1);
    width = std::max(tigetnum(const_cast<char*>("cols")), 1);
  }
  if (!atStart) return;
  if (const int n = EnvironmentNumber("LINES")) height = n;
  if (const int n = EnvironmentNumber("COLUMNS")) width = n;
}

class TerminalHost final : public platform::Host {
 public:
  bool Start(std::string& error);

  void Present(const platform::ScreenView& screen) override;
  void PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) override;
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(MonotonicMs()); }
  void SleepMs(int ms) override;
  void ToneOn(int hz) override { speaker_->ToneOn(hz); }
  void ToneOff() override { speaker_->ToneOff(); }
  bool PointerDriverPresent() override { return input_.mouse; }
  void PointerService(std::uint16_t regs[4]) override;
  bool PrinterBegin(std::string& reason) override;
  platform::PrinterStatus PrinterWrite(std::string_view& bytes, int waitMs,
                                       std::string& reason) override;
  platform::PrinterStatus PrinterEnd(int waitMs, std::string& reason) override;
  void PrinterCancel() override { CancelSpoolJob(job_); }
  std::uint64_t PrinterHeld() override { return HeldSpoolBytes(job_); }
  int RunProgram(const std::string& path, const std::string& tail) override;
  [[noreturn]] void Exit(int code) override;

 private:
  bool StartCurses(std::string& error);
  bool StartDirect();
  void TakeTerminal();
  void TakeDirect();
  void GiveBackDirect();
  void LearnSize(bool atStart);
  void SetDirectStopBytes();
  void MouseTracking(bool on);
  void Restore();
  void AttendToSignals();
  bool WaitForTerminal(int timeoutMs);
  bool ReadInput();

  SCREEN* screen_ = nullptr;
  bool direct_ = false;  // no ncurses screen: the program takes the terminal itself
  termios shellModes_{};
  termios programModes_{};
  int rows_ = 0, columns_ = 0;  // where there is no ncurses screen
  bool terminalHeld_ = false;
  bool terminalLost_ = false;
  ColorDepth depth_ = ColorDepth::None;
  ShownScreen shown_;
  bool haveShown_ = false;
  TerminalInput input_;
  std::unique_ptr<Speaker> speaker_;
  SpoolJob job_;
};

bool TerminalHost::Start(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal; folio is a full-screen program";
    return false;
  }
  // Where the writer draws in UTF-8 the locale is not needed; ncurses needs it.
  const bool utf8 = Utf8ByEnvironment();
  if (!utf8) ChooseLocale();
  if (!TerminalNamed(error)) return false;
  ::tcgetattr(STDIN_FILENO, &shellModes_);
  if (!InstallSignalHandlers()) {
    error = "cannot set up signal handling";
    return false;
  }
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) found = 0;
  if (!TerminalUsable(found == 1, error)) return false;
  // Where the writer draws, ncurses' screen, which costs a good part of the
  // start, is not needed: the program takes the terminal itself.
  SetUtf8WithoutLocale(utf8);
  direct_ = WriterSuitsTerminal() && StartDirect();
  if (!direct_) {
    SetUtf8WithoutLocale(false);
    if (utf8) ChooseLocale();
    if (!StartCurses(error)) return false;
  }
  SetEmergencyRestore(MouseTrackingOff() + ScreenReleaseBytes() + TerminalCapability("sgr0") +
                          TerminalCapability("rmkx") + TerminalCapability("cnorm") +
                          TerminalCapability("rmcup"),
                      shellModes_);
  WrapStopHandler();
  speaker_ = Speaker::Open();
  return true;
}

bool TerminalHost::StartCurses(std::string& error) {
  del_curterm(cur_term);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ != nullptr) set_term(screen_);
  if (!TerminalUsable(screen_ != nullptr, error)) {
    if (screen_ != nullptr) delscreen(screen_);
    screen_ = nullptr;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
    return false;
  }
  // Until it has once left its screen mode and come back, ncurses writes each
  // row of an update on its own; one round before anything is drawn makes
  // every later update a single write. The writer needs no such round.
  if (!WriterSuitsTerminal()) {
    endwin();
    doupdate();
  }
  TakeTerminal();
  SetStopBytes(ScreenReleaseBytes());
  return true;
}

bool TerminalHost::StartDirect() {
  TerminalSize(rows_, columns_, true);
  if (!StartDirectScreen(rows_, columns_)) return false;
  depth_ = ColorDepth::Sixteen;
  programModes_ = ProgramModes(shellModes_);
  input_.mouse = SetUpDirectInput();
  SetMouseSwitches(MouseTrackingOn(), MouseTrackingOff());
  SetStopModes(shellModes_, programModes_, TakeTerminalBytes());
  TakeDirect();
  return true;
}

// The screen mode's switch waits for the first update, to go in its write.
void TerminalHost::TakeDirect() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_);
  WriteWithNextUpdate(TakeTerminalBytes());
  SetDirectStopBytes();
  MouseTracking(true);
  terminalHeld_ = true;
  SetTerminalHeld(true);
}

void TerminalHost::GiveBackDirect() {
  SetTerminalHeld(false);
  MouseTracking(false);
  ReleaseScreen();
  WriteToTerminal(GiveBackTerminalBytes(rows_));
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
  terminalHeld_ = false;
}

// The size may have changed while the terminal was away, with no resize seen.
void TerminalHost::LearnSize(bool atStart) {
  TerminalSize(rows_, columns_, atStart);
  SetTerminalSize(rows_, columns_);
  SetDirectStopBytes();
}

// What a stop writes: the writer's release and the terminal given back at
// the size it has now.
void TerminalHost::SetDirectStopBytes() {
  SetStopBytes(ScreenReleaseBytes() + GiveBackTerminalBytes(rows_));
}

void TerminalHost::TakeTerminal() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_escdelay(25);
  typeahead(-1);  // always finish drawing, even with keys waiting
  curs_set(0);
  depth_ = StartTerminalColors();
  input_.mouse = SetUpTerminalInput();
  // The writer draws the first screen whole; ncurses would otherwise clear
  // it first at its first look at the keys.
  if (ScreenWriterDraws()) untouchwin(stdscr);
  SetMouseSwitches(MouseTrackingOn(), MouseTrackingOff());
  MouseTracking(true);
  terminalHeld_ = true;
}

void TerminalHost::MouseTracking(bool on) {
  if (!input_.mouse) return;
  if (on) {
    WriteWithNextUpdate(MouseTrackingOn());
  } else {
    WriteToTerminal(MouseTrackingOff());
  }
  SetMouseTrackingActive(on);
}

void TerminalHost::Restore() {
  CancelSpoolJob(job_);  // a print that has not finished is never printed
  if (speaker_) {
    speaker_->ToneOff();
    speaker_->Close();
  }
  if (!terminalHeld_) return;
  if (direct_) {
    GiveBackDirect();
    return;
  }
  MouseTracking(false);
  ReleaseScreen();
  curs_set(1);
  endwin();
  terminalHeld_ = false;
}

// Acts on what the signal handlers noted: a request to end, a lost terminal,
// a resize.
void TerminalHost::AttendToSignals() {
  const int request = PendingTermination();
  if (request != 0 || terminalLost_) {
    Restore();
    DieOfSignal(request != 0 ? request : SIGHUP);
  }
  // Continued after a stop: ncurses has drawn its own idea of the screen.
  if (TakeContinued()) {
    if (direct_) LearnSize(false);
    if (haveShown_) RepaintScreen(shown_, depth_);
  }
  if (TakeResize() || input_.resized) {
    input_.resized = false;
    if (direct_) {
      LearnSize(false);
    } else {
      winsize size{};
      if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
      }
    }
    if (haveShown_) RepaintScreen(shown_, depth_);
  }
}

// Sleeps until the terminal has input, a signal arrives or the time is up.
// Returns whether the terminal has input.
bool TerminalHost::WaitForTerminal(int timeoutMs) {
  PrepareTerminalInput();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  const int n = ::poll(fds, 2, timeoutMs);
  if (n <= 0) return false;
  if (fds[1].revents != 0) DrainWake();
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminalLost_ = true;
  return (fds[0].revents & POLLIN) != 0;
}

bool TerminalHost::ReadInput() {
  const bool any = ReadTerminalInput(input_);
  AttendToSignals();
  return any;
}

void TerminalHost::Present(const platform::ScreenView& screen) {
  // The console sets its video mode byte at its own start-up, after this host
  // was made; the first screen shown puts in the one this terminal has.
  if (depth_ == ColorDepth::None && platform::VideoModeByte() != kMonochromeMode) {
    platform::SetVideoModeByte(kMonochromeMode);
  }
  std::memcpy(shown_.cells.data(), screen.cells, platform::kScreenBytes);
  shown_.cursorColumn = screen.cursorColumn;
  shown_.cursorRow = screen.cursorRow;
  haveShown_ = true;
  AttendToSignals();
  PaintScreen(shown_, depth_);
}

void TerminalHost::PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) {
  AttendToSignals();
  bool any = ReadInput();
  const std::uint64_t deadline =
      timeoutMs > 0 ? NowMs() + static_cast<std::uint64_t>(timeoutMs) : 0;
  while (!any && input_.keys.empty() && timeoutMs != 0) {
    int wait = -1;
    if (timeoutMs > 0) {
      const std::uint64_t now = NowMs();
      if (now >= deadline) break;
      wait = static_cast<int>(deadline - now);
    }
    WaitForTerminal(wait);
    any = ReadInput();
  }
  keys.insert(keys.end(), input_.keys.begin(), input_.keys.end());
  input_.keys.clear();
}

void TerminalHost::SleepMs(int ms) {
  AttendToSignals();
  speaker_->Delay(ms);
  AttendToSignals();
}

void TerminalHost::PointerService(std::uint16_t regs[4]) {
  if (regs[0] == 3 && !ReadInput() && input_.keys.empty()) {
    // Nothing new: wait a little on the terminal so a polling caller sleeps.
    WaitForTerminal(kPointerWaitMs);
    ReadInput();
  }
  PointerDriverCall(input_.pointer, regs);
}

bool TerminalHost::PrinterBegin(std::string& reason) {
  AttendToSignals();
  return BeginSpoolJob(job_, reason);
}

platform::PrinterStatus TerminalHost::PrinterWrite(std::string_view& bytes, int waitMs,
                                                   std::string& reason) {
  AttendToSignals();
  return WriteSpoolJob(job_, bytes, waitMs, reason);
}

platform::PrinterStatus TerminalHost::PrinterEnd(int waitMs, std::string& reason) {
  AttendToSignals();
  return EndSpoolJob(job_, waitMs, reason);
}

int TerminalHost::RunProgram(const std::string& path, const std::string& tail) {
  AttendToSignals();
  if (direct_) {
    GiveBackDirect();
    const int rc = RunChildProgram(path, tail);
    LearnSize(false);
    TakeDirect();
    RepaintScreen(shown_, depth_);
    AttendToSignals();
    return rc == 0 ? 0 : 1;
  }
  MouseTracking(false);
  ReleaseScreen();
  def_prog_mode();
  endwin();
  const int rc = RunChildProgram(path, tail);
  reset_prog_mode();
  MouseTracking(true);
  RepaintScreen(shown_, depth_);
  AttendToSignals();
  return rc == 0 ? 0 : 1;
}

void TerminalHost::Exit(int code) {
  IgnoreKeyboardSignals();
  Restore();
  std::exit(code);
}

}  // namespace

std::unique_ptr<platform::Host> CreateTerminalHost(std::string& error) {
  auto host = std::make_unique<TerminalHost>();
  if (!host->Start(error)) return nullptr;
  return host;
}

}  // namespace host
