// UTF-8 lines as the screen shows them: code page 437 bytes where the code
// page has the very character, text beside a stand-in where the terminal
// shows it, double-width characters over two columns and never cut, combining
// marks with their letter, a byte-order mark not shown, and the plain
// stand-ins where the terminal cannot show a character.
#include "platform/text/line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/screen_text.h"

namespace {

using platform::ScreenChar;

// Given to DecodeLineChars as its question whether the terminal can show a character. With yes to
// everything, text stands beside the byte wherever the code page lacks the character.
bool ShowsAll(char32_t) {
  return true;
}
bool ShowsNothing(char32_t) {
  return false;
}

// The characters as words: "x" a byte alone, "x|U+03BB" a byte with text,
// "|rest" the second half of a double-width character.
std::vector<std::string> Words(const std::vector<ScreenChar>& chars) {
  std::vector<std::string> words;
  for (const ScreenChar& c : chars) {
    std::string w = c.byte >= 32 && c.byte < 127 ? std::string(1, static_cast<char>(c.byte))
                                                 : '#' + std::to_string(c.byte);
    if (c.text.rest()) w = "|rest";
    for (char32_t k : c.text.c) {
      if (k == 0 || c.text.rest()) continue;
      char hex[12];
      std::snprintf(hex, sizeof hex, "|U+%04X", static_cast<unsigned>(k));
      w += hex;
    }
    words.push_back(w);
  }
  return words;
}

// `max` counts screen columns, not bytes or characters, and `words` is what Words() must give for
// the decoded line.
struct Case {
  const char* what;
  std::string bytes;
  std::size_t max;
  std::vector<std::string> words;
};

TEST(LineText, CharactersAsTheScreenShowsThem) {
  const std::vector<Case> cases = {
      {"ASCII", "ab", 79, {"a", "b"}},
      {"a letter code page 437 has", "\xc3\xa9", 79, {"#130"}},
      {"Greek it has", "\xce\xb1\xce\xa9", 79, {"#224", "#234"}},
      {"Greek it lacks", "\xce\xbb", 79, {"#254|U+03BB"}},
      {"beta beside the sharp s's byte", "\xce\xb2", 79, {"#225|U+03B2"}},
      {"the Kelvin sign beside a K", "\xe2\x84\xaa", 79, {"K|U+212A"}},
      {"Cyrillic", "\xd0\x96", 79, {"#254|U+0416"}},
      {"a CJK ideograph takes two columns",
       "\xe4\xb8\xad"
       "a",
       79,
       {"#254|U+4E2D", "|rest", "a"}},
      {"an emoji too", "\xf0\x9f\x98\x80", 79, {"#254|U+1F600", "|rest"}},
      {"a combining accent goes with its letter", "e\xcc\x81x", 79, {"e|U+0065|U+0301", "x"}},
      {"two marks", "a\xcc\x81\xcc\xa3", 79, {"a|U+0061|U+0301|U+0323"}},
      {"a third mark is not shown", "a\xcc\x81\xcc\xa3\xcc\x88", 79, {"a|U+0061|U+0301|U+0323"}},
      {"a mark at the start goes on a blank",
       "\xcc\x81"
       "a",
       79,
       {" |U+0020|U+0301", "a"}},
      {"a mark on a double-width character",
       "\xe4\xb8\xad\xcc\x81",
       79,
       {"#254|U+4E2D|U+0301", "|rest"}},
      {"a byte-order mark at the start is not shown",
       "\xef\xbb\xbf"
       "ab",
       79,
       {"a", "b"}},
      {"one further in is a block", "a\xef\xbb\xbf", 79, {"a", "#254"}},
      {"a zero-width space is a block",
       "a\xe2\x80\x8b"
       "b",
       79,
       {"a", "#254", "b"}},
      {"a C1 control is a block", "\xc2\x85", 79, {"#254"}},
      {"a C0 control is its glyph, as before", "\x01", 79, {"#1"}},
      {"a mark on a C0 control goes with its glyph", "\x01\xcc\x81", 79, {"#1|U+263A|U+0301"}},
      {"and on DEL", "\x7f\xcc\x81", 79, {"#127|U+2302|U+0301"}},
      {"a tab", "a\tb", 79, {"a", " ", " ", " ", " ", " ", " ", " ", "b"}},
      {"the cut is counted in columns",
       "\xe4\xb8\xad\xe4\xb8\xad",
       4,
       {"#254|U+4E2D", "|rest", "#254|U+4E2D", "|rest"}},
      {"a double-width character is never cut",
       "abc\xe4\xb8\xad"
       "d",
       4,
       {"a", "b", "c", " "}},
      {"a mark right after the last column goes with it",
       "ab\xcc\x81"
       "c",
       2,
       {"a", "b|U+0062|U+0301"}},
  };
  for (const Case& c : cases) {
    std::vector<ScreenChar> chars;
    platform::DecodeLineChars(c.bytes, c.max, ShowsAll, chars);
    EXPECT_EQ(Words(chars), c.words) << c.what;
  }
}

TEST(LineText, WhereTheTerminalCannotShowACharacter) {
  const std::vector<Case> cases = {
      {"the code page's glyph first", "\xc3\xa9\xce\xb1", 79, {"#130", "#224"}},
      {"curly quotes", "\xe2\x80\x9cq\xe2\x80\x9d", 79, {"\"", "q", "\""}},
      {"single quotes", "\xe2\x80\x98q\xe2\x80\x99", 79, {"'", "q", "'"}},
      {"dashes", "\xe2\x80\x93\xe2\x80\x94", 79, {"-", "-"}},
      {"the ellipsis", "\xe2\x80\xa6", 79, {".", ".", "."}},
      {"the copyright sign", "\xc2\xa9", 79, {"(", "c", ")"}},
      {"the euro sign", "\xe2\x82\xac", 79, {"E", "U", "R"}},
      {"a letter without its accent", "\xc5\x99", 79, {"r"}},
      {"beta as the sharp s it is drawn with", "\xce\xb2", 79, {"#225"}},
      {"the ASCII letter a character is a form of", "\xe2\x84\xaa\xc5\xbf", 79, {"K", "s"}},
      {"a stand-in cut at the end", "ab\xe2\x82\xac", 4, {"a", "b", "E", "U"}},
      {"else the block", "\xd0\x96\xe4\xb8\xad", 79, {"#254", "#254"}},
      {"a mark the terminal cannot show is left out", "e\xcc\x81", 79, {"e"}},
  };
  for (const Case& c : cases) {
    std::vector<ScreenChar> chars;
    platform::DecodeLineChars(c.bytes, c.max, ShowsNothing, chars);
    EXPECT_EQ(Words(chars), c.words) << c.what;
  }
}

// Where the terminal shows the mark but not beta, the mark goes with the
// sharp s that the cell shows.
TEST(LineText, AMarkOnABestFitGoesWithTheGlyphShown) {
  std::vector<ScreenChar> chars;
  platform::DecodeLineChars(
      "\xce\xb2\xcc\x81", 79, [](char32_t c) { return c == 0x301; }, chars);
  EXPECT_EQ(Words(chars), std::vector<std::string>{"#225|U+00DF|U+0301"});
}

// What a line's slot keeps as its text: the bytes up to the last column shown.
TEST(LineText, BytesTakenEndWithTheLastColumn) {
  // `max` is in columns and `taken` in bytes, and the two part as soon as a line is not ASCII:
  // "Köln" is four columns but five bytes. In the mark case two columns take four bytes, a, b and
  // the two of the accent, because a mark needs no column of its own. The byte-order mark counts
  // three bytes though it shows nothing.
  const struct {
    const char* what;
    std::string_view bytes;
    std::size_t max, taken;
  } cases[] = {
      {"a short line whole", "K\xc3\xb6ln", 79, 5},
      {"cut after the column", "abcdef", 4, 4},
      {"not into a double-width character",
       "abc\xe4\xb8\xad"
       "d",
       4, 3},
      {"a mark after the last column taken",
       "ab\xcc\x81"
       "c",
       2, 4},
      {"a byte-order mark taken with the line",
       "\xef\xbb\xbf"
       "ab",
       79, 5},
  };
  for (const auto& c : cases) {
    std::vector<ScreenChar> chars;
    // Here the return value matters and not the characters. For the ideograph that does not fit it
    // is 3: the blank put in its column stands for no byte taken.
    EXPECT_EQ(platform::DecodeLineChars(c.bytes, c.max, ShowsAll, chars), c.taken) << c.what;
  }
}

}  // namespace
