// The scripted test host.
#include "support/fake_host.h"

#include <algorithm>

#include "platform/console.h"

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

void FakeHost::PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) {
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

std::vector<std::string> FakeHost::PrintedJobs() const {
  std::vector<std::string> printed;
  for (const PrintJob& job : printJobs)
    if (job.state == JobState::Printed) printed.push_back(job.bytes);
  return printed;
}

FakeHost::PrintJob* FakeHost::OpenJob() {
  if (printJobs.empty()) return nullptr;
  PrintJob& job = printJobs.back();
  return job.state == JobState::Open || job.state == JobState::Ending ? &job : nullptr;
}

bool FakeHost::WaitUntil(std::uint64_t at, int waitMs) {
  if (now >= at) return true;
  now += std::min(at - now, static_cast<std::uint64_t>(std::max(waitMs, 0)));
  return now >= at;
}

bool FakeHost::PrinterBegin(std::string& reason) {
  if (!printerOpens) {
    reason = "no printer is connected";
    return false;
  }
  printJobs.emplace_back();
  nextTakeAt_ = now;
  queued_ = 0;
  return true;
}

void FakeHost::TakeFromQueue() {
  if (printerTakesBytes == 0) queued_ = 0;
  while (queued_ > 0 && nextTakeAt_ <= now) {
    queued_ -= std::min(queued_, printerTakesBytes);
    nextTakeAt_ += printerTakesEveryMs;
  }
  if (queued_ == 0) nextTakeAt_ = std::max(nextTakeAt_, now);  // an idle printer takes at once
}

std::size_t FakeHost::Accept(std::size_t size, int waitMs) {
  if (printerTakesBytes == 0) return size;
  if (printerQueueBytes == 0) {
    if (!WaitUntil(nextTakeAt_, waitMs)) return 0;
    nextTakeAt_ = now + printerTakesEveryMs;
    return std::min(size, printerTakesBytes);
  }
  TakeFromQueue();
  if (queued_ == printerQueueBytes) {
    WaitUntil(nextTakeAt_, waitMs);
    TakeFromQueue();
  }
  const std::size_t accepted = std::min(size, printerQueueBytes - queued_);
  queued_ += accepted;
  TakeFromQueue();
  return accepted;
}

platform::PrinterStatus FakeHost::PrinterWrite(std::string_view& bytes, int waitMs,
                                               std::string& reason) {
  PrintJob* job = OpenJob();
  if (job == nullptr || job->state != JobState::Open) return platform::PrinterStatus::Failed;
  std::size_t take = Accept(bytes.size(), waitMs);
  const bool refused = printerAcceptsBytes >= 0 &&
                       job->bytes.size() + take > static_cast<std::size_t>(printerAcceptsBytes);
  if (refused) take = static_cast<std::size_t>(printerAcceptsBytes) - job->bytes.size();
  job->bytes.append(bytes.substr(0, take));
  bytes.remove_prefix(take);
  if (take > 0) ++printerWrites;
  if (refused) {
    job->state = JobState::Failed;
    reason = "the printer refused the data";
    return platform::PrinterStatus::Failed;
  }
  return bytes.empty() ? platform::PrinterStatus::Done : platform::PrinterStatus::Going;
}

platform::PrinterStatus FakeHost::PrinterEnd(int waitMs, std::string& reason) {
  PrintJob* job = OpenJob();
  if (job == nullptr) return platform::PrinterStatus::Failed;
  const std::uint64_t giveUpAt = now + static_cast<std::uint64_t>(std::max(waitMs, 0));
  for (TakeFromQueue(); job->state == JobState::Open && queued_ > 0; TakeFromQueue()) {
    if (!WaitUntil(nextTakeAt_, static_cast<int>(giveUpAt - now)) && now >= giveUpAt)
      return platform::PrinterStatus::Going;
  }
  if (job->state == JobState::Open) {
    job->state = JobState::Ending;
    jobEndsAt_ = now + printerEndMs;
  }
  if (!WaitUntil(jobEndsAt_, static_cast<int>(giveUpAt - now)))
    return platform::PrinterStatus::Going;
  if (printerJobFails) {
    job->state = JobState::Failed;
    reason = "the printer refused the job";
    return platform::PrinterStatus::Failed;
  }
  job->state = JobState::Printed;
  return platform::PrinterStatus::Done;
}

void FakeHost::PrinterCancel() {
  if (PrintJob* job = OpenJob()) job->state = JobState::Cancelled;
  queued_ = 0;
}

std::uint64_t FakeHost::PrinterHeld() {
  TakeFromQueue();
  return OpenJob() != nullptr ? queued_ : 0;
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
