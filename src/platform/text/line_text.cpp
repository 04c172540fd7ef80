#include "platform/text/line_text.h"

#include <algorithm>
#include <string>

#include "platform/text/cp437.h"
#include "platform/text/unicode.h"

namespace platform {
namespace {

struct Stand {
  char32_t c;
  std::string_view text;
};

// Sorted by code point.
constexpr Stand kStands[] = {
    {0x00A0, " "},  {0x00A9, "(c)"}, {0x00AD, "-"},  {0x00AE, "(R)"},  {0x00B4, "'"},
    {0x00B8, ","},  {0x00BE, "3/4"}, {0x00C6, "AE"}, {0x00D0, "D"},    {0x00D7, "x"},
    {0x00D8, "O"},  {0x00DE, "Th"},  {0x00DF, "ss"}, {0x00E6, "ae"},   {0x00F0, "d"},
    {0x00F8, "o"},  {0x00FE, "th"},  {0x0110, "D"},  {0x0111, "d"},    {0x0131, "i"},
    {0x0141, "L"},  {0x0142, "l"},   {0x0152, "OE"}, {0x0153, "oe"},   {0x02BC, "'"},
    {0x02C6, "^"},  {0x02DC, "~"},   {0x2010, "-"},  {0x2011, "-"},    {0x2012, "-"},
    {0x2013, "-"},  {0x2014, "-"},   {0x2015, "-"},  {0x2018, "'"},    {0x2019, "'"},
    {0x201A, ","},  {0x201B, "'"},   {0x201C, "\""}, {0x201D, "\""},   {0x201E, "\""},
    {0x201F, "\""}, {0x2020, "+"},   {0x2021, "+"},  {0x2022, "*"},    {0x2026, "..."},
    {0x2030, "%"},  {0x2032, "'"},   {0x2033, "\""}, {0x2039, "<"},    {0x203A, ">"},
    {0x2044, "/"},  {0x20AC, "EUR"}, {0x2116, "No"}, {0x2122, "(TM)"}, {0x2190, "<-"},
    {0x2192, "->"}, {0x21D2, "=>"},  {0x2212, "-"},  {0x2215, "/"},    {0x2260, "!="},
    {0x2264, "<="}, {0x2265, ">="},  {0x2713, "v"},  {0x2715, "x"},    {0xFB01, "fi"},
    {0xFB02, "fl"},
};

// A Latin letter with marks: the letter alone.
char32_t BareLetter(char32_t c) {
  const std::u32string parts = unicode::Decomposed(std::u32string_view(&c, 1));
  if (parts.size() < 2 || parts[0] >= 0x80) return 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!unicode::Combining(parts[i])) return 0;
  }
  return parts[0];
}

std::size_t DecodeOne(std::string_view bytes, std::size_t i, char32_t& c) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > bytes.size()) return 0;
  c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
  }
  return length;
}

// The line being made: its characters, and where the last one that a mark
// may go with stands.
struct Making {
  std::vector<ScreenChar>& out;
  std::size_t max;
  CharacterShown shown;
  int base = -1;     // its index, or -1
  bool cut = false;  // a character did not fit and was left out
  char32_t baseCode = 0;

  bool Full() const { return out.size() >= max; }
  // Made in place: a character built aside and copied in costs a stall
  // on every one.
  ScreenChar& Push(std::uint8_t byte) {
    ScreenChar& c = out.emplace_back();
    c.byte = byte;
    return c;
  }
  void Plain(std::uint8_t byte, char32_t code) {
    Push(byte);
    base = static_cast<int>(out.size()) - 1;
    baseCode = code;
  }
  // The bytes below 0x80 from `i` on, up to a tab or the last column, each
  // as itself; returns where they end.
  std::size_t PlainRun(std::string_view bytes, std::size_t i) {
    std::size_t end = i;
    const std::size_t room = max - out.size();
    while (end < bytes.size() && end - i < room) {
      const auto b = static_cast<unsigned char>(bytes[end]);
      if (b >= 0x80 || b == '\t') break;
      ++end;
    }
    const std::size_t at = out.size();
    out.resize(at + (end - i));
    for (std::size_t k = i; k < end; ++k)
      out[at + (k - i)].byte = static_cast<std::uint8_t>(bytes[k]);
    base = static_cast<int>(out.size()) - 1;
    // A mark on a control byte goes with the glyph the cell shows, never
    // with the control itself.
    baseCode = Cp437ToUnicode(static_cast<std::uint8_t>(bytes[end - 1]));
    return end;
  }
  void Blocks(std::string_view text) {
    for (char b : text) {
      if (!Full()) Push(static_cast<std::uint8_t>(b));
    }
    base = -1;
  }
  // The character as text beside `byte`, what the cell holds for it.
  void Text(char32_t c, int width, std::uint8_t byte) {
    if (out.size() + static_cast<std::size_t>(width) > max) {
      out.resize(max, ScreenChar{});  // what does not fit whole is not shown
      cut = true;
      return;
    }
    Push(byte).text.c[0] = c;
    base = static_cast<int>(out.size()) - 1;
    baseCode = c;
    if (width == 2) Push(' ').text.c[0] = kWideRest;
  }
  // A mark goes with the character before it, which then shows as text.
  void Mark(char32_t mark) {
    if (!shown(mark)) return;
    if (base < 0) {
      if (Full()) return;
      Push(' ');
      base = static_cast<int>(out.size()) - 1;
      baseCode = ' ';
    }
    CellText& text = out[static_cast<std::size_t>(base)].text;
    if (text.empty()) text.c[0] = baseCode;
    for (int k = 1; k <= kMarksPerCell; ++k) {
      if (text.c[k] != 0) continue;
      text.c[k] = mark;
      return;
    }
  }
  void Tab() {
    do {
      Push(' ');
    } while (out.size() % 8 != 0 && !Full());
    base = -1;
  }
};

void Character(Making& line, char32_t c) {
  const int width = unicode::Width(c);
  if (width == 0) {
    line.Mark(c);
    return;
  }
  if (width < 0) {
    line.Blocks(std::string_view("\xFE", 1));
    return;
  }
  const int cp437 = UnicodeToCp437(c);
  if (width == 1 && cp437 >= 0 && Cp437ToUnicode(static_cast<std::uint8_t>(cp437)) == c) {
    line.Plain(static_cast<std::uint8_t>(cp437), c);
    return;
  }
  // A character the code page only has a stand-in for (beta, drawn by the
  // sharp s; the Kelvin sign, by K) keeps that byte, which shows where the
  // text cannot.
  if (line.shown(c)) {
    line.Text(c, width, cp437 >= 0 ? static_cast<std::uint8_t>(cp437) : kCp437Replacement);
    return;
  }
  if (cp437 >= 0) {
    const auto byte = static_cast<std::uint8_t>(cp437);
    line.Plain(byte, Cp437ToUnicode(byte));
    return;
  }
  const std::string stand = StandIn(c);
  line.Blocks(stand.empty() ? std::string_view("\xFE", 1) : std::string_view(stand));
}

}  // namespace

void CodePageBytes(const std::vector<ScreenChar>& chars, std::string& out) {
  const std::size_t at = out.size();
  out.resize(at + chars.size());
  char* to = out.data() + at;
  for (const ScreenChar& c : chars) *to++ = static_cast<char>(c.byte);
}

std::string StandIn(char32_t c) {
  const auto it = std::lower_bound(std::begin(kStands), std::end(kStands), c,
                                   [](const Stand& s, char32_t v) { return s.c < v; });
  if (it != std::end(kStands) && it->c == c) return std::string(it->text);
  const char32_t letter = BareLetter(c);
  return letter != 0 ? std::string(1, static_cast<char>(letter)) : std::string();
}

std::size_t DecodeLineChars(std::string_view bytes, std::size_t maxColumns, CharacterShown shown,
                            std::vector<ScreenChar>& out) {
  out.clear();
  out.reserve(maxColumns);
  Making line{out, maxColumns, shown};
  std::size_t i = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (i < bytes.size() && !line.Full()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\t') {
      line.Tab();
      ++i;
    } else if (b < 0x80) {
      i = line.PlainRun(bytes, i);
    } else {
      char32_t c = 0;
      const std::size_t taken = DecodeOne(bytes, i, c);
      if (taken == 0) break;
      Character(line, c);
      if (line.cut) return i;
      i += taken;
    }
  }
  // Marks that come right after the last column still go with it.
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80) {
    char32_t c = 0;
    const std::size_t taken = DecodeOne(bytes, i, c);
    if (taken == 0 || unicode::Width(c) != 0) break;
    line.Mark(c);
    i += taken;
  }
  return i;
}

}  // namespace platform
