// Text attributes to terminal colours and renditions.
#include "host/terminal/screen_style.h"

namespace host {
namespace {

constexpr int kTerminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Without colours, the old monochrome adapter's reading of an attribute:
// black on a lit background is reverse, dark blue on black is underlined.
CellStyle MonochromeStyle(int fg, bool bright, int bg) {
  CellStyle s{0, bright ? kStyleBold : 0u, false};
  if (bg != 0 && (fg == 0 || bg == 7)) s.styles |= kStyleReverse;
  if (fg == 1 && bg == 0) s.styles |= kStyleUnderline;
  if (fg == bg && !bright) s.hidden = true;
  return s;
}

}  // namespace

int TerminalColor(int screenColor) {
  return kTerminalOrder[screenColor & 7] + (screenColor & 8);
}

int PairCount(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Sixteen:
      return 16 * 8 + 1;
    case ColorDepth::Eight:
      return 64;
    case ColorDepth::None:
      break;
  }
  return 0;
}

// With 8 colours the pair number is arranged so that light grey on black,
// the terminal's default, is pair 0 and all 64 combinations fit.
int PairFor(ColorDepth depth, int foreground, int background) {
  switch (depth) {
    case ColorDepth::Sixteen:
      return 1 + (background & 7) * 16 + (foreground & 15);
    case ColorDepth::Eight:
      return (((background & 7) << 3) | (foreground & 7)) ^ 7;
    case ColorDepth::None:
      break;
  }
  return 0;
}

CellStyle StyleFor(std::uint8_t attribute, ColorDepth depth) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  const unsigned blink = (attribute & 0x80) ? kStyleBlink : 0u;
  CellStyle s{};
  switch (depth) {
    case ColorDepth::Sixteen:
      s = {PairFor(depth, fg, bg), 0, false};
      break;
    case ColorDepth::Eight:
      s = {PairFor(depth, fg, bg), (fg & 8) ? kStyleBold : 0u, false};
      break;
    case ColorDepth::None:
      s = MonochromeStyle(fg & 7, (fg & 8) != 0, bg);
      break;
  }
  s.styles |= blink;
  return s;
}

}  // namespace host
