#include "platform/text/unicode_phrase.h"

#include "platform/text/cp437.h"
#include "platform/text/unicode.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr int kTabStop = 8;

// The line's characters, a tab widened to blanks as the screen shows it.
void LineChars(std::string_view utf8, std::u32string& out) {
  out.clear();
  std::size_t i = 0, column = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const int taken = DecodeUtf8Char(utf8.substr(i), c);
    if (taken <= 0) {
      ++i;  // the slot keeps only valid UTF-8; a stray byte is passed
      continue;
    }
    i += static_cast<std::size_t>(taken);
    if (c == '\t') {
      do {
        out.push_back(' ');
      } while (++column % kTabStop != 0);
      continue;
    }
    out.push_back(c);
    const int width = unicode::Width(c);
    column += static_cast<std::size_t>(width < 0 ? 1 : width);
  }
}

}  // namespace

UnicodePhrase UnicodePhraseOf(std::u32string_view typed) {
  UnicodePhrase p;
  p.folded = unicode::FoldedForSearch(typed);
  p.bytesExist = true;
  for (char32_t c : typed) {
    if (c >= 0x80) p.ascii = false;
    const int byte = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
    if (byte < 0) {
      p.bytesExist = false;
    } else {
      p.bytes.push_back(static_cast<char>(byte));
    }
  }
  if (!p.bytesExist) p.bytes.clear();
  return p;
}

bool Utf8TextHolds(std::string_view utf8, const std::u32string& folded) {
  if (folded.empty()) return true;
  static thread_local std::u32string chars, line;
  LineChars(utf8, chars);
  unicode::FoldForSearch(chars, line);
  // A phrase that begins with a mark finds it on any letter; line[at] is
  // the phrase's first character, so only the end needs looking at.
  for (std::size_t at = line.find(folded); at != std::u32string::npos;
       at = line.find(folded, at + 1)) {
    const std::size_t end = at + folded.size();
    if (end < line.size() && unicode::Attached(line[end])) continue;
    return true;
  }
  return false;
}

}  // namespace platform
