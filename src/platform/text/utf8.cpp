// The per-line UTF-8 check and the decoding of a line into screen characters.
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text/cp437.h"
#include "platform/text/line_text.h"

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

// Where the run of bytes that are taken as they are ends: at a tab.
std::size_t PlainRunEnd(std::string_view bytes, std::size_t i) {
  const void* tab = std::memchr(bytes.data() + i, '\t', bytes.size() - i);
  return tab == nullptr ? bytes.size()
                        : static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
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
  if (utf8) {
    // Bytes alone carry no text: what code page 437 lacks gets its stand-in.
    thread_local std::vector<ScreenChar> chars;
    DecodeLineChars(
        bytes, max, [](char32_t) { return false; }, chars);
    CodePageBytes(chars, out);
    return;
  }
  std::size_t i = 0;
  while (i < bytes.size() && out.size() < max) {
    const std::size_t run = PlainRunEnd(bytes, i);
    out.append(bytes.substr(i, std::min(run - i, max - out.size())));
    i = run;
    if (i >= bytes.size() || out.size() >= max) break;
    AppendTab(max, out);
    ++i;
  }
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int DecodeUtf8Char(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) {
    c = first;
    return 1;
  }
  int length = 0;
  char32_t value = 0, least = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, value = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, value = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, value = first & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= bytes.size()) return 0;
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
    // Known bad as soon as the second byte is in: overlong, surrogate, too high.
    if (i == 1 && length > 2) {
      const char32_t top = value << (6 * (length - 2));
      if (top < least || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) return -1;
    }
  }
  c = value;
  return length;
}

}  // namespace platform
