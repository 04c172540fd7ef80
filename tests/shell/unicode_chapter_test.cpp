// UTF-8 chapters on the screen: each character in the cells and the plane of
// text beside them, double-width characters over two columns and never cut,
// marks with their letter, a byte-order mark not shown; the stand-ins where
// the screen cannot show a character; a box over the text and back; the
// search by Unicode case folding, code page 437 lines as before; a character
// the code page draws with another's glyph (beta) shown and found as itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/text/cp437.h"
#include "platform/text/screen_text.h"
#include "platform/text/unicode.h"
#include "platform/text/utf8.h"
#include "shell/search.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_window.h"
#include "support/program.h"

namespace {

using chapter_test::ChapterTest;
using support::RunUntilScriptEnds;

// Row `row` as a terminal shows it, in UTF-8: a cell's text where it stands,
// else its code page 437 glyph; blanks at the end left out.
std::string Shown(int row) {
  const std::string cells = support::RowText(row);
  const platform::CellText* plane = platform::ScreenPlane();
  std::string out;
  for (int c = 0; c < 80; ++c) {
    const auto byte = static_cast<std::uint8_t>(cells[static_cast<std::size_t>(c)]);
    const platform::CellText* t = plane != nullptr ? &plane[(row - 1) * 80 + c] : nullptr;
    if (t != nullptr && !t->empty() && t->byte == byte) {
      if (t->rest()) continue;
      for (char32_t k : t->c) {
        if (k != 0) platform::AppendUtf8(k, out);
      }
    } else {
      platform::AppendUtf8(platform::Cp437ToUnicode(byte), out);
    }
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

// How many cells of row `row` hold text.
int TextCells(int row) {
  const platform::CellText* plane = platform::ScreenPlane();
  int n = 0;
  for (int c = 0; c < 80 && plane != nullptr; ++c) n += plane[(row - 1) * 80 + c].empty() ? 0 : 1;
  return n;
}

const std::string k78(78, 'x');

struct LineCase {
  const char* what;
  std::string line;
  std::string shown;         // on a screen that shows every character
  std::string shownAsBytes;  // on one that shows only code page 437
  int textCells;
};

const std::vector<LineCase>& Lines() {
  static const std::vector<LineCase> cases = {
      {"a byte-order mark at the start",
       "\xEF\xBB\xBF"
       "Preface",
       "Preface", "Preface", 0},
      {"Latin the code page has", "Köln, café, señor", "Köln, café, señor", "Köln, café, señor", 0},
      {"Latin it lacks", "Dvořák in Ærøskøbing", "Dvořák in Ærøskøbing", "Dvorák in Æroskobing", 3},
      {"Greek, some of it in the code page", "Αθήνα και σοφία", "Αθήνα και σοφία",
       "■■■■α ■α■ σ■φ■α", 8},
      {"Cyrillic", "Скъпа Анна", "Скъпа Анна", "■■■■■ ■■■■", 9},
      {"CJK over two columns each", "京都駅 to", "京都駅 to", "■■■ to", 6},
      {"an emoji", "a cat 🐈.", "a cat 🐈.", "a cat ■.", 2},
      {"a combining accent with its letter", "Cafe\u0301!", "Cafe\u0301!", "Cafe!", 1},
      {"quotes and dashes", "“Yes” – no… ©", "“Yes” – no… ©", "\"Yes\" - no... (c)", 5},
      {"a control shows as the small block", "a\u0085b", "a■b", "a■b", 0},
      {"the Kelvin sign, which is K", "20 \u212A", "20 \u212A", "20 K", 1},
      {"beta, drawn by the sharp s", "Greek beta: β", "Greek beta: β", "Greek beta: ß", 1},
      {"the cut at 79 columns before a wide character", k78 + "京", k78, k78 + "■", 0},
      {"a wide character that fits", std::string(77, 'x') + "京", std::string(77, 'x') + "京",
       std::string(77, 'x') + "■", 2},
  };
  return cases;
}

class Utf8ChapterTest : public ChapterTest {
 protected:
  void OpenLines() {
    std::string text;
    for (const LineCase& c : Lines()) text += c.line + "\r\n";
    Open(text);
    shell::DrawPage();
  }
};

TEST_F(Utf8ChapterTest, EachLineLandsInTheCellsAndThePlane) {
  OpenLines();
  for (std::size_t i = 0; i < Lines().size(); ++i) {
    const LineCase& c = Lines()[i];
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(Shown(row), c.shown) << c.what;
    EXPECT_EQ(TextCells(row), c.textCells) << c.what;
  }
}

TEST_F(Utf8ChapterTest, WhereTheScreenShowsOnlyTheCodePageTheStandInsShow) {
  host.showsUnicode = false;
  OpenLines();
  for (std::size_t i = 0; i < Lines().size(); ++i) {
    const LineCase& c = Lines()[i];
    EXPECT_EQ(Shown(static_cast<int>(i) + 1), c.shownAsBytes) << c.what;
    EXPECT_EQ(TextCells(static_cast<int>(i) + 1), 0) << c.what;
  }
}

// The page the viewer draws after a shift forward and back again, and after
// End's page from the end, is the same page of text.
TEST_F(Utf8ChapterTest, TheTextMovesWithTheWindow) {
  std::string text;
  for (int i = 1; i <= 1000; ++i) text += "Γραμμή " + std::to_string(i) + "\n";
  Open(text);
  chapter_test::Forward();
  EXPECT_EQ(shell::SlotText(1), "Γραμμή 301");
  EXPECT_EQ(shell::SlotText(100), "Γραμμή 400");
  EXPECT_EQ(shell::SlotText(101), "Γραμμή 401");
  chapter_test::Back();
  EXPECT_EQ(shell::SlotText(1), "Γραμμή 1");
  EXPECT_EQ(shell::SlotText(400), "Γραμμή 400");
}

// A box over the text and closed again: the print question, answered No.
TEST_F(Utf8ChapterTest, ABoxOverTheTextGivesItBack) {
  OpenLines();
  std::vector<std::string> before;
  for (int row = 1; row <= 24; ++row) before.push_back(Shown(row));
  Pause(1000);
  Type("p");
  Pause(1000);
  Type("n");
  RunUntilScriptEnds(shell::ViewerLoop);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Shown(row), before[row - 1]) << "row " << row;
}

// A code page 437 page drawn over the text takes it away.
TEST_F(Utf8ChapterTest, ACodePageChapterAfterwardsLeavesNoText) {
  OpenLines();
  ASSERT_GT(TextCells(4), 0);
  dir.Write("CP437.TXT", "\x80\xE0 plain code page 437\r\n");
  platform::CloseFile(shell::ChapterFile);
  platform::AssignFile(shell::ChapterFile, "CP437.TXT");
  shell::LoadChapterStart();
  shell::DrawPage();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(TextCells(row), 0) << "row " << row;
  EXPECT_EQ(Shown(1), "Çα plain code page 437");
}

// The search through a UTF-8 chapter and a code page 437 one: the line of
// the first hit, 0 for none. The phrase is typed, or pasted where the
// keyboard has no key for it.
struct SearchCase {
  const char* what;
  std::u32string phrase;
  bool cp437Chapter;
  int hit;
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }
};

const std::vector<std::string> kUtf8Lines = {
    "Der Dom von KÖLN",   "nach Straße acht",   "ΣΟΦΌΣ ο δάσκαλος",     "ようこそ京都駅へ",
    "Cafe\u0301 au lait", "ÆRØSKØBING harbour", "a plain English line", "e\u0301\u0302 marks",
};
const std::vector<std::string> kCp437Lines = {
    "Der Dom von K\x99LN",
    "a plain English LINE",
    "\xE0\xE1 alpha beta",
};

class SearchAcrossScripts : public ChapterTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchAcrossScripts, FindsTheLineItShould) {
  const SearchCase& c = GetParam();
  std::string text;
  for (const std::string& line : c.cp437Chapter ? kCp437Lines : kUtf8Lines) text += line + "\r\n";
  for (int i = 0; i < 40; ++i) text += "filler\r\n";
  Open(text);
  host.Paste(Next(10), c.phrase);
  Type("\r");
  Type("x", 1000);
  shell::SearchChapter();
  if (c.hit == 0) {
    EXPECT_EQ(shell::searchShowFrom, 0) << c.what << ": no hit screen";
  } else {
    EXPECT_EQ(shell::searchShowFrom, 1) << c.what;
    EXPECT_EQ(support::AttrAt(1, c.hit), 0x71) << c.what;
    EXPECT_EQ(support::AttrAt(1, c.hit == 1 ? 2 : 1), 0x1F) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, SearchAcrossScripts,
    ::testing::Values(SearchCase{"Köln finds KÖLN", U"Köln", false, 1},
                      SearchCase{"ß finds Straße", U"STRAßE", false, 2},
                      SearchCase{"the final sigma is a sigma", U"σοφός", false, 3},
                      SearchCase{"a CJK phrase", U"京都", false, 4},
                      SearchCase{"precomposed finds the letter and its mark", U"café", false, 5},
                      SearchCase{"Ærø finds ÆRØ", U"ærø", false, 6},
                      SearchCase{"an ASCII phrase as ever", U"ENGLISH", false, 7},
                      SearchCase{"no hit inside a letter with marks", U"é m", false, 0},
                      SearchCase{"a phrase ending on a whole letter", U"é\u0302 m", false, 8},
                      SearchCase{"a code page line: its own bytes", U"KÖLN", true, 1},
                      SearchCase{"a code page line: a to z fold", U"kÖln", true, 1},
                      SearchCase{"a code page line: Ö is not ö", U"köln", true, 0},
                      SearchCase{"a code page line: ASCII as ever", U"line", true, 2},
                      SearchCase{"a code page line: Greek in its bytes", U"αβ", true, 3},
                      SearchCase{"a code page line: no bytes for it", U"京都", true, 0}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name;
    });

// Characters that code page 437 draws with another's glyph, or that a reader
// of the old screens might take for one of its characters: each shows and is
// searched as itself in a UTF-8 line, and the code page's byte only stands
// in for it where the screen cannot show it.
struct LookAlike {
  char32_t c;
  char32_t lookAlike;  // the code page's character it is drawn with or mistaken for
  bool same;           // Unicode folds the two alike
};

std::string Utf8(char32_t c) {
  std::string s;
  platform::AppendUtf8(c, s);
  return s;
}

// The code point that code page 437 draws with another's byte, the row it
// makes; an exact character of the code page makes none.
std::optional<LookAlike> StandIn(char32_t c) {
  const int byte = platform::UnicodeToCp437(c);
  if (byte < 0 || platform::ExactCp437(c) >= 0) return std::nullopt;
  const auto& forms = platform::unicode::AsciiForms();
  const bool form =
      std::any_of(forms.begin(), forms.end(), [c](const auto& f) { return f.first == c; });
  return LookAlike{c, platform::Cp437ToUnicode(static_cast<std::uint8_t>(byte)), form};
}

// Every character the code page table gives another's byte: beta the sharp
// s's, a letter of its own; the Kelvin sign K's, which it is. Looked for
// among beta and the characters that are ASCII ones in another form, so that
// registering the searches made from them stays cheap; a test below scans
// every code point for the same rows.
std::vector<LookAlike> StandIns() {
  std::vector<char32_t> candidates{0x03B2};
  for (const auto& form : platform::unicode::AsciiForms()) candidates.push_back(form.first);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::vector<LookAlike> rows;
  for (const char32_t c : candidates)
    if (const auto row = StandIn(c)) rows.push_back(*row);
  return rows;
}

const std::vector<LookAlike>& LookAlikes() {
  static const std::vector<LookAlike> rows = [] {
    std::vector<LookAlike> r = {
        {0x03BC, 0x00B5, true},   // mu and the micro sign
        {0x2126, 0x03A9, true},   // the ohm sign is omega
        {0x03B5, 0x2208, false},  // epsilon, the code page's own, and element of
        {0x2208, 0x03B5, false},  // and the other way round
        {0x2205, 0x03C6, false},  // empty set and phi
    };
    const std::vector<LookAlike> standIns = StandIns();
    r.insert(r.end(), standIns.begin(), standIns.end());
    return r;
  }();
  return rows;
}

// The byte a cell keeps for a character: as ever, whatever the screen shows.
std::uint8_t ByteFor(char32_t c) {
  const int byte = platform::UnicodeToCp437(c);
  return byte >= 0 ? static_cast<std::uint8_t>(byte) : platform::kCp437Replacement;
}

TEST(LookAlikeTable, HoldsEveryCharacterTheCodePageDrawsWithAnothersByte) {
  std::vector<char32_t> scanned, listed;
  for (char32_t c = 0x80; c < 0x110000; ++c)
    if (StandIn(c)) scanned.push_back(c);
  for (const LookAlike& r : StandIns()) listed.push_back(r.c);
  EXPECT_EQ(listed, scanned);
}

TEST(LookAlikeTable, TakesTheBestFitsFromTheCodePageTable) {
  const auto& rows = LookAlikes();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const LookAlike& r) {
    return r.c == 0x03B2 && r.lookAlike == 0x00DF;
  })) << "Greek small beta, drawn by the sharp s";
}

class LookAlikeShown : public ChapterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LookAlikeShown, InAUtf8LineAsItselfBesideItsByte) {
  host.showsUnicode = GetParam();
  std::string text;
  for (const LookAlike& r : LookAlikes()) text += "x " + Utf8(r.c) + "\n";
  Open(text);
  shell::DrawPage();
  const platform::CellText* plane = platform::ScreenPlane();
  for (std::size_t i = 0; i < LookAlikes().size(); ++i) {
    const char32_t c = LookAlikes()[i].c;
    const int row = static_cast<int>(i) + 1;
    const bool ownByte = platform::ExactCp437(c) >= 0;
    EXPECT_EQ(support::CharAt(3, row), ByteFor(c)) << Utf8(c);
    const platform::CellText& t = plane[(row - 1) * 80 + 2];
    EXPECT_EQ(t.c[0], GetParam() && !ownByte ? c : 0) << Utf8(c);
    if (GetParam()) {
      EXPECT_EQ(Shown(row), "x " + Utf8(c));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LookAlikeShown, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "EveryCharacter" : "CodePageOnly");
});

TEST_F(ChapterTest, ACodePageLineKeepsTheBestFitBytes) {
  std::string text;
  for (const LookAlike& r : LookAlikes()) {
    if (platform::UnicodeToCp437(r.c) >= 0 && platform::ExactCp437(r.c) < 0)
      text += std::string("x ") + static_cast<char>(ByteFor(r.c)) + "\r\n";
  }
  ASSERT_FALSE(text.empty());
  Open(text);
  shell::DrawPage();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(TextCells(row), 0) << "row " << row;
  int row = 0;
  for (const LookAlike& r : LookAlikes()) {
    if (platform::UnicodeToCp437(r.c) < 0 || platform::ExactCp437(r.c) >= 0) continue;
    EXPECT_EQ(Shown(++row), "x " + Utf8(platform::Cp437ToUnicode(ByteFor(r.c))));
  }
}

// One search on a chapter of its own: the line of the first hit, 0 for none.
struct LineSearch {
  std::string what;
  std::vector<std::string> lines;
  std::u32string phrase;
  int hit;
  bool codePageScreen = false;  // the screen shows code page 437 alone
  friend void PrintTo(const LineSearch& c, std::ostream* os) { *os << c.what; }
};

std::vector<LineSearch> LookAlikeSearches() {
  std::vector<LineSearch> cases;
  for (const LookAlike& r : LookAlikes()) {
    const std::u32string c(1, r.c), look(1, r.lookAlike);
    const std::string name = Utf8(r.c), lookName = Utf8(r.lookAlike);
    const int sameHit = r.same ? 1 : 0;
    cases.push_back({name + " finds itself", {"a filler line", "(" + name + ")"}, c, 2});
    cases.push_back({name + " and the line of " + lookName, {"(" + lookName + ")"}, c, sameHit});
    cases.push_back({lookName + " and the line of " + name, {"(" + name + ")"}, look, sameHit});
    // A code page line: the byte is the character it always was.
    const int byte = platform::UnicodeToCp437(r.c);
    if (byte < 0) continue;
    const std::string cp437 = std::string("(") + static_cast<char>(byte) + ")";
    cases.push_back({name + " finds its byte in a code page line", {cp437}, c, 1});
    if (platform::UnicodeToCp437(r.lookAlike) == byte)
      cases.push_back({lookName + " finds the same byte", {cp437}, look, 1});
  }
  cases.push_back({"a pasted Straβe is no Straße", {"die Straße"}, U"Straβe", 0});
  cases.push_back({"σεπτεμβρίου finds Σεπτεμβρίου", {"1 Σεπτεμβρίου 1939"}, U"σεπτεμβρίου", 1});
  return cases;
}

// A hit begins and ends on whole characters, marks included, whether the
// phrase is ASCII or not and whichever spelling line and phrase use: é
// precomposed (NFC) or as e and U+0301 (NFD).
std::vector<LineSearch> MarkRuleSearches() {
  const std::string x78(78, 'x');
  return {
      {"cafe: not café (NFC)", {"un café noir"}, U"cafe", 0},
      {"cafe: not café (NFD)", {"un cafe\u0301 noir"}, U"cafe", 0},
      {"café (NFC): café (NFC)", {"un café noir"}, U"café", 1},
      {"café (NFC): café (NFD)", {"un cafe\u0301 noir"}, U"café", 1},
      {"café (NFD): café (NFC)", {"un café noir"}, U"cafe\u0301", 1},
      {"café (NFD): café (NFD)", {"un cafe\u0301 noir"}, U"cafe\u0301", 1},
      {"caf ends before a whole é", {"un cafe\u0301 noir"}, U"caf", 1},
      {"cafe: a later bare cafe on the line", {"cafe\u0301 or cafe"}, U"cafe", 1},
      {"CAFÉ: cafe\u0301 whatever the case", {"un cafe\u0301 noir"}, U"CAFÉ", 1},
      {"aa: not in aáb (NFD)", {"aa\u0301b"}, U"aa", 0},
      {"aa: not in aáb (NFC)", {"aáb"}, U"aa", 0},
      {"aá: aáb (NFD)", {"aa\u0301b"}, U"aá", 1},
      {"man: not in mañana (NFD)", {"man\u0303ana"}, U"man", 0},
      {"ana: after the ñ of mañana (NFD)", {"man\u0303ana"}, U"ana", 1},
      {"mañ (NFC): mañana (NFD)", {"man\u0303ana"}, U"mañ", 1},
      {"n and its tilde (NFD): mañana (NFC)", {"mañana"}, U"n\u0303ana", 1},
      {"cafe: a mark last on the line", {"cafe\u0301"}, U"cafe", 0},
      {"café: a mark last on the line", {"cafe\u0301"}, U"café", 1},
      {"xe: a mark after the 79th column", {x78 + "e\u0301"}, U"xe", 0},
      {"xé: a mark after the 79th column", {x78 + "e\u0301"}, U"xé", 1},
      {"é: not with a second mark", {"e\u0301\u0302 marks"}, U"é", 0},
      {"σοφο: not σοφός, its ο carries a tonos", {"ο σοφός"}, U"σοφο", 0},
      {"σοφ: ends before a whole ό", {"ο σοφός"}, U"σοφ", 1},
      {"across a double-width character", {"東京都e\u0301 x"}, U"京都é", 1},
      {"across a double-width character, no mark", {"東京都e\u0301 x"}, U"京都e", 0},
      {"ASCII after a double-width character", {"京x"}, U"x", 1},
      {"ASCII: no blank in the second column of 京", {"京x"}, U" x", 0},
      {"ASCII: no blank under a mark that opens a line", {"\u0301x"}, U" x", 0},
      {"α: not ᾳ, the iota subscript is a mark", {"ᾳ"}, U"α", 0},
      {"ᾳ: ᾼ, its capital", {"ᾼ"}, U"ᾳ", 1},
      {"aab: not before U+1B3D, which decomposes into a mark", {"aab\u1B3D;"}, U"aab", 0},
      {"aab and U+1B3D: its decomposed spelling", {"aab\u1B3C\u1B35;"}, U"aab\u1B3D", 1},
      {"k: the Kelvin sign, which is K", {"20 \u212A"}, U"k", 1},
      {"the Kelvin sign: K", {"20 K"}, U"\u212A", 1},
      {"EUR: not €, shown as EUR", {"5 €"}, U"EUR", 0, true},
      {"Tōkyō: itself, shown as Tokyo", {"Tōkyō"}, U"Tōkyō", 1, true},
      {"ASCII: no bare letter for ō shown as o", {"Tōkyō"}, U"Tokyo", 0, true},
  };
}

class LineSearchTest : public ChapterTest, public ::testing::WithParamInterface<LineSearch> {};

TEST_P(LineSearchTest, TheFirstHitIsTheLineExpected) {
  const LineSearch& c = GetParam();
  host.showsUnicode = !c.codePageScreen;
  std::string text;
  for (const std::string& line : c.lines) text += line + "\r\n";
  Open(text + "filler\r\n");
  host.Paste(Next(10), c.phrase);
  Type("\r");
  Type("x", 1000);
  shell::SearchChapter();
  int hit = 0;
  for (int row = 1; row <= static_cast<int>(c.lines.size()) && shell::searchShowFrom == 1; ++row) {
    if (support::AttrAt(1, row) == 0x71) hit = row;
  }
  EXPECT_EQ(hit, c.hit) << c.what;
}

std::string CaseName(const ::testing::TestParamInfo<LineSearch>& info) {
  return "Case" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(LookAlikes, LineSearchTest, ::testing::ValuesIn(LookAlikeSearches()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(MarkRule, LineSearchTest, ::testing::ValuesIn(MarkRuleSearches()),
                         CaseName);

}  // namespace
