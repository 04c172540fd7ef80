#include "host/terminal/charset.h"

#include <cstdlib>

namespace host {
namespace {

bool utf8WithoutLocale = false;

bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// "en_GB.UTF-8", "C.utf8", "de_DE.UTF-8@euro": the part after the dot.
bool NamesUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (char ch : codeset) lower.push_back(ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch);
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

bool Utf8ByLocaleName(const char* all, const char* ctype, const char* lang) {
  const char* name = Set(all) ? all : Set(ctype) ? ctype : Set(lang) ? lang : nullptr;
  if (name == nullptr) return true;
  const std::string_view n(name);
  return n == "C" || n == "POSIX" || NamesUtf8(n);
}

bool Utf8ByEnvironment() {
  return Utf8ByLocaleName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

void SetUtf8WithoutLocale(bool on) {
  utf8WithoutLocale = on;
}

bool Utf8WithoutLocale() {
  return utf8WithoutLocale;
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

}  // namespace host
