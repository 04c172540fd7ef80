// The look-ahead: a count of the chapter from the end of its first window,
// made in the reader's waits (each step a bounded number of bytes, however
// long its lines) and, when End needs it at once, on helper threads as well.
// The window asks it how many whole shifts lie ahead.
#include "shell/window/look_ahead.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/text/line_count.h"
#include "platform/text/processor.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

// The limits (look_ahead.h): 256 KiB a step takes well under a millisecond
// from the page cache, a few from a disk. Waits count up to 1 GiB ahead; End
// counts the rest, with up to 7 helpers of 16 MiB or more each.
struct LookAheadRecord {
  platform::LineCount count;
  std::int64_t fromLine = 0;  // the count began after this many chapter lines
  bool stepping = false;      // a step is due at every wait
  std::uint64_t counted = 0;  // bytes counted in waits
  LookAheadLimits limits;
  void (*then)() = nullptr;  // called in the wait where the count is over
  bool spreadInAWait = false;
};
LookAheadRecord Ahead;

void StopStepping() {
  if (Ahead.stepping) platform::SetIdleWork(nullptr);
  Ahead.stepping = false;
}

// A count of the chapter as ChapterFile holds it now.
bool CountIsOfTheChapter() {
  const platform::LineCountState state = platform::StateOf(Ahead.count);
  if (state == platform::LineCountState::None || state == platform::LineCountState::Failed)
    return false;
  platform::FileStamp now;
  return platform::StampOf(ChapterFile, now) && now == platform::ResultOf(Ahead.count).stamp;
}

bool LookAheadStep() {
  LookAheadRecord& a = Ahead;
  if (a.spreadInAWait) {
    a.spreadInAWait = false;
    SpreadLookAhead(false);
  }
  const bool counting = a.counted < a.limits.waitBudgetBytes || a.then != nullptr;
  const bool more = counting && platform::StepLineCount(a.count, a.limits.stepBytes);
  a.counted += a.limits.stepBytes;
  if (more) return true;
  a.stepping = false;
  void (*then)() = a.then;
  a.then = nullptr;
  if (then != nullptr) then();
  return a.stepping;  // `then` may have begun a count of a changed chapter
}

// A count that End waits for steps soon in a wait: its helpers count on
// other processors meanwhile, and the steps mostly wait for them.
void StartStepping() {
  LookAheadRecord& a = Ahead;
  a.stepping = true;
  platform::SetIdleWork(&LookAheadStep, a.then != nullptr ? 1 : platform::kIdleAfterMs);
}

}  // namespace

void BeginLookAhead() {
  LookAheadRecord& a = Ahead;
  const std::uint64_t from = platform::FilePosition(ChapterFile);
  const bool kept = CountIsOfTheChapter() && a.fromLine == LineWindow.fileLineAtEnd &&
                    platform::ResultOf(a.count).from == from;
  if (!kept) {
    a.fromLine = LineWindow.fileLineAtEnd;
    a.counted = 0;
    // Line ends are marked where they end a line 300k, the line before a
    // window's possible start.
    const auto phase =
        static_cast<std::uint64_t>((kShiftLines - a.fromLine % kShiftLines) % kShiftLines);
    if (!platform::BeginLineCount(a.count, ChapterFile, from, kShiftLines, phase)) return;
  }
  if (platform::StateOf(a.count) == platform::LineCountState::Running && !a.stepping)
    StartStepping();
}

void StopLookAhead() {
  StopStepping();
  Ahead.then = nullptr;
  Ahead.spreadInAWait = false;
  platform::EndLineCount(Ahead.count);
}

void CountOnInWaits(void (*then)()) {
  Ahead.then = then;
  Ahead.spreadInAWait = true;
  StartStepping();
}

bool LookAheadKnowsTheChapter() {
  return CountIsOfTheChapter();
}

bool LookAheadDone() {
  return platform::StateOf(Ahead.count) == platform::LineCountState::Done;
}

std::uint64_t LookAheadBytesLeft() {
  return platform::BytesLeftToCount(Ahead.count);
}

void SpreadLookAhead(bool keepAPart) {
  const LookAheadLimits& l = Ahead.limits;
  const int free = l.evenIfBusy ? l.helpers : std::min(l.helpers, platform::ProcessorsFree());
  platform::SpreadLineCount(Ahead.count, free, l.minPartBytes, keepAPart);
}

void FinishLookAhead() {
  StopStepping();
  Ahead.then = nullptr;
  if (Ahead.spreadInAWait) SpreadLookAhead(true);
  Ahead.spreadInAWait = false;
  platform::FinishLineCount(Ahead.count);
}

std::int64_t WholeShiftsAhead() {
  LookAheadRecord& a = Ahead;
  if (!CountIsOfTheChapter()) return -1;
  if (!LookAheadDone()) {
    SpreadLookAhead(true);
    FinishLookAhead();
  }
  if (!CountIsOfTheChapter()) return -1;
  const platform::LineCountResult& r = platform::ResultOf(a.count);
  const std::int64_t behind = LineWindow.fileLineAtEnd - a.fromLine;
  const auto ends = static_cast<std::int64_t>(r.ends);
  if (behind < 0 || behind > ends) return -1;
  RememberCountedStarts(a.fromLine, r.from, r.marks,
                        a.fromLine + static_cast<std::int64_t>(r.lines));
  return (ends - behind) / kShiftLines;
}

void SetLookAheadLimits(const LookAheadLimits& limits) {
  Ahead.limits = limits;
}

void ResetLookAhead() {
  StopLookAhead();
  LookAheadRecord& a = Ahead;
  a.fromLine = 0;
  a.counted = 0;
  a.limits = {};
}

}  // namespace shell
