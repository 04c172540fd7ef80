// The search: the phrase box, the case-blind scan through the sliding window,
// the hit screen with its reversed line and prompt, and the closing message.
#include "shell/search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/state.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::AttrAt;
using support::RowText;
using support::RunUntilScriptEnds;

// Tests compare against this value to show that a line which is not the current hit, or was an
// earlier one, stands in plain page colours. The low four bits are the text colour (15) and the
// bits above them the background (1).
constexpr std::uint8_t kText = 0x1F;      // 15 on 1, the start-up page colours
// Swapping 15 on 1 would give 0xF1, but the background of a text attribute has three bits and the
// top bit means blinking. 15 & 7 is 7, so the reversed line is 0x71 and does not blink.
constexpr std::uint8_t kReversed = 0x71;  // 1 on 15, which the background shows as 7
// Kept without trailing blanks because it is used in two ways: padded to a whole row for
// comparison with RowText, and looked up as a substring of a screen snapshot, where the rows carry
// no trailing blanks.
constexpr std::string_view kNothingFound =
    "     Nothing found.                               Press any key to continue.";

// Answers to the hit prompts come a second apart, long after the three tones
// that come before each hit screen, so each one is typed while its prompt shows.
constexpr std::uint64_t kAnswerGap = 1000;

// Drives a whole search from a script of keys. SearchChapter does not return until the search is
// over, so each key, click or pointer move it will need has to be queued before the call. A test
// that wants to look at a prompt still on the screen goes through RunUntilScriptEnds instead.
class SearchTest : public ChapterTest {
 protected:
  // The phrase and Enter in the box, then one answer per prompt.
  void Search(const std::string& phrase, const std::string& answers) {
    // The phrase goes in at the default typing pace. The script's clock runs on from key to key,
    // so the order of these Type calls is the order in which the search receives the keys.
    Type(phrase);
    Type("\r");
    // Each character answers one prompt: "\rx" goes on from the first hit and cancels at the
    // second. The closing message needs a key as well, so a search that runs to its end takes one
    // more answer, as in "\r " for a single hit.
    Type(answers, kAnswerGap);
    shell::SearchChapter();
  }
  // For scripts with one answer fewer than there are prompts. The search is cut off when the keys
  // run out, so the screen still shows the prompt it was waiting at. The result should be asserted
  // before the screen is read, since a false one means the search did not stop there.
  bool SearchUntilWaiting(const std::string& phrase, const std::string& answers) {
    return RunUntilScriptEnds([&] { Search(phrase, answers); });
  }
};

struct HitCase {
  const char* name;
  // The length of the chapter. It decides whether the window has to slide before the hit is
  // reached and whether blank rows follow the last line.
  int lines;
  // Counted from 1. This is the one line of the chapter that carries the word, so the search has a
  // single prompt and a single answer is enough.
  int hit;
  int lastShown;      // the last line on the screen, and the line `current` ends on
  const char* text;   // the hit screen
  const char* attrs;  // and its attributes
  // GoogleTest finds this friend through the argument's type and prints the short name. Without it
  // a failure message would show the raw bytes of the struct.
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the scripted search with GoogleTest's parameter interface, so each HitCase runs in a fresh
// fixture with its own chapter and key script.
class HitScreenTest : public SearchTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitScreenTest, ShowsContextReversedHitAndStopsOnLastLineShown) {
  const HitCase& c = GetParam();
  // The chapter is numbered line by line, so the text in each row tells which line was drawn
  // there, and a picture that is off by one line cannot pass by chance.
  Open(NumberedChapter(c.lines, {c.hit}));
  // The lower-case phrase has to match "Needle", so each case also depends on the case-blind
  // comparison. The "x" cancels at the prompt, and by the time the screen is compared the bottom
  // row is back to the ordinary status line. That is why the pictures end with it and not with the
  // prompt.
  Search("needle", "x");
  EXPECT_SCREEN(c.text, c.attrs, support::kStartLegend);
  EXPECT_EQ(CurrentLine(),
            "Line " + std::to_string(c.lastShown) + (c.lastShown == c.hit ? " Needle" : ""));
  EXPECT_TRUE(PageWindowInForce());
  // The "x" that cancelled the search must not stay behind in LastKey, where it could be taken for
  // a key pressed after the search.
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

// Line 5 of 1000, on row 5 of the first page.
constexpr const char* kHitLine5 = R"(
Line 1
Line 2
Line 3
Line 4
Line 5 Needle
Line 6
Line 7
Line 8
Line 9
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20
Line 21
Line 22
Line 23
Line 24
     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitLine5Attrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrr...................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// Line 100 on row 11, ten lines above it.
constexpr const char* kHitLine100Of1000 = R"(
Line 90
Line 91
Line 92
Line 93
Line 94
Line 95
Line 96
Line 97
Line 98
Line 99
Line 100 Needle
Line 101
Line 102
Line 103
Line 104
Line 105
Line 106
Line 107
Line 108
Line 109
Line 110
Line 111
Line 112
Line 113
     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitLine100Of1000Attrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrr.................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// Line 900, found through the window's slides.
constexpr const char* kHitLine900ThroughTheSlides = R"(
Line 890
Line 891
Line 892
Line 893
Line 894
Line 895
Line 896
Line 897
Line 898
Line 899
Line 900 Needle
Line 901
Line 902
Line 903
Line 904
Line 905
Line 906
Line 907
Line 908
Line 909
Line 910
Line 911
Line 912
Line 913
     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitLine900ThroughTheSlidesAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrr.................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// The last line on row 11, blank rows under it.
constexpr const char* kHitLastLine = R"(
Line 990
Line 991
Line 992
Line 993
Line 994
Line 995
Line 996
Line 997
Line 998
Line 999
Line 1000 Needle













     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitLastLineAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrrr................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// The line before the last.
constexpr const char* kHitLineBeforeLast = R"(
Line 989
Line 990
Line 991
Line 992
Line 993
Line 994
Line 995
Line 996
Line 997
Line 998
Line 999 Needle
Line 1000












     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitLineBeforeLastAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrr.................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// Twelve lines before the last: row 24 blank.
constexpr const char* kHitTwelveBeforeLast = R"(
Line 978
Line 979
Line 980
Line 981
Line 982
Line 983
Line 984
Line 985
Line 986
Line 987
Line 988 Needle
Line 989
Line 990
Line 991
Line 992
Line 993
Line 994
Line 995
Line 996
Line 997
Line 998
Line 999
Line 1000

     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitTwelveBeforeLastAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrr.................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// Line 5 of 20: the chapter ends on row 20.
constexpr const char* kHitShortChapterEndsAboveRow24 = R"(
Line 1
Line 2
Line 3
Line 4
Line 5 Needle
Line 6
Line 7
Line 8
Line 9
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20




     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
// With four lines above it the hit cannot reach row 11, so it stays on row 5. The chapter ends on
// row 20, and rows 21 to 24 must be blank without the drawing running past the last line.
constexpr const char* kHitShortChapterEndsAboveRow24Attrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrr...................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// The first line, on row 1.
constexpr const char* kHitFirstLine = R"(
Line 1 Needle
Line 2
Line 3
Line 4
Line 5
Line 6
Line 7
Line 8
Line 9
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20
Line 21
Line 22
Line 23
Line 24
     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
constexpr const char* kHitFirstLineAttrs = R"(
rrrrrrrrrrrrr...................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// Line 400 of 400, the last the first window holds.
constexpr const char* kHitLastOfWindowWithoutEnd = R"(
Line 390
Line 391
Line 392
Line 393
Line 394
Line 395
Line 396
Line 397
Line 398
Line 399
Line 400 Needle













     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
// Here the end of the chapter and the end of the first window fall together. The hit must be drawn
// with ten lines above it and blank rows below, just as for the last line of the longer chapter.
constexpr const char* kHitLastOfWindowWithoutEndAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrrr.................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

// The numbers in a row are chapter length, hit and last line shown. Two follow directly from the
// 13 lines of context below a hit: 100 + 13 = 113 and 900 + 13 = 913. For 988 the sum is 1001,
// which the chapter's length cuts to 1000. The case name becomes the last part of the test name,
// so a new one must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hits, HitScreenTest,
    ::testing::Values(
        HitCase{"Line5", 1000, 5, 24, kHitLine5, kHitLine5Attrs},
        HitCase{"Line100Of1000", 1000, 100, 113, kHitLine100Of1000, kHitLine100Of1000Attrs},
        HitCase{"Line900ThroughTheSlides", 1000, 900, 913, kHitLine900ThroughTheSlides,
                kHitLine900ThroughTheSlidesAttrs},
        HitCase{"LastLine", 1000, 1000, 1000, kHitLastLine, kHitLastLineAttrs},
        HitCase{"LineBeforeLast", 1000, 999, 1000, kHitLineBeforeLast, kHitLineBeforeLastAttrs},
        HitCase{"TwelveBeforeLast", 1000, 988, 1000, kHitTwelveBeforeLast,
                kHitTwelveBeforeLastAttrs},
        HitCase{"ShortChapterEndsAboveRow24", 20, 5, 20, kHitShortChapterEndsAboveRow24,
                kHitShortChapterEndsAboveRow24Attrs},
        HitCase{"FirstLine", 50, 1, 24, kHitFirstLine, kHitFirstLineAttrs},
        HitCase{"LastOfWindowWithoutEnd", 400, 400, 400, kHitLastOfWindowWithoutEnd,
                kHitLastOfWindowWithoutEndAttrs}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the numbers behind the TwelveBeforeTheEnd picture as well as the rows, since the two
// variables decide which slots of the window are drawn.
TEST_F(SearchTest, HitTwelveBeforeTheEndLeavesRow24Empty) {
  Open(NumberedChapter(1000, {988}));
  Search("needle", "x");
  EXPECT_EQ(RowText(23), Padded("Line 1000"));
  EXPECT_EQ(RowText(24), Padded(""));
  // The lines drawn below the hit: 1000 - 988 = 12, one fewer than the 13 that would fill the page
  // down to row 24.
  EXPECT_EQ(shell::searchShowAfter, 12);
  EXPECT_EQ(shell::searchShowFrom, shell::LineWindow.current - 22);
}

// The hit screen waiting at its prompt, which starts in column 9 with two
// parts blinking.
constexpr const char* kHitPrompt = R"(
Line 40
Line 41
Line 42
Line 43
Line 44
Line 45
Line 46
Line 47
Line 48
Line 49
Line 50 Needle
Line 51
Line 52
Line 53
Line 54
Line 55
Line 56
Line 57
Line 58
Line 59
Line 60
Line 61
Line 62
Line 63
        Press [Enter] to continue search. Press any other key to cancel.
)";
// The stars mark the blinking cells. "Press" starts in column 9, so "Enter" fills columns 16 to 20
// while its brackets stay steady, and "any other key" fills columns 49 to 61. Any change to the
// prompt's wording or indent shifts these runs too.
constexpr const char* kHitPromptAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
rrrrrrrrrrrrrr..................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhh*****hhhhhhhhhhhhhhhhhhhhhhhhhhhh*************hhhhhhhhhhhhhhhhhhh
)";

// No answer is scripted, so the search is stopped while the prompt is still up. After an answer
// the status line would have taken its place on row 25.
TEST_F(SearchTest, PromptStartsInColumn9WithBlinkingParts) {
  Open(NumberedChapter(100, {50}));
  ASSERT_TRUE(SearchUntilWaiting("needle", ""));
  EXPECT_SCREEN(kHitPrompt, kHitPromptAttrs, support::kStartLegend);
  EXPECT_TRUE(PageWindowInForce());
}

TEST_F(SearchTest, ThreeTonesSoundBeforeTheHitIsDrawn) {
  Open(NumberedChapter(100, {50}));
  // Drops whatever sounded before the search, so that the list compared below holds the search's
  // own tones and nothing else.
  host.tones.clear();
  // Makes the host keep a copy of the screen at each tone. That is what lets the test prove an
  // order of events: what was on the screen while each tone sounded.
  host.snapshotTones = true;
  Search("needle", "x");
  EXPECT_EQ(support::ToneFrequencies(host.tones), (std::vector<int>{1000, 2000, 4000}));
  ASSERT_EQ(host.screenAtTone.size(), 3u);
  // Rows in a snapshot are separated by line breaks and lose their trailing blanks, so a cleared
  // page is 24 bare line breaks followed by row 25. Had the hit been drawn before the tones, its
  // lines would appear between them.
  const std::string blankPage(24, '\n');
  for (const std::string& screen : host.screenAtTone)
    EXPECT_EQ(screen, blankPage + std::string(chapter_test::kLoadingText));
}

TEST_F(SearchTest, PhraseIsCaseBlindAndFoundInsideWords) {
  Open("alpha\r\nThe NEEDLEWORK basket\r\nomega\r\n");
  // The four letters lie across the middle of NEEDLEWORK, at its fourth to seventh letter, and
  // their case is mixed. A match therefore needs both a comparison without regard to case and a
  // search that does not start at word boundaries.
  Search("dLEw", "x");
  EXPECT_EQ(RowText(2), Padded("The NEEDLEWORK basket"));
  // The arguments are column, then row. The first cell is enough to tell that the line was drawn
  // as the hit.
  EXPECT_EQ(AttrAt(1, 2), kReversed);
  // The phrase is raised to capitals in AnswerText itself, and the scan compares it with a raised
  // copy of each line. The screen above still shows the line as it was written.
  EXPECT_EQ(std::string(kit::AnswerText.view()), "DLEW");
}

// A line and its expected raised copy. Where the two strings are equal, the case proves that none
// of those characters is changed.
struct CaseFold {
  const char* name;
  const char* line;
  const char* upper;  // the line as the scan compares it
  friend void PrintTo(const CaseFold& c, std::ostream* os) { *os << c.name; }
};

class CaseFoldTest : public SearchTest, public ::testing::WithParamInterface<CaseFold> {};

// Only a to z change, wherever they stand in the line: the neighbours of the
// letters and the characters above 127 stay as they are.
TEST_P(CaseFoldTest, WorkLineHoldsTheLineWithOnlyAToZRaised) {
  // The chapter has this one line so that WorkLine, which the scan fills again for each line,
  // still holds its copy when the search is over.
  Open(std::string(GetParam().line) + "\r\n");
  // The phrase occurs in none of the cases, so the scan runs to the end without a hit. The single
  // space then answers the closing message.
  Search("not in the line", " ");
  EXPECT_EQ(std::string(shell::WorkLine.view()), GetParam().upper);
  // The slot in the window must keep the original text, which shows that the raising is done on a
  // copy.
  EXPECT_EQ(SlotText(1), GetParam().line);
}

// The neighbours @, [, ` and { stand right beside A, Z, a and z, so a range one too wide would
// turn ` into @ or { into [. The bytes E1 and FA are a and z with the top bit set, and a test that
// ignored that bit would change them to C1 and DA. In new cases a hex escape takes in every hex
// digit after it, so it needs a following character that is not one, like the blank after \x82.
INSTANTIATE_TEST_SUITE_P(
    Characters, CaseFoldTest,
    ::testing::Values(
        CaseFold{"Alphabet", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        CaseFold{"EdgesOfTheLetters", "azazazazaz", "AZAZAZAZAZ"},
        CaseFold{"Neighbours", "@[`{@[`{@[`{", "@[`{@[`{@[`{"},
        CaseFold{"CapitalsStay", "ABCXYZABCXYZ", "ABCXYZABCXYZ"},
        CaseFold{"HighCharactersWithLetterBits", "\xE1\xFA\xC1\xE1\xFA\xC1\xE1\xFA\xC1",
                 "\xE1\xFA\xC1\xE1\xFA\xC1\xE1\xFA\xC1"},
        CaseFold{"MixedWithHigh", "caf\x82 na\x8Bve, \xA0 la carte",
                 "CAF\x82 NA\x8BVE, \xA0 LA CARTE"},
        CaseFold{"ShortLine", "a`z", "A`Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, WindowKeepsTheLinesOwnCase) {
  Open("first\r\nMixed Case needle\r\n");
  // The hit puts the line through the raised comparison and onto the screen. Its slot is read
  // afterwards to show that neither step wrote capitals back into the window.
  Search("needle", "x");
  EXPECT_EQ(SlotText(2), "Mixed Case needle");
}

TEST_F(SearchTest, LineWithThePhraseTwiceCountsOnce) {
  Open("zero\r\nneedle and needle\r\nplain\r\nneedle again\r\n");
  Search("needle", "\rx");
  EXPECT_EQ(AttrAt(1, 4), kReversed);
  // Both hits are on the same page, so this also shows that an earlier hit goes back to page
  // colours when the next one is drawn.
  EXPECT_EQ(AttrAt(1, 2), kText);
  EXPECT_EQ(RowText(4), Padded("needle again"));
}

TEST_F(SearchTest, EnterGoesOnToTheNextHitOnItsOwnScreen) {
  // The hits are far enough apart that the second needs a page of its own and slides of the window
  // in between. The new page runs from 700 - 10 = 690 to 700 + 13 = 713.
  Open(NumberedChapter(1000, {100, 700}));
  Search("needle", "\rx");
  EXPECT_EQ(RowText(1), Padded("Line 690"));
  EXPECT_EQ(RowText(11), Padded("Line 700 Needle"));
  EXPECT_EQ(CurrentLine(), "Line 713");
}

TEST_F(SearchTest, EscInTheBoxSearchesWithTheTextTypedSoFar) {
  Open(NumberedChapter(100, {60}));
  Type("need");
  // Esc closes the box but does not call off the search: "need" is looked for just as if Enter had
  // been pressed, and it matches the start of "Needle". The keys are typed here by hand because
  // the Search helper ends the phrase with Enter.
  Type("\x1b");
  Type("x", kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(RowText(11), Padded("Line 60 Needle"));
}

TEST_F(SearchTest, EmptyPhraseStopsAtEachLineThatIsNotEmpty) {
  Open("\r\n\r\nfirst\r\n\r\nsecond\r\n\r\n");
  ASSERT_TRUE(SearchUntilWaiting("", "\r"));
  EXPECT_EQ(RowText(5), Padded("second"));
  EXPECT_EQ(AttrAt(1, 5), kReversed);
  EXPECT_EQ(AttrAt(1, 3), kText);
}

TEST_F(SearchTest, EscInAnEmptyBoxRunsTheEmptyPhrase) {
  Open("\r\nfirst\r\nsecond\r\n");
  Type("\x1b");
  Type("x", kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(RowText(2), Padded("first"));
  EXPECT_EQ(AttrAt(1, 2), kReversed);
  EXPECT_EQ(shell::LineWindow.current, 3);
}

// A blank page, "Nothing found." on row 25.
constexpr const char* kNothingFoundScreen = R"(
























     Nothing found.                               Press any key to continue.
)";
// No reversed cells, since there is no hit, and no stars: unlike the hit prompt, the closing
// message has no blinking parts.
constexpr const char* kNothingFoundScreenAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
)";

TEST_F(SearchTest, NoHitShowsTheClosingMessageAndWaits) {
  Open(NumberedChapter(30));
  ASSERT_TRUE(SearchUntilWaiting("a phrase longer than any line of this chapter", ""));
  EXPECT_SCREEN(kNothingFoundScreen, kNothingFoundScreenAttrs, support::kStartLegend);
  EXPECT_TRUE(PageWindowInForce());
}

TEST_F(SearchTest, EnterAtTheLastHitEndsPastTheLastLine) {
  Open(NumberedChapter(1000, {10}));
  Search("needle", "\r ");
  EXPECT_FALSE(shell::LineWindow.moreAfter);
  // A search that runs to its end leaves current one past the last slot, where there is no line.
  // That differs from a cancelled search, which leaves it on the last line of the hit screen. The
  // check is made against last because after the slides the slot numbers are not line numbers.
  EXPECT_EQ(shell::LineWindow.current, shell::LineWindow.last + 1);
  EXPECT_EQ(SlotText(shell::LineWindow.last), "Line 1000");
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

TEST_F(SearchTest, PointerMoveDoesNotLeaveTheClosingMessage) {
  Open(NumberedChapter(30));
  Type("zzz\r");
  // The wait must see the move and go on waiting. If it counted as a key, the search would return,
  // and both the result of RunUntilScriptEnds and the text on row 25 would show it.
  MovePointer(0, 40, kAnswerGap);
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::SearchChapter(); }));
  EXPECT_EQ(RowText(25), Padded(kNothingFound));
}

TEST_F(SearchTest, ButtonLeavesTheClosingMessageWithItsSweeps) {
  Open(NumberedChapter(30));
  Type("zzz\r");
  // The click comes a full gap after the Enter, so it falls while the message is waiting and not
  // while the phrase box is still open.
  ClickPointer(true, false, kAnswerGap);
  host.tones.clear();
  shell::SearchChapter();
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  // One past the 30 lines. This chapter fits in the window without a slide, so the slot number can
  // be written out directly.
  EXPECT_EQ(shell::LineWindow.current, 31);
  // The closing sweep under the message, then the falling and the rising sweep.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
  // Three sweeps of 60 tones each. Entries 0 to 59 sound under the message, 60 to 119 fall from
  // 6000 to 100, and 120 to 179 rise from 100 to 6000. Checking the ends of the last two also
  // fixes their order.
  ASSERT_EQ(hz.size(), 180u);
  EXPECT_EQ(hz[0], 6000);
  EXPECT_EQ(hz[60], 6000);
  EXPECT_EQ(hz[119], 100);
  EXPECT_EQ(hz[120], 100);
  EXPECT_EQ(hz[179], 6000);
}

TEST_F(SearchTest, EmptyChapterGivesTheClosingMessageAtOnce) {
  Open("");
  host.snapshotTones = true;
  Search("x", " ");
  // With no lines, last is 0 and current is again last + 1, the same end state as for a chapter
  // that was scanned in full.
  EXPECT_EQ(shell::LineWindow.current, 1);
  EXPECT_EQ(shell::LineWindow.last, 0);
  // The very first tone already has the message on the screen. So no hit tones came before it, and
  // the message is drawn before its sweep starts.
  EXPECT_NE(host.screenAtTone.front().find(kNothingFound), std::string::npos);
}

TEST_F(SearchTest, ExtendedKeyStopsAndItsScanCodeIsDropped) {
  Open(NumberedChapter(100, {40}));
  Type("needle\r");
  // An extended key reaches the program as two reads, a zero and then the scan code. The zero is
  // not Enter and so cancels the search, but the second part still has to be read.
  TypeExtended(80, kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(CurrentLine(), "Line 53");
  // A scan code left in the queue would be read next as an ordinary character; 80 would arrive as
  // a capital P.
  EXPECT_EQ(platform::QueuedKeys(), 0u);
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

TEST_F(SearchTest, KeyTypedAheadAnswersThePromptAtOnce) {
  Open(NumberedChapter(100, {20, 60}));
  // 'x' is typed with the Enter that closes the box; the scan does not drop it.
  Type("needle");
  // Next moves the script's clock on by 10 and the following key reuses that time, so the Enter
  // and the "x" arrive together, before the scan has started.
  host.KeyAt(Next(10), kit::kEnter);
  host.KeyAt(scriptAt, 'x');
  shell::SearchChapter();
  EXPECT_EQ(RowText(11), Padded("Line 20 Needle"));
  EXPECT_EQ(host.pendingKeys(), 0u);
}

TEST_F(SearchTest, KeyTypedAfterTheLastSlideAnswersTheNextPrompt) {
  // Slides happen at lines 376, 676 and 976; both hits lie between the last two.
  Open(NumberedChapter(1000, {800, 900}));
  Type("needle\r");
  Type("\r", kAnswerGap);
  Type("x", 100);  // during the tones of the hit at line 900
  Type("\r", kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(RowText(11), Padded("Line 900 Needle"));
  EXPECT_EQ(host.pendingKeys(), 1u);  // the late Enter was never needed
}

// Two Enters in one read answer two prompts, as if typed one by one; the
// slides between the hits keep the second.
TEST_F(SearchTest, KeysOfOneReadAnswerTheNextPrompts) {
  Open(NumberedChapter(1000, {5, 900}));
  host.snapshotTones = true;
  Type("needle\r");
  host.KeyAt(Next(kAnswerGap), kit::kEnter);
  host.KeyAt(scriptAt, kit::kEnter);
  Type("x", kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(shell::LineWindow.current, shell::LineWindow.last + 1);
  // The last tone belongs to the sweeps after the message, which is still on row 25 while they
  // sound. Together with the check on current this shows that the search went all the way to the
  // end.
  EXPECT_NE(host.screenAtTone.back().find(kNothingFound), std::string::npos);
  EXPECT_EQ(host.pendingKeys(), 0u);
}

// Keys typed during the tones of a hit are type-ahead of that long work:
// the first answers the prompt, the next is lost to the slides.
TEST_F(SearchTest, KeysTypedDuringAHitsTonesAreLostToTheSlides) {
  Open(NumberedChapter(1000, {5, 900}));
  Type("needle\r");
  host.KeyAt(Next(50), kit::kEnter);
  host.KeyAt(Next(50), kit::kEnter);
  Type("x", kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(RowText(11), Padded("Line 900 Needle"));
  EXPECT_EQ(CurrentLine(), "Line 913");
}

}  // namespace
