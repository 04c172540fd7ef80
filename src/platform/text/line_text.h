// A UTF-8 line as the screen shows it: each character as its code page 437
// byte where the code page has that very character; any other as text
// beside a stand-in byte where the terminal can show it, else as the
// stand-in: the code page's look-alike where it has one (beta as the sharp
// s's byte), a plain transliteration or the small block.
// Double-width characters take two columns, combining marks go with the
// character before them, a byte-order mark at the start is not shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/screen_text.h"

namespace platform {

// Whether the terminal can show a character that code page 437 lacks.
using CharacterShown = bool (*)(char32_t c);

// The first `maxColumns` columns of a valid UTF-8 line; never half of a
// double-width character. A tab becomes blanks up to the next multiple of
// 8; an ASCII control is its code page glyph; a control beyond ASCII, a
// zero-width or an unassigned character shows as the small block. Returns
// how many of the bytes it took, marks after the last column included.
std::size_t DecodeLineChars(std::string_view bytes, std::size_t maxColumns, CharacterShown shown,
                            std::vector<ScreenChar>& out);

// The code page bytes of a line's characters, appended to `out`.
void CodePageBytes(const std::vector<ScreenChar>& chars, std::string& out);

// A plain stand-in for a character: typographic quotes and dashes, the
// ellipsis, symbols such as (c) and EUR, letters without their accents.
// Empty where there is none.
std::string StandIn(char32_t c);

// A UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace platform
