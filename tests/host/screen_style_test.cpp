// Text attributes as terminals of 16, 8 and no colours show them, and the
// strings that give each look.
#include "host/terminal/screen_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using host::CellStyle;
using host::ColorDepth;
using host::kStyleBlink;
using host::kStyleBold;
using host::kStyleReverse;
using host::kStyleUnderline;

// Both orders give blue and red one bit each, at opposite ends, so the mapping swaps bits 0 and 2
// and leaves the bright bit 3 alone: cyan 3 (011) becomes 6 (110), and 11 becomes 14.
TEST(ScreenStyle, ScreenColoursMapToTerminalColours) {
  // black blue green cyan red magenta brown grey, then the bright ones
  const std::vector<int> expected = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(host::TerminalColor(c), expected[c]) << c;
}

struct StyleCase {
  const char* what;
  int attribute;
  ColorDepth depth;
  // Filled in the order foreground, background, style bits, hidden; a colour of -1 is left to the
  // terminal.
  CellStyle style;
};

TEST(ScreenStyle, AttributesGiveColoursAndRenditions) {
  // The low four bits are the foreground, bits 4 to 6 the background, bit 7 blink. At eight
  // colours 0xAE has foreground 14, which becomes 3 plus bold, over background 2, and it blinks.
  // Without colours, white on blue is only bold, while black on green reverses; text in its own
  // background's colour must be flagged hidden, since no colour is sent to conceal it.
  const std::vector<StyleCase> cases = {
      {"16: white on blue", 0x1F, ColorDepth::Sixteen, {15, 4, 0, false}},
      {"16: bright stays a colour", 0x0E, ColorDepth::Sixteen, {11, 0, 0, false}},
      {"16: blink bit", 0x9F, ColorDepth::Sixteen, {15, 4, kStyleBlink, false}},
      {"8: bright becomes bold", 0x1F, ColorDepth::Eight, {7, 4, kStyleBold, false}},
      {"8: dim has no bold", 0x17, ColorDepth::Eight, {7, 4, 0, false}},
      {"8: blinking yellow", 0xAE, ColorDepth::Eight, {3, 2, kStyleBold | kStyleBlink, false}},
      {"mono: grey on black", 0x07, ColorDepth::None, {-1, -1, 0, false}},
      {"mono: white on blue", 0x1F, ColorDepth::None, {-1, -1, kStyleBold, false}},
      {"mono: black on white", 0x70, ColorDepth::None, {-1, -1, kStyleReverse, false}},
      {"mono: black on green", 0x20, ColorDepth::None, {-1, -1, kStyleReverse, false}},
      {"mono: bright on grey", 0x7F, ColorDepth::None, {-1, -1, kStyleReverse | kStyleBold, false}},
      {"mono: blue on black underlined", 0x01, ColorDepth::None, {-1, -1, kStyleUnderline, false}},
      {"mono: black on black hidden", 0x00, ColorDepth::None, {-1, -1, 0, true}},
      {"mono: grey on grey hidden", 0x77, ColorDepth::None, {-1, -1, kStyleReverse, true}},
      {"mono: blinking loading line",
       0xF0,
       ColorDepth::None,
       {-1, -1, kStyleReverse | kStyleBlink, false}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(host::StyleFor(static_cast<std::uint8_t>(c.attribute), c.depth), c.style) << c.what;
  }
}

host::Description Ansi(int colors) {
  host::Description d;
  // The character set sequence before the reset does not stop merging: the expected strings below
  // hold only the reset, as a leading 0.
  d.sgr0 = "\x1b(B\x1b[m";
  d.bold = "\x1b[1m";
  d.blink = "\x1b[5m";
  d.rev = "\x1b[7m";
  d.smul = "\x1b[4m";
  // Below 8 this gives 30 and up, below 16 it gives 90 and up, and beyond that the indexed form:
  // 15 becomes 97.
  d.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  d.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  d.colors = colors;
  return d;
}

// A `from` of -1 means the current look is unknown, so the whole look is sent, starting with a
// reset.
std::string Change(const host::Looks& looks, int from, int to) {
  std::string out;
  looks.Change(from, to, out);
  return out;
}

// Where every piece is a plain SGR, a look is one sequence, and a change
// names only what differs.
TEST(Looks, SgrPiecesMergeIntoOneSequence) {
  const host::Looks sixteen(Ansi(256), ColorDepth::Sixteen);
  EXPECT_EQ(Change(sixteen, -1, 0x1F), "\x1b[0;97;44m");
  EXPECT_EQ(Change(sixteen, 0x1F, 0x1E), "\x1b[93m") << "the foreground alone";
  EXPECT_EQ(Change(sixteen, 0x1F, 0x2F), "\x1b[42m") << "the background alone";
  EXPECT_EQ(Change(sixteen, 0x1F, 0x70), "\x1b[30;47m");
  // An attribute that goes on or off restarts from the reset, so the colours must be named again
  // even though they stay the same.
  EXPECT_EQ(Change(sixteen, 0x1F, 0x9F), "\x1b[0;5;97;44m") << "blink on: all again";
  EXPECT_EQ(Change(sixteen, 0x1F, 0x1F), "");
  const host::Looks eight(Ansi(8), ColorDepth::Eight);
  EXPECT_EQ(Change(eight, -1, 0x1F), "\x1b[0;1;37;44m");
  // The foreground is 7 both times; only bold differs.
  EXPECT_EQ(Change(eight, 0x17, 0x1F), "\x1b[0;1;37;44m") << "bold on";
  const host::Looks none(Ansi(0), ColorDepth::None);
  EXPECT_EQ(Change(none, -1, 0x70), "\x1b[0;7m");
  EXPECT_EQ(Change(none, 0x1F, 0x2F), "") << "both bold, no colours: nothing to change";
}

TEST(Looks, OtherPiecesAreSentAsTheyAre) {
  host::Description d = Ansi(8);
  d.sgr0 = "\x1b[m\x0f$";  // not a plain SGR
  d.setaf = "\x1b[3%p1%dm";
  d.setab = "\x1b[4%p1%dm";
  const host::Looks looks(d, ColorDepth::Eight);
  EXPECT_EQ(Change(looks, -1, 0x17), "\x1b[m\x0f$\x1b[37m\x1b[44m");
  // Without merging, a change still sends only what differs: foreground 7 stays, background 1
  // becomes 2.
  EXPECT_EQ(Change(looks, 0x17, 0x27), "\x1b[42m");
}

// An erase gives a blank its background only where the terminal says so,
// and never reverse or underline.
TEST(Looks, WhatAnEraseMayTakeOver) {
  host::Description d = Ansi(256);
  d.bce = true;
  const host::Looks bce(d, ColorDepth::Sixteen);
  // Asked before `d.bce` is cleared for the next case.
  EXPECT_TRUE(bce.Erasable(0x1F));
  d.bce = false;
  const host::Looks noBce(d, ColorDepth::Sixteen);
  EXPECT_FALSE(noBce.Erasable(0x1F));
  const host::Looks none(d, ColorDepth::None);
  // Holds even with `bce` off, because this look has no background colour to lose.
  EXPECT_TRUE(none.Erasable(0x07));
  EXPECT_TRUE(none.Erasable(0x0F)) << "bold shows nothing on a blank";
  EXPECT_FALSE(none.Erasable(0x70)) << "reverse";
  EXPECT_FALSE(none.Erasable(0x01)) << "underline";
}

}  // namespace
