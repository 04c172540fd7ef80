/*
 * Fits the emulated screen to a terminal by arithmetic alone, with no state kept; RowHoldsLine
 * gives the kind of answer ChooseViewport takes as row25HoldsLine.
 */
#include "host/terminal/viewport.h"

#include <algorithm>

namespace host {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

}  // namespace

Viewport ChooseViewport(int height, int width, bool row25HoldsLine) {
  Viewport v;
  v.height = height;
  v.width = width;
  if (height >= kScreenRows && width >= kScreenColumns) {
    v.top = (height - kScreenRows) / 2;
    v.left = (width - kScreenColumns) / 2;
    return v;
  }
  if (height == kScreenRows - 1 && width >= kScreenColumns) {
    v.rows = kScreenRows - 1;
    v.firstRow = row25HoldsLine ? 1 : 0;
    v.left = (width - kScreenColumns) / 2;
    return v;
  }
  v.notice = true;
  // The notice takes one row: 40 x 60 still shows all 25 rows, 20 x 60 shows 19.
  v.rows = std::clamp(height - 1, 0, kScreenRows);
  v.columns = std::clamp(width, 0, kScreenColumns);
  return v;
}

bool RowHoldsLine(const std::uint8_t* cells, int row) {
  const std::uint8_t* r = cells + static_cast<std::size_t>(row) * kScreenColumns * 2;
  for (int c = 0; c < kScreenColumns; ++c) {
    // Only character bytes count, so a row of coloured blanks holds no line.
    if (r[2 * c] != 0 && r[2 * c] != ' ' && r[2 * c] != 255) return true;
  }
  return false;
}

}  // namespace host
