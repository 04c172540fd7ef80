// The End key's walk to the chapter's last line. Where the chapter beyond
// the window is long and the look-ahead has not counted it yet, the page
// that ends with its last line is shown at once, read from the end of the
// file, the loading line under it; the window is put in the state the
// forward walk gives once the count is in: in the reader's wait (the page
// then drawn again, corrected where the chapter ends before the file does),
// or before the next key acts. Where the chapter is counted but its last
// windows are long to read (long lines), the page from the end is shown
// before the walk reads them.
#pragma once

#include <cstdint>

namespace shell {

void WalkToEnd();
// The viewer calls it for each key it reads, before acting on it: a walk
// waiting for its count is completed first.
void SettleEndWalk();

// Whether End shows the page from the end and waits for its count: the
// window then holds that page in slots 77 to 100, not what the walk gives.
bool EndWalkWaiting();

// Tests: a walk still waiting is forgotten; and the bytes left to count up
// to which End completes the count at once instead of showing the end first.
void DropEndWalk();
void SetEndWalkAtOnceBytes(std::uint64_t bytes);

}  // namespace shell
