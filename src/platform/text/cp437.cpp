// The code page 437 table and its reverse.
#include "platform/text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/text/unicode.h"

namespace platform {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

using Pair = std::pair<char32_t, std::uint8_t>;

// Sorted (code point, character) pairs for every glyph above ASCII, plus the
// usual stand-ins: Greek small beta is drawn by the sharp s, and a character
// that is an ASCII one in another form (the Kelvin sign) by that one, so that
// a line's bytes hold every ASCII letter its text does.
std::vector<Pair> BuildReverse() {
  std::vector<Pair> pairs;
  for (int c = 1; c < 32; ++c) pairs.emplace_back(kLow[c], static_cast<std::uint8_t>(c));
  pairs.emplace_back(0x2302, 0x7F);
  for (int c = 0; c < 128; ++c) pairs.emplace_back(kHigh[c], static_cast<std::uint8_t>(128 + c));
  pairs.emplace_back(0x03B2, 0xE1);
  for (const auto& [c, ascii] : unicode::AsciiForms())
    pairs.emplace_back(c, static_cast<std::uint8_t>(ascii));
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

const std::vector<Pair>& Reverse() {
  static const std::vector<Pair> table = BuildReverse();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) {
  if (c < 32) return kLow[c];
  if (c < 127) return c;
  if (c == 127) return 0x2302;
  return kHigh[c - 128];
}

int UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  // Below U+2600, where nearly every character a book uses lies, straight
  // from a table: 0 where there is no character (none is 0 but U+0000's).
  constexpr char32_t kDirect = 0x2600;
  static const auto direct = [] {
    std::array<std::uint8_t, kDirect> t{};
    for (const Pair& p : Reverse()) {
      if (p.first < kDirect) t[p.first] = p.second;
    }
    return t;
  }();
  if (cp < kDirect) return direct[cp] != 0 ? direct[cp] : -1;
  const auto& table = Reverse();
  auto it = std::lower_bound(table.begin(), table.end(), Pair{cp, 0});
  if (it != table.end() && it->first == cp) return it->second;
  return -1;
}

int ExactCp437(char32_t cp) {
  const int c = UnicodeToCp437(cp);
  return c >= 0 && Cp437ToUnicode(static_cast<std::uint8_t>(c)) == cp ? c : -1;
}

}  // namespace platform
