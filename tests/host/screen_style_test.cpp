// Text attributes as terminals of 16, 8 and no colours show them.
#include "host/terminal/screen_style.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
using host::CellStyle;
using host::ColorDepth;
using host::kStyleBlink;
using host::kStyleBold;
using host::kStyleReverse;
using host::kStyleUnderline;

TEST(ScreenStyle, ScreenColoursMapToTerminalColours) {
  // black blue green cyan red magenta brown grey, then the bright ones
  const std::vector<int> expected = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(host::TerminalColor(c), expected[c]) << c;
}

TEST(ScreenStyle, EveryCombinationHasItsOwnPairWithinTheCount) {
  for (ColorDepth depth : {ColorDepth::Sixteen, ColorDepth::Eight}) {
    std::set<int> pairs;
    const int fgCount = depth == ColorDepth::Sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < fgCount; ++fg) {
        const int pair = host::PairFor(depth, fg, bg);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, host::PairCount(depth));
        pairs.insert(pair);
      }
    }
    EXPECT_EQ(pairs.size(), static_cast<std::size_t>(fgCount * 8));
  }
  EXPECT_EQ(host::PairFor(ColorDepth::Eight, 7, 0), 0) << "grey on black is the default pair";
  EXPECT_NE(host::PairFor(ColorDepth::Sixteen, 7, 0), 0);
}

struct StyleCase {
  const char* what;
  int attribute;
  ColorDepth depth;
  CellStyle style;
};

int P16(int fg, int bg) {
  return host::PairFor(ColorDepth::Sixteen, fg, bg);
}
int P8(int fg, int bg) {
  return host::PairFor(ColorDepth::Eight, fg, bg);
}

TEST(ScreenStyle, AttributesGivePairsAndRenditions) {
  const std::vector<StyleCase> cases = {
      {"16: white on blue", 0x1F, ColorDepth::Sixteen, {P16(15, 1), 0, false}},
      {"16: bright stays a colour", 0x0E, ColorDepth::Sixteen, {P16(14, 0), 0, false}},
      {"16: blink bit", 0x9F, ColorDepth::Sixteen, {P16(15, 1), kStyleBlink, false}},
      {"8: bright becomes bold", 0x1F, ColorDepth::Eight, {P8(7, 1), kStyleBold, false}},
      {"8: dim has no bold", 0x17, ColorDepth::Eight, {P8(7, 1), 0, false}},
      {"8: blinking yellow", 0xAE, ColorDepth::Eight, {P8(6, 2), kStyleBold | kStyleBlink, false}},
      {"mono: grey on black", 0x07, ColorDepth::None, {0, 0, false}},
      {"mono: white on blue", 0x1F, ColorDepth::None, {0, kStyleBold, false}},
      {"mono: black on white", 0x70, ColorDepth::None, {0, kStyleReverse, false}},
      {"mono: black on green", 0x20, ColorDepth::None, {0, kStyleReverse, false}},
      {"mono: bright on grey", 0x7F, ColorDepth::None, {0, kStyleReverse | kStyleBold, false}},
      {"mono: blue on black underlined", 0x01, ColorDepth::None, {0, kStyleUnderline, false}},
      {"mono: black on black hidden", 0x00, ColorDepth::None, {0, 0, true}},
      {"mono: grey on grey hidden", 0x77, ColorDepth::None, {0, kStyleReverse, true}},
      {"mono: blinking loading line",
       0xF0,
       ColorDepth::None,
       {0, kStyleReverse | kStyleBlink, false}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(host::StyleFor(static_cast<std::uint8_t>(c.attribute), c.depth), c.style) << c.what;
  }
}

}  // namespace
