// The terminal's character set. Where the environment's locale name says
// UTF-8 (or names no locale, which the program takes as UTF-8) and ncurses is
// not used, the locale is not loaded, which costs a good part of a start:
// UTF-8 is then encoded and decoded here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Whether the environment's name for the character type (LC_ALL, LC_CTYPE,
// then LANG) leaves the program with UTF-8: none, "C" or "POSIX", or one
// that says UTF-8.
bool Utf8ByLocaleName(const char* all, const char* ctype, const char* lang);
bool Utf8ByEnvironment();

void SetUtf8WithoutLocale(bool on);
bool Utf8WithoutLocale();

// A code point's UTF-8 bytes appended to `out`.
void AppendUtf8(char32_t c, std::string& out);
// The first character of `bytes`: its length, with it in `c`; 0 when the
// bytes end before it does; -1 when the first byte begins no character
// (overlong forms, surrogates and code points past U+10FFFF are none).
int DecodeUtf8Char(std::string_view bytes, char32_t& c);

}  // namespace host
