// The help page: its picture, and the ways out of it.
#include "shell/print_help.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::CharAt;
using support::RowText;
using support::RunUntilScriptEnds;

constexpr std::uint8_t kText = 0x1F;  // 15 on 1, the start-up page colours
// The page's and the status line's start-up colours, and black behind
// whatever the foreground, as row 25 is under the help page.
const support::AttrLegend kLegend = [] {
  // An attribute byte holds the background in its upper half and the foreground in its lower half,
  // so 0x70 is black on light grey. The legend is a list of pairs in which a letter may stand more
  // than once.
  support::AttrLegend legend = {{'.', kText}, {'h', 0x70}};
  // Adds the underscore sixteen times, for 0x00 to 0x0F. A cell marked with it thus passes with
  // whichever foreground as long as its background is black, which is all that can be seen of an
  // empty cell.
  for (std::uint8_t foreground = 0; foreground < 16; ++foreground)
    legend.emplace_back('_', foreground);
  return legend;
}();
// Longer than the opening sweep, so that a key is typed while the page shows.
constexpr std::uint64_t kPastSweep = 1000;

// Puts a chapter page on the screen before the help is called, so text of that page left behind by
// ShowHelp would show up in the pictures. The pause at the end moves the first scripted key behind
// the opening sweep; a test that calls ShowHelp a second time needs a pause of its own, because
// the sweep is played again.
class HelpTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    Open(NumberedChapter(100));
    ShowFirstPage();
    Pause(kPastSweep);
  }
};

// The frame round rows 1 to 24 and the texts inside it, in the page's
// colours; row 25 black and empty.
constexpr const char* kHelpPage = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║ folio - a reader for books of plain text files                               ║
║ _______________________________ HELP SCREEN _______________________________  ║
║ The Following keys do:                                                       ║
║                                                                              ║
║ [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling                    ║
║                                                                              ║
║ [Esc] : To Exit chapter or Exit to DOS                                       ║
║                                                                              ║
║ [F1] : Help, This screen                                                     ║
║                                                                              ║
║ [S] : Search for a particular word or phrase                                 ║
║                                                                              ║
║ [P] : Print file to paper                                                    ║
║                                                                              ║
║ [F3] through [F10] or Left & Right Arrows : Change colors                    ║
║                                                                              ║
║ [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop     ║
║                                                                              ║
║ [T] : Turn off/on sound                                                      ║
║                                                                              ║
║                                                                              ║
║                                                Press any key to continue     ║
╚══════════════════════════════════════════════════════════════════════════════╝

)";
// The underscores in the last row are legend letters for a black background. Those beside the
// heading in the text picture are something else: characters that really stand on the screen.
constexpr const char* kHelpPageAttrs = R"(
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
________________________________________________________________________________
)";

TEST_F(HelpTest, FrameAroundRows1To24AndRow25BlackAndEmpty) {
  // No key is scripted, so the help page is still waiting when the script ends and can be compared
  // as it stands. If ShowHelp returned by itself, the result would be false and the picture would
  // not be checked.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  EXPECT_SCREEN(kHelpPage, kHelpPageAttrs, kLegend);
}

TEST_F(HelpTest, PointerMoveDoesNotLeaveButAButtonDoes) {
  MovePointer(40, 0);
  // The pointer move is the whole script here. That the call is still waiting after it shows that
  // the move was not taken for a key.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  // 201 is the upper left corner of a double frame in code page 437, so the help page is still up
  // and was not merely slow to go.
  EXPECT_EQ(CharAt(1, 1), 201);

  Pause(kPastSweep);
  ClickPointer(false, true);
  // Called directly and not through RunUntilScriptEnds, so that it has to return by itself. The
  // right button is the one thing scripted that can bring this about.
  shell::ShowHelp();
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
}

// A blank page in the page's colours, the status line under it.
constexpr const char* kClearedPage = R"(
























     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.
)";
// Row 25 is back in the status line's colours, with no cell left to the looser black entry of the
// legend. Rows 1 to 24 carry the page's colours although they are blank, so clearing them has to
// set attributes as well as characters.
constexpr const char* kClearedPageAttrs = R"(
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

TEST_F(HelpTest, LeavingClearsThePageAndLeavesAnArrowsScanCodeQueued) {
  // An arrow reaches the program as two codes, a zero and then the scan code. The help page is
  // left on the first one and does not read the second.
  TypeExtended(72);
  // Drops the tones sounded so far, so the counts and positions below refer to this one call of
  // ShowHelp.
  host.tones.clear();
  shell::ShowHelp();
  // ShowHelp does not draw the chapter's lines again. It returns with a blank page above the
  // status line, and the page text has to be drawn by whoever called it.
  EXPECT_SCREEN(kClearedPage, kClearedPageAttrs, kLegend);
  EXPECT_TRUE(PageWindowInForce());
  // LastKey says that there is no key, rather than naming the one that closed the help, so a
  // caller that looks at it finds no command there.
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  // One code is left in the queue, the arrow's scan code. Code that empties the queue on leaving
  // the help, or reads both halves of the key, would break this and the next check.
  ASSERT_EQ(platform::QueuedKeys(), 1u);
  EXPECT_EQ(platform::ReadKey(), 72);
  // The opening sweep rises, the closing one falls.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
  // Sixty tones for each of the two sweeps. Elements 0 to 59 are the opening one, from 100 up to
  // 6000 Hz, which makes element 59 its top; elements 60 to 119 are the closing one, which ends at
  // 100 Hz again. A change to the number of steps in either sweep moves these positions.
  ASSERT_EQ(hz.size(), 120u);
  EXPECT_EQ(hz.front(), 100);
  EXPECT_EQ(hz[59], 6000);
  EXPECT_EQ(hz.back(), 100);
}

}  // namespace
