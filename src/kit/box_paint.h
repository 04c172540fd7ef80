// Writing box parts so that a box reaching past the screen edge is clipped:
// nothing wraps, nothing scrolls, nothing is written outside the screen.
#pragma once

#include <string_view>

namespace kit {

// Writes text at (column, row) of the current window in the current colours,
// keeping only the part that lies inside the window. The window's last cell is
// written without the scroll that the console's write would start there.
void WriteAt(int column, int row, std::string_view text);

// Sets the window to the part of the screen rectangle (left, top) to
// (right, bottom) that lies on the screen and clears it in the current colours.
// Returns false, and changes nothing, when no part lies on the screen.
bool ClearArea(int left, int top, int right, int bottom);

}  // namespace kit
