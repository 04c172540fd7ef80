// What a screen cell shows beyond its code page 437 byte: a character of a
// UTF-8 line as text. The 4000-byte screen stays the record; the text lies
// in a plane beside it, a cell's text standing only while the cell still
// holds the byte it was written with, so any later write of a code page 437
// character over the cell, even one straight into screen memory, takes the
// text away.
#pragma once

#include <cstdint>

namespace platform {

// The second cell of a double-width character.
constexpr char32_t kWideRest = 0x110000;
// Combining marks kept after a base character; more are not shown.
constexpr int kMarksPerCell = 2;

struct CellText {
  char32_t c[1 + kMarksPerCell] = {};  // a code point and its combining marks; 0 ends them
  std::uint8_t byte = 0;               // the cell's code page 437 byte when written
  bool empty() const { return c[0] == 0; }
  bool rest() const { return c[0] == kWideRest; }
  bool operator==(const CellText&) const = default;
};

// One character of a line as the screen shows it: its code page 437 byte,
// the stand-in wherever the text is not shown, and the text where there is
// more than the byte. A double-width character is two: the first with its
// text, then one whose text is kWideRest.
struct ScreenChar {
  std::uint8_t byte = ' ';
  CellText text;
};

}  // namespace platform
