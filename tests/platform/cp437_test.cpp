// The code page 437 table and its reverse.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text/unicode.h"

namespace {

TEST(Cp437Test, EveryCharacterRoundTrips) {
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  // Byte 0 is left out: it reads as a space, whose reverse is 32.
  for (int c = 1; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c))), c);
  }
  EXPECT_EQ(platform::Cp437ToUnicode(0), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  // Beta and sharp s share byte 0xE1, so the reverse accepts more characters than the table
  // yields. -1 means no byte exists.
  const std::vector<std::pair<char32_t, int>> glyphs = {
      {U'A', 'A'},       {U'\u00E9', 0x82}, {U'\u00FC', 0x81}, {U'\u00F1', 0xA4},
      {U'\u2550', 0xCD}, {U'\u2551', 0xBA}, {U'\u2554', 0xC9}, {U'\u03B1', 0xE0},
      {U'\u03B2', 0xE1}, {U'\u00DF', 0xE1}, {U'\u03C0', 0xE3}, {U'\u263A', 0x01},
      {U'\u20AC', -1},   {U'\u0000', -1},   {U'\u007F', -1},   {0x1F600, -1},
  };
  for (const auto& [cp, c] : glyphs) {
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    EXPECT_EQ(platform::UnicodeToCp437(cp), c);
  }
  EXPECT_EQ(platform::Cp437ToUnicode(0xCD), U'\u2550');
  EXPECT_EQ(platform::Cp437ToUnicode(0x7F), U'\u2302');
}

// The stand-ins are bytes of other characters: never a character's own.
TEST(Cp437Test, AStandInIsNoExactCharacter) {
  const std::vector<std::pair<char32_t, int>> chars = {
      {U'\u00DF', 0xE1}, {U'\u03B2', -1}, {U'K', 'K'}, {U'\u212A', -1}, {U'\u03B5', 0xEE},
  };
  for (const auto& [cp, c] : chars) {
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    EXPECT_EQ(platform::ExactCp437(cp), c);
  }
  // A character that is an ASCII one in another form is drawn by that one.
  for (const auto& [cp, ascii] : platform::unicode::AsciiForms()) {
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    EXPECT_EQ(platform::UnicodeToCp437(cp), static_cast<int>(ascii));
  }
}

}  // namespace
