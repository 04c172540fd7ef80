// How a text attribute byte looks on a terminal of 16, 8 or no colours, and
// the terminal's strings that give each look, made once from the description.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/terminal/description.h"

namespace host {

enum class ColorDepth { Sixteen, Eight, None };

constexpr unsigned kStyleBold = 1;
constexpr unsigned kStyleReverse = 2;
constexpr unsigned kStyleUnderline = 4;
constexpr unsigned kStyleBlink = 8;

struct CellStyle {
  int fg;           // the terminal's colour number; -1 its own (no colours)
  int bg;           // 0-7, or -1
  unsigned styles;  // kStyle* bits
  bool hidden;      // foreground equals background: the glyph does not show
  bool operator==(const CellStyle&) const = default;
};

// The terminal's number for a screen colour 0-15 (the screen counts blue as
// 1 and red as 4, terminals the other way round).
int TerminalColor(int screenColor);

// 16 colours where the description has them, else 8 with bright as bold,
// else none: reverse, bold, underline and blink.
ColorDepth DepthOf(const Description& d);

CellStyle StyleFor(std::uint8_t attribute, ColorDepth depth);

// The strings for all 256 attributes. Where every rendition and colour is a
// plain "CSI ... m", a change is one such sequence naming only what differs.
class Looks {
 public:
  Looks() = default;
  Looks(const Description& d, ColorDepth depth);

  // Appends what changes the terminal from look `from` (-1: not known) to `to`.
  void Change(int from, int to, std::string& out) const;
  // Every rendition off, the terminal's own colours.
  const std::string& Reset() const { return reset_; }
  bool Hidden(int attribute) const { return styles_[attribute].hidden; }
  // Whether a blank in this look may be erased rather than written: the
  // erase must give its background (`bce`, or no colours at all) and no
  // reverse or underline that an erase would leave out.
  bool Erasable(int attribute) const { return erasable_[attribute]; }
  ColorDepth depth() const { return depth_; }

 private:
  std::string Full(int attribute) const;
  const std::string& Fore(int n) const;
  const std::string& Back(int n) const;

  ColorDepth depth_ = ColorDepth::None;
  std::array<CellStyle, 256> styles_{};
  mutable std::array<std::string, 256> full_;  // each made when first used
  std::array<bool, 256> erasable_{};
  // The colours, each made when first used; where merged, only what goes
  // between CSI and m.
  mutable std::array<std::string, 16> fore_;
  mutable std::array<std::string, 8> back_;
  std::string setaf_, setab_;
  std::string reset_, bold_, blink_, reverse_, underline_;
  bool merged_ = false;  // every piece is CSI params m
};

}  // namespace host
