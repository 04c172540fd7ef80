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
// them, hold the folded phrase. One rule for every phrase, ASCII or not: a
// hit begins and ends on whole characters, marks included. Both texts are
// compared decomposed and folded, and that decomposed form decides what a
// whole character is: a base and every character after it that is
// unicode::Attached. So a phrase's letter finds the line's only with the
// same marks ("cafe" does not find "café" in either spelling, "e" not "é"),
// precomposed and decomposed spellings are one, and a character that
// decomposes into a base and a mark carries that mark even where it is a
// spacing sign of its own (U+1B3D is U+1B3C U+1B35, and "b" does not find
// "b" followed by it).
bool Utf8TextHolds(std::string_view utf8, const std::u32string& folded);

}  // namespace platform
