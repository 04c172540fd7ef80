// Telling a UTF-8 line from a code page 437 one, and turning a line's bytes
// into the characters the screen shows (tabs expanded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A UTF-8 check fed a line's bytes in pieces. Overlong forms, surrogates,
// code points past U+10FFFF and truncated sequences make the line invalid.
struct Utf8Scan {
  bool valid = true;
  bool sawHigh = false;     // a byte of 0x80 or more was seen
  int need = 0;             // continuation bytes still expected
  std::uint8_t low = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t high = 0xBF;

  void Feed(std::uint8_t c);
  // Feeds the bytes of 0x80 or more from p on, stopping at the first byte
  // below 0x80 (not consumed) or once the line is known to be invalid.
  const std::uint8_t* FeedHigh(const std::uint8_t* p, const std::uint8_t* end);
  // The line has ended: a pending sequence makes it invalid.
  void Finish();
  // A valid line holding at least one byte of 0x80 or more is read as UTF-8.
  bool Decodes() const { return valid && sawHigh && need == 0; }
};

// The first `max` characters of a line's bytes: as UTF-8 code points mapped
// to code page 437 when `utf8` (a plain stand-in where it has none, else
// kCp437Replacement; see DecodeLineChars), else as the bytes themselves. A
// tab becomes blanks up to the next multiple of 8; a UTF-8 byte-order mark at
// the start is left out.
void DecodeLine(std::string_view bytes, bool utf8, std::size_t max, std::string& out);

// A code point's UTF-8 bytes appended to `out`.
void AppendUtf8(char32_t c, std::string& out);
// The first character of `bytes`: its length, with it in `c`; 0 when the
// bytes end before it does; -1 when the first byte begins no character
// (overlong forms, surrogates and code points past U+10FFFF are none).
int DecodeUtf8Char(std::string_view bytes, char32_t& c);

}  // namespace platform
