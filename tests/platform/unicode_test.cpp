// The Unicode properties the screen and the search rely on.
#include "platform/text/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::unicode::Decomposed;
using platform::unicode::FoldedForSearch;

// Widths are in screen cells. The table keeps 0 apart from -1: marks and variation selectors,
// which sit on the character before, give 0, while controls, separators, zero-width spaces and
// joiners and unassigned code points give -1.
TEST(Unicode, WidthsAsTerminalsDrawThem) {
  struct Case {
    char32_t c;
    int width;
    const char* what;
  };
  const std::vector<Case> cases = {
      {'a', 1, "ASCII"},
      {0x00E9, 1, "a Latin letter"},
      {0x03A9, 1, "Greek"},
      {0x0416, 1, "Cyrillic"},
      {0x4E2D, 2, "a CJK ideograph"},
      {0xAC00, 2, "a Hangul syllable"},
      {0xFF21, 2, "a fullwidth letter"},
      {0x1F600, 2, "an emoji"},
      {0x0301, 0, "a combining accent"},
      {0x20DD, 0, "an enclosing mark"},
      {0xFE0F, 0, "a variation selector"},
      {0x200B, -1, "a zero-width space"},
      {0x200D, -1, "a zero-width joiner"},
      {0xFEFF, -1, "a byte-order mark"},
      {0x0085, -1, "a C1 control"},
      {0x2028, -1, "a line separator"},
      {0x0378, -1, "not assigned"},
      {0x1160, -1, "a Hangul vowel that joins the one before"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::unicode::Width(c.c), c.width) << c.what;
}

// Folding here takes one character to one character, so ß cannot become ss, and both sigmas meet
// at the small one, U+03C3.
TEST(Unicode, SimpleCaseFolding) {
  struct Case {
    char32_t from, to;
    const char* what;
  };
  const std::vector<Case> cases = {
      {'K', 'k', "ASCII"},
      {0x00D6, 0x00F6, "Ö"},
      {0x00C6, 0x00E6, "Æ"},
      {0x00DF, 0x00DF, "ß folds to itself (ss is full folding)"},
      {0x1E9E, 0x00DF, "capital sharp s"},
      {0x03A3, 0x03C3, "capital sigma"},
      {0x03C2, 0x03C3, "final sigma"},
      {0x0416, 0x0436, "Cyrillic Zhe"},
      {0x212A, 'k', "the Kelvin sign"},
      {0x0130, 0x0130, "dotted capital I has no simple folding"},
      {0x13F8, 0x13F0, "Cherokee folds to its capitals"},
      {0x4E2D, 0x4E2D, "no case"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::unicode::SimpleFold(c.from), c.to) << c.what;
}

TEST(Unicode, TwoSpellingsOfOneTextCompareEqual) {
  EXPECT_EQ(Decomposed(U"\u00E9"), U"e\u0301");
  EXPECT_EQ(Decomposed(U"Dvo\u0159\u00E1k"), U"Dvor\u030Ca\u0301k");
  // Marks in canonical order whatever order they came in: dot below (220)
  // before the acute (230).
  EXPECT_EQ(Decomposed(U"a\u0301\u0323"), U"a\u0323\u0301");
  EXPECT_EQ(Decomposed(U"\u1EA5"), Decomposed(U"\u00E2\u0301"));
  EXPECT_EQ(FoldedForSearch(U"K\u00D6LN"), FoldedForSearch(U"Ko\u0308ln"));
  EXPECT_EQ(FoldedForSearch(U"\u00C6R\u00D8"), FoldedForSearch(U"\u00E6r\u00F8"));
  EXPECT_EQ(FoldedForSearch(U"\u212A"), U"k");
  EXPECT_NE(FoldedForSearch(U"stra\u00DFe"), FoldedForSearch(U"STRASSE"));
  // A mark keeps its form: the ypogegrammeni stays on its alpha.
  EXPECT_EQ(FoldedForSearch(U"\u1FBC"), U"\u03B1\u0345");
  EXPECT_EQ(FoldedForSearch(U"\u1FB3"), U"\u03B1\u0345");
}

TEST(Unicode, WhatBelongsToTheCharacterBefore) {
  using platform::unicode::Attached;
  EXPECT_TRUE(Attached(0x0301)) << "a combining accent";
  EXPECT_TRUE(Attached(0x20DD)) << "an enclosing mark";
  EXPECT_TRUE(Attached(0x1B3C)) << "a nonspacing vowel sign of class 0";
  EXPECT_TRUE(Attached(0x1D165)) << "a spacing mark of a combining class";
  EXPECT_FALSE(Attached(0x0903)) << "a spacing mark of none";
  EXPECT_FALSE(Attached('e'));
  EXPECT_FALSE(Attached(0x03B9)) << "iota";
}

TEST(Unicode, TheCharactersThatAreAsciiInAnotherForm) {
  const std::vector<std::pair<char32_t, char32_t>> expected = {
      {0x037E, ';'},  // the Greek question mark
      {0x1FEF, '`'},  // the Greek varia
      {0x212A, 'K'},  // the Kelvin sign, by decomposition before folding
      {0x017F, 's'},  // the long s folds
  };
  // Not a letter with its accent, which is more than its letter (é, Å).
  EXPECT_EQ(platform::unicode::AsciiForms(), expected);
}

}  // namespace
