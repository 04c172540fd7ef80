// The scripted test host.
#include "support/fake_host.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/console.h"
#include "platform/text_file.h"

namespace support {

// Plays scripted input to a program on a virtual clock and records what the program asks of its
// host. Keys, pointer events and pastes wait in three queues until PollInput moves those that are
// due into the caller's Input. The clock `now` is shared: waits, sleeps, reading, program runs and
// printing move it on, and tones and printer takes are timed by it. A print job goes through
// PrinterBegin, PrinterWrite and PrinterEnd, the last two called again while they answer Going,
// and these act on the last entry of printJobs.
void FakeHost::Key(std::uint8_t byte) {
  KeyAt(now, byte);
}
void FakeHost::KeyAt(std::uint64_t atMs, std::uint8_t byte) {
  // upper_bound puts a new byte after those already due at the same time, so the 0 and scan code
  // of an extended key stay in order.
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

void FakeHost::TypedCharAt(std::uint64_t atMs, char32_t c) {
  KeyAt(atMs, 0);
  KeyAt(atMs, platform::kTypedCharScan);
  // The search runs from the back to find the scan byte just added, not the 0 before it; keys due
  // later may stand behind it.
  auto it = std::find_if(keyScript_.rbegin(), keyScript_.rend(),
                         [&](const KeyEvent& e) { return e.at == atMs; });
  it->typed = c;
}

FakeHost::FakeHost() {
  platform::RecordPointerServices(&pointerServices);
}
FakeHost::~FakeHost() {
  // Withdraws the pointer to pointerServices before that vector is destroyed.
  platform::RecordPointerServices(nullptr);
}

void FakeHost::AddPointer(std::uint64_t atMs, const platform::PointerEvent& event) {
  auto it = std::upper_bound(pointerScript_.begin(), pointerScript_.end(), atMs,
                             [](std::uint64_t t, const PointerEntry& e) { return t < e.at; });
  pointerScript_.insert(it, PointerEntry{atMs, event});
}

void FakeHost::PointerTo(std::uint64_t atMs, int x, int y) {
  platform::PointerEvent e;
  e.kind = platform::PointerEvent::Kind::Place;
  e.dx = x;
  e.dy = y;
  AddPointer(atMs, e);
}

void FakeHost::PointerBy(std::uint64_t atMs, int dx, int dy) {
  platform::PointerEvent e;
  e.kind = platform::PointerEvent::Kind::Motion;
  e.dx = dx;
  e.dy = dy;
  AddPointer(atMs, e);
}

// Each button that changes from what was scripted before is a press or a
// release of its own.
void FakeHost::PointerButtons(std::uint64_t atMs, bool left, bool right, int column, int row) {
  platform::PointerEvent e;
  e.column = column - 1;
  e.row = row - 1;
  // A cell needs both coordinates: column 5, row 3 becomes 4, 2, but a 0 in either makes both -1.
  if (column <= 0 || row <= 0) e.column = e.row = -1;
  // Changes are judged against the call before, not by atMs, so script buttons in order of time.
  // When both change, the left one's event comes first.
  for (const auto& [button, down, was] : {std::tuple{0, left, &leftDown}, {2, right, &rightDown}}) {
    if (*was == down) continue;
    e.kind = down ? platform::PointerEvent::Kind::Press : platform::PointerEvent::Kind::Release;
    e.button = button;
    *was = down;
    AddPointer(atMs, e);
  }
}

void FakeHost::Wheel(std::uint64_t atMs, int notches) {
  platform::PointerEvent e;
  e.kind =
      notches > 0 ? platform::PointerEvent::Kind::WheelDown : platform::PointerEvent::Kind::WheelUp;
  for (int i = 0; i < std::abs(notches); ++i) AddPointer(atMs, e);
}

void FakeHost::Paste(std::uint64_t atMs, std::u32string text) {
  // Pastes are appended unsorted and TakeDue looks only at the front, so script them in order of
  // time.
  pasteScript_.push_back({atMs, std::move(text)});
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
  auto consider = [&](std::uint64_t t) {
    // Strictly later than now; `at` is left untouched when nothing is found.
    if (t > now && (!found || t < at)) {
      at = t;
      found = true;
    }
  };
  for (const auto& e : keyScript_) consider(e.at);
  for (const auto& e : pointerScript_) consider(e.at);
  for (const auto& e : pasteScript_) consider(e.at);
  return found;
}

void FakeHost::ModelReadingTime(std::uint64_t bytesPerMs) {
  readingBytesPerMs_ = bytesPerMs;
  // Bytes read before this call cost no time.
  readingSeen_ = platform::BytesReadOnThisThread();
  readingCarried_ = 0;
}

void FakeHost::AccountReading() {
  if (readingBytesPerMs_ == 0) return;
  const std::uint64_t read = platform::BytesReadOnThisThread();
  readingCarried_ += read - readingSeen_;
  readingSeen_ = read;
  // The remainder is carried so that small reads add up: at 10 bytes a millisecond, 25 bytes move
  // the clock by 2 and leave 5, and 5 more then give another millisecond.
  now += readingCarried_ / readingBytesPerMs_;
  readingCarried_ %= readingBytesPerMs_;
}

std::uint64_t FakeHost::NowMs() {
  AccountReading();
  return now;
}

// Appends what is due to `input` without clearing it. Order holds within each kind, but not
// between keys, pointer events and pastes.
bool FakeHost::TakeDue(platform::Input& input) {
  bool any = false;
  while (!keyScript_.empty() && keyScript_.front().at <= now) {
    input.keys.push_back(keyScript_.front().byte);
    if (keyScript_.front().typed != 0) input.typed.push_back(keyScript_.front().typed);
    keyScript_.pop_front();
    any = true;
  }
  while (!pointerScript_.empty() && pointerScript_.front().at <= now) {
    input.pointer.push_back(pointerScript_.front().event);
    pointerScript_.pop_front();
    any = true;
  }
  while (!pasteScript_.empty() && pasteScript_.front().at <= now) {
    input.paste += pasteScript_.front().text;
    input.pasted = true;
    pasteScript_.pop_front();
    any = true;
  }
  return any;
}

// A wait with nothing due stands for the time until the next event.
void FakeHost::PollInput(platform::Input& input, int timeoutMs) {
  AccountReading();
  // Input already due costs no time and leaves no wait record.
  if (TakeDue(input) || timeoutMs == 0) return;
  const std::uint64_t from = now;
  std::uint64_t next = 0;
  if (!NextEventAfterNow(next)) {
    // A wait without limit could never end once no event is left.
    if (timeoutMs < 0) throw ScriptEnded{};
    now += static_cast<std::uint64_t>(timeoutMs);
  } else {
    // With now 100 and the next event at 130, a limit of 20 ends at 120 with nothing taken; a
    // limit of 50 ends at 130 with the event.
    now = timeoutMs < 0 ? next : std::min(next, now + static_cast<std::uint64_t>(timeoutMs));
    TakeDue(input);
  }
  if (timeoutMs > 0) waits.push_back({from, now, timeoutMs, true});
}

void FakeHost::SleepMs(int ms) {
  if (ms <= 0) return;
  waits.push_back({now, now + static_cast<std::uint64_t>(ms), ms, false});
  now += static_cast<std::uint64_t>(ms);
}

void FakeHost::CloseTone() {
  // A tone is recorded only when it ends, so one still sounding is not in `tones`, and a second
  // ToneOff adds nothing.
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

std::vector<std::string> FakeHost::PrintedJobs() const {
  std::vector<std::string> printed;
  for (const PrintJob& job : printJobs)
    if (job.state == JobState::Printed) printed.push_back(job.bytes);
  return printed;
}

FakeHost::PrintJob* FakeHost::OpenJob() {
  if (printJobs.empty()) return nullptr;
  PrintJob& job = printJobs.back();
  // An Ending job still counts as open, so that PrinterEnd can be called again for it and
  // PrinterCancel can stop it.
  return job.state == JobState::Open || job.state == JobState::Ending ? &job : nullptr;
}

bool FakeHost::WaitUntil(std::uint64_t at, int waitMs) {
  if (now >= at) return true;
  // A negative wait counts as 0; cast unclamped, it would become a huge one.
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
  // Catches up on every take missed since the last call. At 10 bytes each 5 ms, with 25 queued,
  // the next take at 100 and now 107, the takes at 100 and 105 leave 5 bytes, and the next is at
  // 110.
  while (queued_ > 0 && nextTakeAt_ <= now) {
    queued_ -= std::min(queued_, printerTakesBytes);
    nextTakeAt_ += printerTakesEveryMs;
  }
  if (queued_ == 0) nextTakeAt_ = std::max(nextTakeAt_, now);  // an idle printer takes at once
}

std::size_t FakeHost::Accept(std::size_t size, int waitMs) {
  if (printerTakesBytes == 0) return size;
  // Without a queue a write is itself the take, so it gets nothing accepted until the next take is
  // due.
  if (printerQueueBytes == 0) {
    if (!WaitUntil(nextTakeAt_, waitMs)) return 0;
    nextTakeAt_ = now + printerTakesEveryMs;
    return std::min(size, printerTakesBytes);
  }
  TakeFromQueue();
  if (queued_ == printerQueueBytes) {
    // Waits for one take at most; if the time runs out first, the queue stays full and 0 bytes are
    // accepted.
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
  // With a limit of 100 and 90 bytes in the job, a write of 20 still adds 10 before the job fails.
  // A negative limit is tested first, because its cast would not be negative.
  const bool refused = printerAcceptsBytes >= 0 &&
                       job->bytes.size() + take > static_cast<std::size_t>(printerAcceptsBytes);
  if (refused) take = static_cast<std::size_t>(printerAcceptsBytes) - job->bytes.size();
  job->bytes.append(bytes.substr(0, take));
  // The caller's view keeps what was not taken, ready for the next call.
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
  // One deadline covers both draining the queue and the job's end: with waitMs 50, a drain of 30
  // ms leaves 20.
  const std::uint64_t giveUpAt = now + static_cast<std::uint64_t>(std::max(waitMs, 0));
  for (TakeFromQueue(); job->state == JobState::Open && queued_ > 0; TakeFromQueue()) {
    if (!WaitUntil(nextTakeAt_, static_cast<int>(giveUpAt - now)) && now >= giveUpAt)
      return platform::PrinterStatus::Going;
  }
  if (job->state == JobState::Open) {
    job->state = JobState::Ending;
    // Set once, on the change to Ending, so that repeated calls do not push the end back.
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
  // A failed job can leave a count in queued_, hence the check for an open job.
  return OpenJob() != nullptr ? queued_ : 0;
}

int FakeHost::RunProgram(const std::vector<std::string>& argv, std::string* output) {
  runs.push_back({argv, output != nullptr});
  now += runMs;
  if (output != nullptr) *output = runOutput;
  return runResult;
}

void FakeHost::Exit(int code) {
  // Records the last tone before the throw leaves the program.
  CloseTone();
  throw ExitCalled{code};
}

}  // namespace support
