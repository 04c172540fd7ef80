// The per-line UTF-8 check and the decoding of a line into screen characters.
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace platform {
namespace {

// A lead byte's sequence length and the range its second byte must lie in;
// length 0 for a byte that cannot start a sequence.
struct Lead {
  int length;
  std::uint8_t low, high;
};

Lead LeadOf(std::uint8_t c) {
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};  // shorter forms are overlong
  if (c == 0xED) return {3, 0x80, 0x9F};  // U+D800 and up are surrogates
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  return {0, 0, 0};
}

void AppendTab(std::size_t max, std::string& out) {
  do {
    out.push_back(' ');
  } while (out.size() % 8 != 0 && out.size() < max);
}

// Decodes one sequence known to be valid; returns the bytes it took, or 0
// when the bytes end before it does.
std::size_t DecodeOne(std::string_view bytes, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<std::uint8_t>(bytes[i]);
  const int length = LeadOf(lead).length;
  if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return 0;
  cp = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k)
    cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
  return static_cast<std::size_t>(length);
}

// Where the run of bytes that are taken as they are ends: at a tab, or, in a
// UTF-8 line, at a byte of 0x80 or more.
std::size_t PlainRunEnd(std::string_view bytes, std::size_t i, bool utf8) {
  if (!utf8) {
    const void* tab = std::memchr(bytes.data() + i, '\t', bytes.size() - i);
    return tab == nullptr ? bytes.size()
                          : static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
  }
  while (i < bytes.size()) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == '\t' || c >= 0x80) break;
    ++i;
  }
  return i;
}

// The character shown for a code point; a direct table below U+2600, where
// nearly every character a book uses lies (box drawing ends at U+257F).
std::uint8_t Shown(char32_t cp) {
  constexpr char32_t kTableEnd = 0x2600;
  static const auto table = [] {
    std::array<std::uint8_t, kTableEnd> t{};
    for (char32_t c = 0; c < kTableEnd; ++c) {
      const int shown = UnicodeToCp437(c);
      t[c] = static_cast<std::uint8_t>(shown < 0 ? kCp437Replacement : shown);
    }
    return t;
  }();
  if (cp < kTableEnd) return table[cp];
  const int shown = UnicodeToCp437(cp);
  return static_cast<std::uint8_t>(shown < 0 ? kCp437Replacement : shown);
}

}  // namespace

void Utf8Scan::Feed(std::uint8_t c) {
  if (!valid) return;
  if (need > 0) {
    if (c < low || c > high) {
      valid = false;
      return;
    }
    --need;
    low = 0x80;
    high = 0xBF;
    return;
  }
  if (c < 0x80) return;
  sawHigh = true;
  const Lead lead = LeadOf(c);
  if (lead.length == 0) {
    valid = false;
    return;
  }
  need = lead.length - 1;
  low = lead.low;
  high = lead.high;
}

const std::uint8_t* Utf8Scan::FeedHigh(const std::uint8_t* p, const std::uint8_t* end) {
  while (p < end && valid) {
    if (*p < 0x80) {
      if (need > 0) valid = false;  // a sequence cut short by a plain byte
      break;
    }
    Feed(*p++);
  }
  return p;
}

void Utf8Scan::Finish() {
  if (need > 0) valid = false;
}

void DecodeLine(std::string_view bytes, bool utf8, std::size_t max, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < bytes.size() && out.size() < max) {
    const std::size_t run = PlainRunEnd(bytes, i, utf8);
    out.append(bytes.substr(i, std::min(run - i, max - out.size())));
    i = run;
    if (i >= bytes.size() || out.size() >= max) break;
    if (bytes[i] == '\t') {
      AppendTab(max, out);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t taken = DecodeOne(bytes, i, cp);
    if (taken == 0) break;
    out.push_back(static_cast<char>(Shown(cp)));
    i += taken;
  }
}

}  // namespace platform
