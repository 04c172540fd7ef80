// The End key: the walk to the chapter's last line, made as a seek where the
// chapter is long. The page from the end of the file stands in slots 77 to
// 100 while the count runs; the window as End found it is kept aside, and
// the walk is made from it when the count is in, exactly as without it.
#include "shell/window/end_walk.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/console.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "shell/window/slot_text.h"

namespace shell {
namespace {

constexpr int kTailSlot = 100;  // past the page's lines no shift is due
// Lines read from the back beyond this much are left to the walk.
constexpr std::uint64_t kTailLimit = 16 << 20;
// Up to this much left to count, End counts it at once (a few ms at most).
constexpr std::uint64_t kAtOnceBytes = 4 << 20;
// A walk whose last windows hold more than this (700 lines, as 30 times the
// last page's bytes) shows the page from the end before it reads them.
constexpr std::uint64_t kLongWalkBytes = 1 << 20;

// The window as End found it, while the page from the end stands in it,
// and what draws the page once the walk is made.
struct PendingWalkRecord {
  bool pending = false;
  PageDrawer drawPage = nullptr;
  std::int16_t current = 0;
  std::int16_t last = 0;
  std::int64_t fileLineAtEnd = 0;
  std::uint8_t moreBefore = 0;
  std::uint8_t moreAfter = 0;
};
PendingWalkRecord PendingWalk;
std::uint64_t atOnceBytes = kAtOnceBytes;

// One slot at a time to the chapter's last line, the window sliding on.
void WalkForward() {
  LineWindowRecord& w = LineWindow;
  while (w.current < w.last) {
    ++w.current;
    if (w.current > kShiftAbove) {
      PassWholeShifts(nullptr, nullptr);  // only the last lines are wanted
      ShiftWindowForward();
    }
  }
}

// The chapter's last 24 lines as the file ends now, read as the window
// reads lines, and the bytes they take; the file is left where it stood.
bool ReadPageFromTheEnd(std::array<LineSlot, kPageRows>& page,
                        std::array<std::string, kPageRows>& texts, std::uint64_t& bytes) {
  std::uint64_t start = 0;
  if (!platform::FindLastLines(ChapterFile, kPageRows, kTailLimit, start)) return false;
  const std::uint64_t stood = platform::FilePosition(ChapterFile);
  platform::SeekFile(ChapterFile, start);
  std::string line;
  bool whole = true;
  for (int i = 0; i < kPageRows; ++i) {
    whole = whole && !platform::AtEof(ChapterFile);
    ReadWindowLine(ChapterFile, line, texts[static_cast<std::size_t>(i)]);
    page[static_cast<std::size_t>(i)].assign(std::string_view(line).substr(0, kStoredMax));
  }
  bytes = platform::FilePosition(ChapterFile) - start;
  platform::SeekFile(ChapterFile, stood);
  return whole;
}

// The walk, made from the window as End found it, with the count there is.
// Made later, it leaves keys typed since End for the viewer: they came
// after it.
void CompleteWalk(bool later) {
  LineWindowRecord& w = LineWindow;
  const PendingWalkRecord& p = PendingWalk;
  PendingWalk.pending = false;
  w.current = p.current;
  w.last = p.last;
  w.fileLineAtEnd = p.fileLineAtEnd;
  w.moreBefore = p.moreBefore;
  w.moreAfter = p.moreAfter;
  KeepTypedKeysWhileShifting(later);
  WalkForward();
  KeepTypedKeysWhileShifting(false);
}

// In the wait in which the count is over.
void CompleteWalkInAWait() {
  if (!PendingWalk.pending) return;
  CompleteWalk(true);
  PendingWalk.drawPage();
  ShowStatusLine();
}

// The page from the end in place of the walk, for as long as the count or
// the walk's own reading takes: false where the walk is quick.
bool ShowTheEndFirst(PageDrawer drawPage) {
  // With keys waiting there is no wait for the count to run in: the walk is
  // made now, its shifts dropping only what came during long work.
  if (platform::KeyPressed() || !LookAheadKnowsTheChapter()) return false;
  const bool counted = LookAheadDone();
  if (!counted && LookAheadBytesLeft() <= atOnceBytes) return false;  // counted at once
  std::array<LineSlot, kPageRows> page;
  std::array<std::string, kPageRows> texts;
  std::uint64_t pageBytes = 0;
  // A chapter changed while its end was read is left to the walk.
  if (!ReadPageFromTheEnd(page, texts, pageBytes) || !LookAheadKnowsTheChapter()) return false;
  if (counted && pageBytes * 30 <= kLongWalkBytes) return false;
  LineWindowRecord& w = LineWindow;
  PendingWalk = {true, drawPage, w.current, w.last, w.fileLineAtEnd, w.moreBefore, w.moreAfter};
  std::copy(page.begin(), page.end(), &w.slot(kTailSlot - kPageRows + 1));
  for (int i = 0; i < kPageRows; ++i) {
    SetSlotText(kTailSlot - kPageRows + 1 + i, texts[static_cast<std::size_t>(i)]);
  }
  w.current = w.last = kTailSlot;
  w.moreAfter = 0;
  return true;
}

}  // namespace

// Shown first, the end keeps the loading line until the walk is complete:
// at once where the chapter is counted and only the walk's reading is long,
// else once the count is in.
void WalkToLastLine(PageDrawer drawPage) {
  ShowLoadingLine();
  if (LineWindow.moreAfter != 0 && ShowTheEndFirst(drawPage)) {
    drawPage();
    platform::PresentScreen();
    // The helpers start in the wait that follows: started now, they would
    // hold the processor the terminal's output is passed on with.
    if (!LookAheadDone()) {
      CountOnInWaits(&CompleteWalkInAWait);
      return;
    }
    CompleteWalk(false);
  } else {
    WalkForward();
  }
  ShowStatusLine();
}

void CompleteWaitingWalk() {
  if (!PendingWalk.pending) return;
  FinishLookAhead();
  CompleteWalk(true);
  ShowStatusLine();
}

bool EndWalkWaiting() {
  return PendingWalk.pending;
}

void SetEndWalkAtOnceBytes(std::uint64_t bytes) {
  atOnceBytes = bytes;
}

void ResetEndWalk() {
  PendingWalk = {};
  atOnceBytes = kAtOnceBytes;
}

}  // namespace shell
