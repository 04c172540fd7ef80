// A phrase typed in any script, ready to be looked for: folded for the UTF-8
// lines of a chapter, and in code page 437 bytes for its other lines, which
// compare as they always have (a to z fold, nothing else).
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct UnicodePhrase {
  bool ascii = true;        // the phrase is plain ASCII: the byte search alone
  std::u32string folded;    // decomposed and case-folded, for UTF-8 lines
  std::string bytes;        // in code page 437, for every other line
  bool bytesExist = false;  // every character has a code page 437 byte
};

UnicodePhrase UnicodePhraseOf(std::u32string_view typed);

// Whether the first characters of a UTF-8 line, as its window slot keeps
// them, hold the folded phrase: a hit begins and ends on a whole character,
// so "e" is not found in "é" written as e and a combining accent.
bool Utf8TextHolds(std::string_view utf8, const std::u32string& folded);

}  // namespace platform
