// The look-ahead: while the reader looks at a page, the chapter beyond the
// window is counted (its line ends, where its text ends, a line end marked
// now and then), so that End knows where the chapter's last window stands
// without reading there. The count is kept while the chapter is unchanged
// (the same file, size and times), also across reloads from its start.
#pragma once

#include <cstdint>

namespace shell {

// Called by LoadChapterStart once the window holds its first 400 lines and
// the chapter goes on: the count begins (or the one of the unchanged
// chapter is kept), counted in the reader's waits a step at a time.
void BeginLookAhead();
// Ends the count and forgets it (CloseLineWindow, as the viewer closes the
// chapter).
void StopLookAhead();

// Whether a count of the chapter as it is now is there, and whether it is
// over; the bytes it has still to count.
bool LookAheadKnowsTheChapter();
bool LookAheadDone();
std::uint64_t LookAheadBytesLeft();
// Counts on helper threads too, when the rest is large and processors are
// free; with `keepAPart` this thread counts a part as well (for a count it
// completes at once), else the waits only wait for them.
void SpreadLookAhead(bool keepAPart);
// Completes the count on this thread (and waits for the helpers).
void FinishLookAhead();
// Counts on in the waits, however far, and calls `then` in the wait in which
// the count is over (done, or failed on a changed file); FinishLookAhead
// and StopLookAhead forget it. The first wait spreads the count first (see
// SpreadLookAhead), once what was drawn is on its way to the terminal.
void CountOnInWaits(void (*then)());

// The whole shifts after the window whose 300 lines the chapter holds, by
// the count, completed first if need be; the starts it counted are then
// remembered for the window. -1 when the count cannot tell (none, or the
// chapter changed since it began).
std::int64_t WholeShiftsAhead();

// Tests: the bytes the look-ahead counts in one step of a wait and in all
// the waits before End asks for more, how many helper threads it may start
// at most (and from what size on), and whether it starts them even where no
// processor is free.
struct LookAheadLimits {
  std::uint64_t stepBytes = 256 << 10;
  std::uint64_t waitBudgetBytes = std::uint64_t{1} << 30;
  int helpers = 7;
  std::uint64_t minPartBytes = 16 << 20;
  bool evenIfBusy = false;
};
void SetLookAheadLimits(const LookAheadLimits& limits);
// The count ended and forgotten, the limits as at program load.
void ResetLookAhead();

}  // namespace shell
