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

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::AttrAt;
using support::RowText;
using support::RunUntilScriptEnds;

constexpr std::uint8_t kText = 0x1F;      // 15 on 1, the start-up page colours
constexpr std::uint8_t kReversed = 0x71;  // 1 on 15, which the background shows as 7
constexpr std::uint8_t kBar = 0x70;
constexpr std::uint8_t kBarBlink = 0xF0;
constexpr std::string_view kNothingFound =
    "     Nothing found.                               Press any key to continue.";

// Answers to the hit prompts come a second apart, long after the three tones
// that come before each hit screen, so each one is typed while its prompt shows.
constexpr std::uint64_t kAnswerGap = 1000;

class SearchTest : public ChapterTest {
 protected:
  // The phrase and Enter in the box, then one answer per prompt.
  void Search(const std::string& phrase, const std::string& answers) {
    Type(phrase);
    Type("\r");
    Type(answers, kAnswerGap);
    shell::SearchChapter();
  }
  bool SearchUntilWaiting(const std::string& phrase, const std::string& answers) {
    return RunUntilScriptEnds([&] { Search(phrase, answers); });
  }
};

struct HitCase {
  const char* name;
  int lines;
  int hit;
  int firstShown;  // the chapter line on row 1
  int hitRow;
  int lastShown;  // the last line on the screen, and the line `current` ends on
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class HitScreenTest : public SearchTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitScreenTest, ShowsContextReversedHitAndStopsOnLastLineShown) {
  const HitCase& c = GetParam();
  Open(NumberedChapter(c.lines, {c.hit}));
  Search("needle", "x");

  const int shown = c.lastShown - c.firstShown + 1;
  for (int row = 1; row <= 24; ++row) {
    const int line = c.firstShown + row - 1;
    std::string expected = row <= shown ? "Line " + std::to_string(line) : "";
    if (line == c.hit) expected += " Needle";
    EXPECT_EQ(RowText(row), Padded(expected)) << "row " << row;
  }
  const int hitLength = static_cast<int>(("Line " + std::to_string(c.hit) + " Needle").size());
  for (int col = 1; col <= 80; ++col)
    EXPECT_EQ(AttrAt(col, c.hitRow), col <= hitLength ? kReversed : kText) << "column " << col;
  EXPECT_EQ(AttrAt(1, c.hitRow - 1 > 0 ? c.hitRow - 1 : c.hitRow + 1), kText);

  EXPECT_EQ(CurrentLine(),
            "Line " + std::to_string(c.lastShown) + (c.lastShown == c.hit ? " Needle" : ""));
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HitScreenTest,
    ::testing::Values(HitCase{"Line5", 1000, 5, 1, 5, 24},
                      HitCase{"Line100Of1000", 1000, 100, 90, 11, 113},
                      HitCase{"Line900ThroughTheSlides", 1000, 900, 890, 11, 913},
                      HitCase{"LastLine", 1000, 1000, 990, 11, 1000},
                      HitCase{"LineBeforeLast", 1000, 999, 989, 11, 1000},
                      HitCase{"TwelveBeforeLast", 1000, 988, 978, 11, 1000},
                      HitCase{"ShortChapterEndsAboveRow24", 20, 5, 1, 5, 20},
                      HitCase{"FirstLine", 50, 1, 1, 1, 24},
                      HitCase{"LastOfWindowWithoutEnd", 400, 400, 390, 11, 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, HitTwelveBeforeTheEndLeavesRow24Empty) {
  Open(NumberedChapter(1000, {988}));
  Search("needle", "x");
  EXPECT_EQ(RowText(23), Padded("Line 1000"));
  EXPECT_EQ(RowText(24), Padded(""));
  EXPECT_EQ(shell::searchShowAfter, 12);
  EXPECT_EQ(shell::searchShowFrom, shell::LineWindow.current - 22);
}

TEST_F(SearchTest, PromptStartsInColumn9WithBlinkingParts) {
  Open(NumberedChapter(100, {50}));
  ASSERT_TRUE(SearchUntilWaiting("needle", ""));
  EXPECT_EQ(RowText(25), Padded("        Press [Enter] to continue search. Press any other key to "
                                "cancel."));
  struct Span {
    int from, to;
    std::uint8_t attr;
  };
  for (const Span& s : {Span{1, 15, kBar}, Span{16, 20, kBarBlink}, Span{21, 48, kBar},
                        Span{49, 61, kBarBlink}, Span{62, 80, kBar}})
    for (int col = s.from; col <= s.to; ++col) EXPECT_EQ(AttrAt(col, 25), s.attr) << col;
  EXPECT_TRUE(PageWindowInForce());
}

TEST_F(SearchTest, ThreeTonesSoundBeforeTheHitIsDrawn) {
  Open(NumberedChapter(100, {50}));
  host.tones.clear();
  host.snapshotTones = true;
  Search("needle", "x");
  EXPECT_EQ(support::ToneFrequencies(host.tones), (std::vector<int>{1000, 2000, 4000}));
  ASSERT_EQ(host.screenAtTone.size(), 3u);
  const std::string blankPage(24, '\n');
  for (const std::string& screen : host.screenAtTone)
    EXPECT_EQ(screen, blankPage + std::string(chapter_test::kLoadingText));
}

TEST_F(SearchTest, PhraseIsCaseBlindAndFoundInsideWords) {
  Open("alpha\r\nThe NEEDLEWORK basket\r\nomega\r\n");
  Search("dLEw", "x");
  EXPECT_EQ(RowText(2), Padded("The NEEDLEWORK basket"));
  EXPECT_EQ(AttrAt(1, 2), kReversed);
  EXPECT_EQ(std::string(kit::AnswerText.view()), "DLEW");
}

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
  Open(std::string(GetParam().line) + "\r\n");
  Search("not in the line", " ");
  EXPECT_EQ(std::string(shell::WorkLine.view()), GetParam().upper);
  EXPECT_EQ(SlotText(1), GetParam().line);
}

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
  Search("needle", "x");
  EXPECT_EQ(SlotText(2), "Mixed Case needle");
}

TEST_F(SearchTest, LineWithThePhraseTwiceCountsOnce) {
  Open("zero\r\nneedle and needle\r\nplain\r\nneedle again\r\n");
  Search("needle", "\rx");
  EXPECT_EQ(AttrAt(1, 4), kReversed);
  EXPECT_EQ(AttrAt(1, 2), kText);
  EXPECT_EQ(RowText(4), Padded("needle again"));
}

TEST_F(SearchTest, EnterGoesOnToTheNextHitOnItsOwnScreen) {
  Open(NumberedChapter(1000, {100, 700}));
  Search("needle", "\rx");
  EXPECT_EQ(RowText(1), Padded("Line 690"));
  EXPECT_EQ(RowText(11), Padded("Line 700 Needle"));
  EXPECT_EQ(CurrentLine(), "Line 713");
}

TEST_F(SearchTest, EscInTheBoxSearchesWithTheTextTypedSoFar) {
  Open(NumberedChapter(100, {60}));
  Type("need");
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

TEST_F(SearchTest, NoHitShowsTheClosingMessageAndWaits) {
  Open(NumberedChapter(30));
  ASSERT_TRUE(SearchUntilWaiting("a phrase longer than any line of this chapter", ""));
  EXPECT_EQ(RowText(25), Padded(kNothingFound));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(AttrAt(col, 25), kBar) << col;
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row), Padded("")) << row;
  EXPECT_TRUE(PageWindowInForce());
}

TEST_F(SearchTest, EnterAtTheLastHitEndsPastTheLastLine) {
  Open(NumberedChapter(1000, {10}));
  Search("needle", "\r ");
  EXPECT_FALSE(shell::LineWindow.moreAfter);
  EXPECT_EQ(shell::LineWindow.current, shell::LineWindow.last + 1);
  EXPECT_EQ(SlotText(shell::LineWindow.last), "Line 1000");
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

TEST_F(SearchTest, PointerMoveDoesNotLeaveTheClosingMessage) {
  Open(NumberedChapter(30));
  Type("zzz\r");
  MovePointer(0, 40, kAnswerGap);
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::SearchChapter(); }));
  EXPECT_EQ(RowText(25), Padded(kNothingFound));
}

TEST_F(SearchTest, ButtonLeavesTheClosingMessageWithItsSweeps) {
  Open(NumberedChapter(30));
  Type("zzz\r");
  ClickPointer(true, false, kAnswerGap);
  host.tones.clear();
  shell::SearchChapter();
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_EQ(shell::LineWindow.current, 31);
  // The closing sweep under the message, then the falling and the rising sweep.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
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
  EXPECT_EQ(shell::LineWindow.current, 1);
  EXPECT_EQ(shell::LineWindow.last, 0);
  EXPECT_NE(host.screenAtTone.front().find(kNothingFound), std::string::npos);
}

TEST_F(SearchTest, ExtendedKeyStopsAndItsScanCodeIsDropped) {
  Open(NumberedChapter(100, {40}));
  Type("needle\r");
  TypeExtended(80, kAnswerGap);
  shell::SearchChapter();
  EXPECT_EQ(CurrentLine(), "Line 53");
  EXPECT_EQ(platform::QueuedKeys(), 0u);
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

TEST_F(SearchTest, KeyTypedAheadAnswersThePromptAtOnce) {
  Open(NumberedChapter(100, {20, 60}));
  // 'x' is typed with the Enter that closes the box; the scan does not drop it.
  Type("needle");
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
