#include "host/terminal/charset.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/text/cp437.h"

namespace host {
namespace {

// An empty variable counts as unset, so the search goes on to the next one.
bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// "en_GB.UTF-8", "C.utf8", "de_DE.UTF-8@euro": the part after the dot.
bool NamesUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  // Without an '@', find gives npos and substr keeps the whole codeset.
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (char ch : codeset) lower.push_back(ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch);
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

bool Utf8ByLocaleName(const char* all, const char* ctype, const char* lang) {
  // The first name set decides alone: LC_ALL=de_DE.ISO-8859-1 gives false even when LANG says
  // en_GB.UTF-8.
  const char* name = Set(all) ? all : Set(ctype) ? ctype : Set(lang) ? lang : nullptr;
  if (name == nullptr) return true;
  const std::string_view n(name);
  return n == "C" || n == "POSIX" || NamesUtf8(n);
}

bool Utf8ByEnvironment() {
  return Utf8ByLocaleName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool ChooseCharset() {
  if (Utf8ByEnvironment()) return true;
  // A false above is not final: a name without a codeset may still mean UTF-8, which only the
  // loaded locale can tell. nl_langinfo reads the current locale, so this must come before it.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  // A failed setlocale changes nothing, so a program still in its starting locale reads "C" here
  // and gets UTF-8.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)) return true;
  return false;
}

bool HoldsControl(std::string_view bytes, bool utf8) {
  for (const char ch : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test below 0x20,
    // making every accented letter a control.
    const auto b = static_cast<unsigned char>(ch);
    // In UTF-8 the bytes 0x80-0x9F occur inside ordinary characters (U+00C9 is C3 89), so they
    // count only in other encodings.
    if (b < 0x20 || b == 0x7F || (!utf8 && b >= 0x80 && b <= 0x9F)) return true;
  }
  return false;
}

namespace {

// Both ends are included, and equal ends mean a single character.
struct Stand {
  char32_t from, to;  // a range of code points
  char ascii;
};

// Sorted by range; the box drawings by the lines they are made of.
constexpr Stand kStands[] = {
    {0x00A0, 0x00A0, ' '}, {0x00A1, 0x00A1, '!'}, {0x00A2, 0x00A2, 'c'}, {0x00A3, 0x00A3, 'L'},
    {0x00A5, 0x00A5, 'Y'}, {0x00A7, 0x00A7, 'S'}, {0x00AA, 0x00AA, 'a'}, {0x00AB, 0x00AB, '<'},
    {0x00AC, 0x00AC, '-'}, {0x00B0, 0x00B0, 'o'}, {0x00B1, 0x00B1, '+'}, {0x00B2, 0x00B2, '2'},
    {0x00B5, 0x00B5, 'u'}, {0x00B6, 0x00B6, 'P'}, {0x00B7, 0x00B7, '.'}, {0x00BA, 0x00BA, 'o'},
    {0x00BB, 0x00BB, '>'}, {0x00BC, 0x00BD, '%'}, {0x00BF, 0x00BF, '?'}, {0x00C4, 0x00C5, 'A'},
    {0x00C6, 0x00C6, 'A'}, {0x00C7, 0x00C7, 'C'}, {0x00C9, 0x00C9, 'E'}, {0x00D1, 0x00D1, 'N'},
    {0x00D6, 0x00D6, 'O'}, {0x00DC, 0x00DC, 'U'}, {0x00DF, 0x00DF, 's'}, {0x00E0, 0x00E6, 'a'},
    {0x00E7, 0x00E7, 'c'}, {0x00E8, 0x00EB, 'e'}, {0x00EC, 0x00EF, 'i'}, {0x00F1, 0x00F1, 'n'},
    {0x00F2, 0x00F6, 'o'}, {0x00F7, 0x00F7, '/'}, {0x00F9, 0x00FC, 'u'}, {0x00FF, 0x00FF, 'y'},
    {0x0192, 0x0192, 'f'}, {0x0393, 0x0393, 'G'}, {0x0398, 0x0398, 'O'}, {0x03A3, 0x03A3, 'S'},
    {0x03A6, 0x03A6, 'F'}, {0x03A9, 0x03A9, 'O'}, {0x03B1, 0x03B1, 'a'}, {0x03B4, 0x03B4, 'd'},
    {0x03B5, 0x03B5, 'e'}, {0x03C0, 0x03C0, 'p'}, {0x03C3, 0x03C3, 's'}, {0x03C4, 0x03C4, 't'},
    {0x03C6, 0x03C6, 'f'}, {0x2022, 0x2022, 'o'}, {0x203C, 0x203C, '!'}, {0x207F, 0x207F, 'n'},
    {0x20A7, 0x20A7, 'P'}, {0x2190, 0x2190, '<'}, {0x2191, 0x2191, '^'}, {0x2192, 0x2192, '>'},
    {0x2193, 0x2193, 'v'}, {0x2194, 0x2194, '-'}, {0x2195, 0x2195, '|'}, {0x21A8, 0x21A8, '|'},
    {0x2219, 0x2219, '.'}, {0x221A, 0x221A, 'v'}, {0x221E, 0x221E, '8'}, {0x221F, 0x221F, '+'},
    {0x2229, 0x2229, 'n'}, {0x2248, 0x2248, '~'}, {0x2261, 0x2261, '='}, {0x2264, 0x2264, '<'},
    {0x2265, 0x2265, '>'}, {0x2302, 0x2302, '^'}, {0x2310, 0x2310, '-'}, {0x2320, 0x2321, '|'},
    {0x2500, 0x2501, '-'}, {0x2502, 0x2503, '|'}, {0x2504, 0x2505, '-'}, {0x2506, 0x2507, '|'},
    {0x2508, 0x2509, '-'}, {0x250A, 0x250B, '|'}, {0x250C, 0x254B, '+'}, {0x254C, 0x254D, '-'},
    {0x254E, 0x254F, '|'}, {0x2550, 0x2550, '='}, {0x2551, 0x2551, '|'}, {0x2552, 0x256C, '+'},
    {0x2580, 0x2590, '#'}, {0x2591, 0x2591, '.'}, {0x2592, 0x2592, ':'}, {0x2593, 0x2593, '#'},
    {0x25A0, 0x25A0, '#'}, {0x25AC, 0x25AC, '-'}, {0x25B2, 0x25B2, '^'}, {0x25BA, 0x25BA, '>'},
    {0x25BC, 0x25BC, 'v'}, {0x25C4, 0x25C4, '<'}, {0x25CB, 0x25CB, 'o'}, {0x25D8, 0x25D9, 'o'},
    {0x263A, 0x263C, 'o'}, {0x2640, 0x2642, 'o'}, {0x2660, 0x2666, '*'}, {0x266A, 0x266B, 'd'},
};

// The glyph in the loaded locale's encoding, when it takes one column and
// none of its bytes is a control.
bool LocaleGlyph(char32_t c, std::string& out) {
  const auto wide = static_cast<wchar_t>(c);
  // wcwidth gives -1 for an unprintable character, 0 for a null or combining one and 2 for a wide
  // one; any of these would upset a grid of one-column cells.
  if (::wcwidth(wide) != 1) return false;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(bytes, wide, &state);
  // The error test must come first, since -1 as a length would send HoldsControl far past the
  // buffer.
  if (n == static_cast<std::size_t>(-1) || HoldsControl(std::string_view(bytes, n), false)) {
    return false;
  }
  out.assign(bytes, n);
  return true;
}

}  // namespace

void AppendInLocale(char32_t c, std::string& out) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
  // A null character encodes as a single 0 byte, which is a control, so it too becomes '?'.
  if (n == static_cast<std::size_t>(-1) || HoldsControl(std::string_view(bytes, n), false)) {
    out.push_back('?');
    return;
  }
  out.append(bytes, n);
}

char Transliteration(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  for (const Stand& s : kStands) {
    // The table's order allows stopping early: U+00A4 stops at the entry for U+00A5 and gets 0,
    // while U+00E9 falls within U+00E8-U+00EB and gives 'e'.
    if (c < s.from) break;
    if (c <= s.to) return s.ascii;
  }
  return 0;
}

std::array<std::string, 256> Cp437Glyphs(bool utf8) {
  std::array<std::string, 256> glyphs;
  for (int b = 0; b < 256; ++b) {
    const char32_t c = platform::Cp437ToUnicode(static_cast<std::uint8_t>(b));
    if (utf8) {
      // UTF-8 glyphs need no loaded locale; the other branch does.
      AppendUtf8(c, glyphs[b]);
    } else if (!LocaleGlyph(c, glyphs[b])) {
      // With a Latin-1 locale, U+2500 has no encoding and is drawn as '-'.
      const char ascii = Transliteration(c);
      glyphs[b] = std::string(1, ascii != 0 ? ascii : '?');
    }
  }
  // A count and a character, not a one-character literal: GCC 12 at -O3
  // warns falsely of an overlap in the literal's copy (GCC bug 105329).
  glyphs[0].assign(1, ' ');
  return glyphs;
}

}  // namespace host
