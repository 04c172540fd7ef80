// The scripted test host.
#include "support/fake_host.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/dos.h"

namespace support {

void FakeHost::Key(std::uint8_t byte) {
  KeyAt(now, byte);
}
void FakeHost::KeyAt(std::uint64_t atMs, std::uint8_t byte) {
  auto it = std::upper_bound(keyScript_.begin(), keyScript_.end(), atMs,
                             [](std::uint64_t t, const KeyEvent& e) { return t < e.at; });
  keyScript_.insert(it, KeyEvent{atMs, byte});
}
void FakeHost::Keys(std::string_view bytes) {
  KeysAt(now, bytes);
}
void FakeHost::KeysAt(std::uint64_t atMs, std::string_view bytes) {
  for (char c : bytes) KeyAt(atMs, static_cast<std::uint8_t>(c));
}
void FakeHost::Extended(std::uint8_t scan) {
  ExtendedAt(now, scan);
}
void FakeHost::ExtendedAt(std::uint64_t atMs, std::uint8_t scan) {
  KeyAt(atMs, 0);
  KeyAt(atMs, scan);
}

void FakeHost::PointerTo(std::uint64_t atMs, int x, int y) {
  pointerScript_.push_back({atMs, PointerKind::To, x, y});
}
void FakeHost::PointerBy(std::uint64_t atMs, int dx, int dy) {
  pointerScript_.push_back({atMs, PointerKind::By, dx, dy});
}
void FakeHost::PointerButtons(std::uint64_t atMs, bool left, bool right) {
  pointerScript_.push_back({atMs, PointerKind::Buttons, left ? 1 : 0, right ? 1 : 0});
}

std::size_t FakeHost::pendingKeys() const {
  return keyScript_.size();
}

void FakeHost::Present(const platform::ScreenView& screen) {
  ++presents;
  shown.assign(screen.cells, screen.cells + platform::kScreenBytes);
}

std::string FakeHost::ShownRow(int row) const {
  std::string text;
  if (shown.empty()) return text;
  for (int column = 0; column < platform::kScreenColumns; ++column) {
    text += static_cast<char>(shown[((row - 1) * platform::kScreenColumns + column) * 2]);
  }
  return text;
}

bool FakeHost::NextEventAfterNow(std::uint64_t& at) const {
  bool found = false;
  for (const auto& e : keyScript_)
    if (e.at > now) {
      at = e.at;
      found = true;
      break;
    }
  for (const auto& e : pointerScript_)
    if (e.at > now && (!found || e.at < at)) {
      at = e.at;
      found = true;
    }
  return found;
}

void FakeHost::ModelReadingTime(std::uint64_t bytesPerMs) {
  readingBytesPerMs_ = bytesPerMs;
  readingSeen_ = platform::BytesReadOnThisThread();
  readingCarried_ = 0;
}

void FakeHost::AccountReading() {
  if (readingBytesPerMs_ == 0) return;
  const std::uint64_t read = platform::BytesReadOnThisThread();
  readingCarried_ += read - readingSeen_;
  readingSeen_ = read;
  now += readingCarried_ / readingBytesPerMs_;
  readingCarried_ %= readingBytesPerMs_;
}

std::uint64_t FakeHost::NowMs() {
  AccountReading();
  return now;
}

void FakeHost::PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) {
  AccountReading();
  auto takeDue = [&] {
    bool any = false;
    while (!keyScript_.empty() && keyScript_.front().at <= now) {
      keys.push_back(keyScript_.front().byte);
      keyScript_.pop_front();
      any = true;
    }
    return any;
  };
  if (takeDue() || timeoutMs == 0) return;
  if (keyScript_.empty()) {
    if (timeoutMs < 0) throw ScriptEnded{};
    now += static_cast<std::uint64_t>(timeoutMs);
    return;
  }
  const std::uint64_t next = keyScript_.front().at;
  now = timeoutMs < 0 ? next : std::min(next, now + static_cast<std::uint64_t>(timeoutMs));
  takeDue();
}

void FakeHost::SleepMs(int ms) {
  if (ms > 0) now += static_cast<std::uint64_t>(ms);
}

void FakeHost::CloseTone() {
  if (!toneSounding) return;
  tones.push_back({toneHz_, toneStart_, now - toneStart_});
  toneSounding = false;
}

void FakeHost::ToneOn(int hz) {
  CloseTone();
  toneSounding = true;
  toneHz_ = hz;
  toneStart_ = now;
}

void FakeHost::ToneOff() {
  CloseTone();
}

bool FakeHost::ApplyDuePointerEvents() {
  bool any = false;
  while (!pointerScript_.empty() && pointerScript_.front().at <= now) {
    const PointerEvent e = pointerScript_.front();
    pointerScript_.pop_front();
    any = true;
    switch (e.kind) {
      case PointerKind::To:
        pointerX = static_cast<std::uint16_t>(e.a);
        pointerY = static_cast<std::uint16_t>(e.b);
        break;
      case PointerKind::By:
        pointerX = static_cast<std::uint16_t>(pointerX + e.a);
        pointerY = static_cast<std::uint16_t>(pointerY + e.b);
        break;
      case PointerKind::Buttons:
        leftDown = e.a != 0;
        rightDown = e.b != 0;
        break;
    }
  }
  return any;
}

void FakeHost::PointerService(std::uint16_t regs[4]) {
  pointerServices.push_back(regs[0]);
  switch (regs[0]) {
    case 3: {
      // A reading that finds nothing new stands for the time until the next event;
      // with a key already due it first returns once at once, so that the program
      // can see the key (a program that does not look then moves time on).
      const bool keyDue = !keyScript_.empty() && keyScript_.front().at <= now;
      if (!ApplyDuePointerEvents()) {
        if (keyDue && idleReadAt_ != now) {
          idleReadAt_ = now;
        } else {
          std::uint64_t at = 0;
          if (!NextEventAfterNow(at)) throw ScriptEnded{};
          now = at;
          ApplyDuePointerEvents();
        }
      }
      regs[1] = static_cast<std::uint16_t>((leftDown ? 1 : 0) | (rightDown ? 2 : 0));
      regs[2] = pointerX;
      regs[3] = pointerY;
      break;
    }
    case 4:
      pointerX = regs[2];
      pointerY = regs[3];
      break;
    default:
      break;
  }
}

bool FakeHost::PrinterBegin() {
  if (!printerOpens) return false;
  printJobs.emplace_back();
  inJob_ = true;
  jobBytes_ = 0;
  return true;
}

bool FakeHost::PrinterWrite(std::string_view bytes) {
  if (!inJob_) return false;
  if (printerAcceptsBytes >= 0 && jobBytes_ + static_cast<long>(bytes.size()) > printerAcceptsBytes)
    return false;
  printJobs.back().append(bytes);
  jobBytes_ += static_cast<long>(bytes.size());
  return true;
}

bool FakeHost::PrinterEnd(std::string& reason) {
  const bool wasInJob = inJob_;
  inJob_ = false;
  if (!wasInJob || printerJobFails) {
    reason = "the printer refused the job";
    return false;
  }
  return true;
}

int FakeHost::RunProgram(const std::string& path, const std::string& tail) {
  runs.push_back({path, tail});
  return runResult;
}

void FakeHost::Exit(int code) {
  CloseTone();
  throw ExitCalled{code};
}

}  // namespace support
