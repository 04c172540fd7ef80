// Code page 437: the screen's character set, and its Unicode glyphs.
#pragma once

#include <cstdint>

namespace platform {

// The glyph that shows a code page 437 character; control codes show as
// their classic glyphs, 0 as a blank.
char32_t Cp437ToUnicode(std::uint8_t c);
// The code page 437 character for a code point, or -1 when there is none.
int UnicodeToCp437(char32_t cp);
// Shown for a code point that code page 437 lacks: the small block, 0xFE.
constexpr std::uint8_t kCp437Replacement = 0xFE;

}  // namespace platform
