// The terminal's character set: UTF-8, decided from the environment's locale
// name without loading the locale where it can be (loading costs a good part
// of a start), or the locale's own encoding; the code page 437 glyphs written
// in it, a glyph whose bytes would be a control drawn as a plain stand-in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace host {

// Whether the environment's name for the character type (LC_ALL, LC_CTYPE,
// then LANG) leaves the program with UTF-8: none, "C" or "POSIX", or one
// that says UTF-8.
bool Utf8ByLocaleName(const char* all, const char* ctype, const char* lang);
bool Utf8ByEnvironment();

// Decides the terminal's character set: true for UTF-8, handled by the
// program itself; false where the locale's own encoding is loaded and used.
// An unset or unusable locale means ASCII, in which the screen's glyphs
// cannot be shown; the terminal nearly always takes UTF-8, so that is used.
bool ChooseCharset();

using platform::AppendUtf8;
using platform::DecodeUtf8Char;
// The same in the loaded locale's encoding, or '?' where it has none or its
// bytes hold a control.
void AppendInLocale(char32_t c, std::string& out);

// Whether bytes meant as text hold one that a terminal may take as a
// control: C0 (0x00-0x1F), DEL, or C1 (0x80-0x9F) outside UTF-8.
bool HoldsControl(std::string_view bytes, bool utf8);
// One printable ASCII character that stands for a glyph (box drawings as
// + - | =, shades as # : ., accented letters without their accents), or 0.
char Transliteration(char32_t c);

// Each code page 437 character's glyph as the terminal's bytes: in UTF-8, or
// in the loaded locale's encoding where a glyph encodes to one column and no
// control byte; otherwise its transliteration, else '?'. 0 is a blank.
std::array<std::string, 256> Cp437Glyphs(bool utf8);

}  // namespace host
