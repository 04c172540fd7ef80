// The End key's walk to the chapter's last line. Where the chapter beyond
// the window is long and the look-ahead has not counted it yet, the page
// that ends with its last line is shown at once, read from the end of the
// file, the loading line under it; the window is put in the state the
// forward walk gives once the count is in: in the reader's wait (the page
// then drawn again, corrected where the chapter ends before the file does),
// or before the next key acts. Where the chapter is counted but its last
// windows are long to read (long lines), the page from the end is shown
// before the walk reads them. The viewer reaches it through WalkToEnd and
// SettleEndWalk (line_window.h).
#pragma once

#include <cstdint>

#include "shell/window/line_window.h"

namespace shell {

// The walk; `drawPage` draws the page from the end, and the walk's own once
// it is completed in a wait.
void WalkToLastLine(PageDrawer drawPage);
// A walk waiting for its count is completed, the count finished first.
void CompleteWaitingWalk();

// Whether End shows the page from the end and waits for its count: the
// window then holds that page in slots 77 to 100, not what the walk gives.
bool EndWalkWaiting();

// Tests: the bytes left to count up to which End completes the count at
// once instead of showing the end first.
void SetEndWalkAtOnceBytes(std::uint64_t bytes);
// No walk waits, and the bytes above are as at program load.
void ResetEndWalk();

}  // namespace shell
