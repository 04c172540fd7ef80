// Fuzzes a UTF-8 line on its way to the screen and into the search: any
// bytes, cut at the first that begins no character. The line's columns never
// pass their maximum, a double-width character is never left half, the bytes
// taken end on a character, and nothing shown is a control. A phrase made of
// any piece of the line, typed as its characters, never crashes the search,
// and a piece of whole characters with no tab in it is found in the line.
// Whole as the search has it (Utf8TextHolds): in the decomposed text, the
// piece begins on a character that is not unicode::Attached and the one
// after it is none either. So a piece that ends before U+1B3D, a spacing
// sign that decomposes into a nonspacing mark and another sign, is not
// whole, as it is not before that mark written out.
//
// Input: a byte for the columns (0 to 79), two for the piece's start and
// length in characters, then the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/line_text.h"
#include "platform/text/unicode.h"
#include "platform/text/unicode_phrase.h"
#include "platform/text/utf8.h"

namespace {

#define Check(ok) CheckAt((ok), #ok, __LINE__)
void CheckAt(bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_unicode_text.cpp:%d: check failed: %s\n", line, what);
  std::abort();
}

// Whether a character's decomposition begins with one that belongs to no
// character before it.
bool BeginsWhole(char32_t c) {
  return !platform::unicode::Attached(platform::unicode::Decomposed(std::u32string(1, c)).front());
}

bool ShownOnlyEven(char32_t c) {
  return c % 2 == 0;
}

// The line's characters up to the first byte that begins none, and where
// each begins.
std::u32string Characters(std::string_view bytes, std::vector<std::size_t>& starts,
                          std::size_t& valid) {
  std::u32string chars;
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t c = 0;
    const int n = platform::DecodeUtf8Char(bytes.substr(i), c);
    if (n <= 0 || c == '\n' || c == '\r' || c == 0x1A) break;
    starts.push_back(i);
    chars.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  valid = i;
  return chars;
}

void CheckShown(std::string_view line, std::size_t columns, platform::CharacterShown shown) {
  std::vector<platform::ScreenChar> out;
  const std::size_t taken = platform::DecodeLineChars(line, columns, shown, out);
  Check(out.size() <= columns);
  Check(taken <= line.size());
  Check(taken == line.size() || (static_cast<unsigned char>(line[taken]) & 0xC0) != 0x80);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const platform::CellText& t = out[i].text;
    if (t.rest()) Check(i > 0 && !out[i - 1].text.empty() && !out[i - 1].text.rest());
    for (char32_t c : t.c) Check(c == 0 || c == platform::kWideRest || c >= 0x20);
  }
  // The cell after a double-width character is its rest, unless the line
  // was cut there.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    const platform::CellText& t = out[i].text;
    if (!t.empty() && !t.rest() && platform::unicode::Width(t.c[0]) == 2) {
      Check(out[i + 1].text.rest());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t columns = data[0] % 80;
  const std::size_t from = data[1];
  const std::size_t length = data[2] % 32;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  std::vector<std::size_t> starts;
  std::size_t valid = 0;
  const std::u32string chars = Characters(bytes, starts, valid);
  const std::string_view line = bytes.substr(0, valid);

  CheckShown(line, columns, [](char32_t) { return true; });
  CheckShown(line, columns, [](char32_t) { return false; });
  CheckShown(line, columns, ShownOnlyEven);

  if (from >= chars.size()) return 0;
  const std::u32string piece = chars.substr(from, length);
  const platform::UnicodePhrase phrase = platform::UnicodePhraseOf(piece);
  const bool found = platform::Utf8TextHolds(line, phrase.folded);
  // A piece that starts on a base character and ends before the next one
  // (no mark cut from it) is a hit, unless it holds a tab (blanks on the
  // screen) or a control (the small block).
  const std::size_t end = from + piece.size();
  bool whole = BeginsWhole(piece.front()) && (end == chars.size() || BeginsWhole(chars[end]));
  for (char32_t c : piece) whole = whole && c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
  if (whole && !phrase.folded.empty()) Check(found);
  return 0;
}
