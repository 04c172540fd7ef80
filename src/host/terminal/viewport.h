// Where the emulated 80 x 25 screen stands on a terminal of any size.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace host {

// Where the emulated screen stands on the terminal.
struct Viewport {
  int height = platform::kScreenRows;  // the terminal's size
  int width = platform::kScreenColumns;
  int firstRow = 0;  // the emulated rows shown: firstRow to firstRow + rows - 1
  int rows = platform::kScreenRows;
  int columns = platform::kScreenColumns;  // the emulated columns shown, from the first
  int top = 0, left = 0;                   // the terminal's row and column of (firstRow, 0)
  bool notice = false;                     // the terminal's last row holds the too-small notice
  bool operator==(const Viewport&) const = default;
};

// The rule for a terminal of `height` x `width`: 80 x 25 or more shows the
// screen whole and centred; 80 x 24 drops row 1 while row 25 holds a line
// (the page loses nothing to a page step of 23 lines) and row 25 otherwise;
// anything smaller shows what fits above a notice on its last row.
Viewport ChooseViewport(int height, int width, bool row25HoldsLine);
// Whether row 25 of the cells shows anything: a glyph other than a blank.
bool RowHoldsLine(const std::uint8_t* cells, int row);

}  // namespace host
