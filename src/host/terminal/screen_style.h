// How a text attribute byte looks on a terminal: colour pair and renditions
// for terminals of 16, 8 or no colours.
#pragma once

#include <cstdint>

namespace host {

enum class ColorDepth { Sixteen, Eight, None };

// Renditions, in the terminal library's terms but free of its macros.
constexpr unsigned kStyleBold = 1;
constexpr unsigned kStyleReverse = 2;
constexpr unsigned kStyleUnderline = 4;
constexpr unsigned kStyleBlink = 8;

struct CellStyle {
  int pair;         // colour pair; 0 with no colours
  unsigned styles;  // kStyle* bits
  bool hidden;      // foreground equals background: the glyph does not show
  bool operator==(const CellStyle&) const = default;
};

// The terminal's number for a screen colour 0-15 (the screen counts blue as
// 1 and red as 4, terminals the other way round).
int TerminalColor(int screenColor);

// Colour pairs used for a depth, and the pair for a foreground (0-15) on a
// background (0-7).
int PairCount(ColorDepth depth);
int PairFor(ColorDepth depth, int foreground, int background);

CellStyle StyleFor(std::uint8_t attribute, ColorDepth depth);

}  // namespace host
