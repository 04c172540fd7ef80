// The real host: the emulated screen and the input through the one Terminal,
// the speaker, the printer through lp, programs run with the terminal handed
// over, and the terminal given back on every way out.
#include "host/terminal_host.h"

#include <poll.h>
#include <signal.h>

#include <cstdlib>

#include "host/audio/speaker.h"
#include "host/system/child_process.h"
#include "host/system/clock.h"
#include "host/system/printer_spooler.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal.h"
#include "platform/console.h"

namespace host {
namespace {

constexpr std::uint8_t kMonochromeMode = 7;

const ChildSignals kChildSignals = {SignalsToChild, SignalsFromChild, PendingTermination, HoldGrace,
                                    SetRunningChild};

class TerminalHost final : public platform::Host {
 public:
  bool Start(std::string& error);

  void Present(const platform::ScreenView& screen) override;
  void PollInput(platform::Input& input, int timeoutMs) override;
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(MonotonicMs()); }
  void SleepMs(int ms) override;
  void ToneOn(int hz) override { speaker_->ToneOn(hz); }
  void ToneOff() override { speaker_->ToneOff(); }
  bool PointerDriverPresent() override { return terminal_.HasMouse(); }
  bool ShowsCharacter(char32_t c) override { return terminal_.Shows(c); }
  bool PrinterBegin(std::string& reason) override;
  platform::PrinterStatus PrinterWrite(std::string_view& bytes, int waitMs,
                                       std::string& reason) override;
  platform::PrinterStatus PrinterEnd(int waitMs, std::string& reason) override;
  void PrinterCancel() override { CancelSpoolJob(job_); }
  std::uint64_t PrinterHeld() override { return HeldSpoolBytes(job_); }
  int RunProgram(const std::vector<std::string>& argv, std::string* output) override;
  [[noreturn]] void Exit(int code) override;

 private:
  void AttendToSignals();
  void TakeAgain();
  void Restore();
  void Wait(int timeoutMs);

  Terminal terminal_;
  std::unique_ptr<Speaker> speaker_;
  SpoolJob job_;
};

bool TerminalHost::Start(std::string& error) {
  if (!InstallSignalHandlers()) {
    error = "cannot set up signal handling";
    return false;
  }
  if (!terminal_.Open(error)) return false;
  terminal_.Take();
  speaker_ = Speaker::Open();
  return true;
}

// After a stop, a continue or a program run: the size may have changed, and
// anything may have been done to the terminal meanwhile.
void TerminalHost::TakeAgain() {
  terminal_.LearnSize();
  terminal_.Take();
  terminal_.Redraw();
}

// Acts on what the signal handlers noted: a request to end, a lost terminal,
// a stop from outside, a continue, a resize.
void TerminalHost::AttendToSignals() {
  const int request = PendingTermination();
  if (request != 0 || terminal_.Lost()) {
    Restore();
    DieOfSignal(request != 0 ? request : SIGHUP);
  }
  if (TakeStop() && terminal_.Held()) {
    terminal_.GiveBack(true);
    StopHere();
  }
  if (TakeContinued()) TakeAgain();
  if (TakeResize()) {
    terminal_.LearnSize();
    terminal_.Redraw();
  }
}

void TerminalHost::Restore() {
  CancelSpoolJob(job_);  // a print that has not finished is never printed
  if (speaker_) {
    speaker_->ToneOff();
    speaker_->Close();
  }
  terminal_.GiveBack();
}

// Sleeps until the terminal has input, a signal arrives or the time is up.
void TerminalHost::Wait(int timeoutMs) {
  pollfd fds[2] = {{terminal_.InputFd(), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) > 0 && fds[1].revents != 0) DrainWake();
}

void TerminalHost::Present(const platform::ScreenView& screen) {
  // The console sets its video mode byte at its own start-up, after this host
  // was made; the first screen shown puts in the one this terminal has.
  if (terminal_.Monochrome() && platform::VideoModeByte() != kMonochromeMode) {
    platform::SetVideoModeByte(kMonochromeMode);
  }
  AttendToSignals();
  terminal_.Show(screen);
  AttendToSignals();
}

// A key string or paste held unfinished is waited for until it is decided;
// a read that stopped at its budget goes on at once.
void TerminalHost::PollInput(platform::Input& input, int timeoutMs) {
  AttendToSignals();
  const std::int64_t end = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
  for (;;) {
    const bool made = terminal_.Read(input);
    AttendToSignals();
    if (made) return;
    if (terminal_.MoreWaiting()) continue;
    const std::int64_t now = MonotonicMs();
    const std::int64_t held = terminal_.HeldDeadline();
    if (held >= 0 && now >= held) continue;  // decided by the next read
    std::int64_t until = end;
    if (held >= 0 && (until < 0 || held < until)) until = held;
    if (until >= 0 && now >= until) return;
    Wait(until < 0 ? -1 : static_cast<int>(until - now));
  }
}

void TerminalHost::SleepMs(int ms) {
  AttendToSignals();
  speaker_->Delay(ms);
  AttendToSignals();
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

// The terminal is taken again from scratch whatever the program left it in;
// a request to end that came meanwhile is answered after that.
int TerminalHost::RunProgram(const std::vector<std::string>& argv, std::string* output) {
  AttendToSignals();
  terminal_.GiveBack();
  ChildSignals signals = kChildSignals;
  signals.hangUpFd = terminal_.InputFd();
  const int rc = RunChildProgram(argv, output, signals);
  TakeAgain();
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
