// Phrases in any script against UTF-8 lines, compared by simple case folding
// after canonical decomposition, hits on whole characters only; and the code
// page 437 bytes by which the same phrase is looked for in other lines.
#include "platform/text/unicode_phrase.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf8.h"

namespace {

// Decodes one character at a time from the bytes that are left. When the decoder returns 0 or less
// the loop still steps one byte, so it ends on malformed input too; a code point is pushed for
// each step either way.
std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const int n = platform::DecodeUtf8Char(utf8.substr(i), c);
    out.push_back(c);
    i += static_cast<std::size_t>(n > 0 ? n : 1);
  }
  return out;
}

// The phrase and the line are both UTF-8; the name is printed when a row fails.
struct Case {
  const char* name;
  const char* phrase;
  const char* line;
  bool holds;
};

// Rows that begin with "but", "nor", "which" or "is" continue the row above. The tab rows count
// columns with stops every 8: in "1234x\ty" the x is the fifth character, so the tab is 3 blanks
// and "x   y" is found; in "\ta\tb" the second tab runs from column 9 to 16, which is 7 blanks, so
// a phrase with 4 is not.
const Case kCases[] = {
    {"a capital umlaut", "Köln", "Der Dom von KÖLN steht", true},
    {"a small umlaut", "KÖLN", "nach köln", true},
    {"Danish letters", "ærø", "ÆRØSKØBING", true},
    {"a hacek", "dvořák", "Antonín DVOŘÁK", true},
    {"sharp s folds to itself only", "ß", "Straße", true},
    {"sharp s is not ss", "ß", "Strasse", false},
    {"capital sharp s folds to ß", "ß", "STRAẞE", true},
    {"final sigma", "σοφός", "ΣΟΦΌΣ", true},
    {"final sigma, small", "ΣΟΦΌΣ", "ο σοφός", true},
    {"an accent is a letter of its own", "σοφος", "ΣΟΦΌΣ", false},
    {"Cyrillic", "москва", "МОСКВА", true},
    {"a CJK phrase", "京都", "ようこそ京都駅へ", true},
    {"a CJK phrase not there", "東京", "ようこそ京都駅へ", false},
    {"an emoji", "🐈", "a cat 🐈 asleep", true},
    {"precomposed finds decomposed", "café", "Cafe\u0301 au lait", true},
    {"decomposed finds precomposed", "cafe\u0301", "CAFÉ", true},
    {"a letter is not found inside its accented form", "é", "e\u0301\u0302", false},
    {"a phrase ending before a mark is no hit", "cafe", "Cafe\u0301", false},
    {"nor one that starts on a mark", "\u0301x", "e\u0301x", true},
    {"marks in either order", "ẹ́", "e\u0301\u0323", true},
    {"Kelvin sign", "k", "\u212A", true},
    {"the iota subscript is a mark", "α", "ᾳ", false},
    {"which folds as its letter does", "ᾳ", "ᾼ", true},
    {"but is no iota of its own", "ᾳ", "αι", false},
    {"a spacing sign that decomposes into a mark", "aab", "aab\u1B3D", false},
    {"is its decomposed spelling", "aab\u1B3D", "aab\u1B3C\u1B35", true},
    {"a spacing mark of a combining class", "a", "a\U0001D165", false},
    {"a spacing mark of none", "a", "a\u0903", true},
    {"a tab is blanks", "a    b", "\ta\tb", false},
    {"a tab is blanks up to its stop", "x   y", "1234x\ty", true},
    {"the empty phrase", "", "anything", true},
    {"not there", "Zürich", "Zurich", false},
};

// The phrase is folded once, by UnicodePhraseOf, while the line goes in as raw UTF-8; the search
// has to fold and decompose the line itself for these rows to pass.
TEST(Utf8TextHolds, PhrasesAgainstLines) {
  for (const Case& c : kCases) {
    const platform::UnicodePhrase p = platform::UnicodePhraseOf(Chars(c.phrase));
    EXPECT_EQ(platform::Utf8TextHolds(c.line, p.folded), c.holds) << c.name;
  }
}

// Lines that are not UTF-8 are searched by bytes: the phrase's code page 437
// bytes, where each of its characters has one.
TEST(UnicodePhraseOf, CodePageBytes) {
  // The bytes are all or nothing: where exist is false, bytes is empty and holds no partial
  // phrase.
  struct Bytes {
    const char* phrase;
    bool ascii;
    bool exist;
    std::string bytes;
  };
  // One character without a code page 437 byte is enough to lose the phrase: "Dvořák" has plain
  // letters around its ř, yet it expects no bytes. A phrase can have bytes without being ASCII, as
  // "Köln" does.
  const Bytes kBytes[] = {
      {"Koln", true, true, "Koln"},    {"Köln", false, true, "K\x94ln"},
      {"αβ", false, true, "\xE0\xE1"}, {"京都", false, false, ""},
      {"Dvořák", false, false, ""},
  };
  for (const Bytes& b : kBytes) {
    const platform::UnicodePhrase p = platform::UnicodePhraseOf(Chars(b.phrase));
    EXPECT_EQ(p.ascii, b.ascii) << b.phrase;
    EXPECT_EQ(p.bytesExist, b.exist) << b.phrase;
    EXPECT_EQ(p.bytes, b.bytes) << b.phrase;
  }
}

}  // namespace
