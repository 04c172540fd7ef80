// Clipped writes and clears for the parts of boxes and menus.
#include "kit/box_paint.h"

#include <algorithm>

#include "kit/screen_stack.h"
#include "platform/console.h"

namespace kit {
namespace {

// Puts one character straight into screen memory, for the single cell where
// the console's write would wrap and scroll the window.
void PokeCell(int screenColumn, int screenRow, char c) {
  std::uint8_t* memory = platform::ScreenMemory(ScreenSegment());
  if (memory == nullptr) return;
  // Both coordinates count from 1, and a cell is a character byte and then its colour byte: column
  // 80, row 25 lies at offset 3998.
  std::uint8_t* cell = memory + ((screenRow - 1) * platform::kScreenColumns + screenColumn - 1) * 2;
  cell[0] = static_cast<std::uint8_t>(c);
  cell[1] = platform::TextAttr();
}

}  // namespace

void WriteAt(int column, int row, std::string_view text) {
  const platform::TextWindow w = platform::CurrentWindow();
  const int width = w.right - w.left + 1;
  const int height = w.bottom - w.top + 1;
  if (row < 1 || row > height || text.empty()) return;
  const long end = static_cast<long>(column) + static_cast<long>(text.size()) - 1;
  const int first = std::max(column, 1);
  const int last = static_cast<int>(std::min<long>(end, width));
  if (first > last) return;
  // Six characters at column -2 give end 3, first 1 and last 3, so the part starts at index 3 and
  // is 3 long.
  std::string_view part = text.substr(static_cast<std::size_t>(first - column),
                                      static_cast<std::size_t>(last - first + 1));
  const bool reachesLastCell = (last == width && row == height);
  if (reachesLastCell) part.remove_suffix(1);
  if (!part.empty()) {
    platform::GotoXY(first, row);
    platform::Write(part);
  }
  // GotoXY counts from the window's corner but PokeCell from the screen's, hence w.right and
  // w.bottom; the character comes from text because part has already lost it.
  if (reachesLastCell) PokeCell(w.right, w.bottom, text[static_cast<std::size_t>(last - column)]);
}

bool ClearArea(int left, int top, int right, int bottom) {
  const int l = std::max(left, 1);
  const int t = std::max(top, 1);
  const int r = std::min(right, platform::kScreenColumns);
  const int b = std::min(bottom, platform::kScreenRows);
  if (l > r || t > b) return false;
  // The window stays cut to this rectangle afterwards, so DrawBox sets the full screen again
  // before it writes the frame.
  platform::Window(l, t, r, b);
  platform::ClrScr();
  return true;
}

}  // namespace kit
