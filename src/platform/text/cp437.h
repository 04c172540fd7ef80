// Code page 437: the screen's character set, and its Unicode glyphs.
#pragma once

#include <cstdint>

namespace platform {

// The glyph that shows a code page 437 character; control codes show as
// their classic glyphs, 0 as a blank.
char32_t Cp437ToUnicode(std::uint8_t c);
// The code page 437 character for a code point: the character itself, or
// the one the code page has long drawn it with where it lacks it (Greek
// small beta, drawn by the sharp s; the Kelvin sign, by K); -1 when there
// is none.
int UnicodeToCp437(char32_t cp);
// The code page 437 character that is the code point itself, as Unicode's
// table of the code page has it, or -1: never a stand-in such as beta's.
int ExactCp437(char32_t cp);
// Shown for a code point that code page 437 lacks: the small block, 0xFE.
constexpr std::uint8_t kCp437Replacement = 0xFE;

}  // namespace platform
