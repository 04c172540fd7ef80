// The print command on the fake host: the question and its answers, the
// bytes sent and how few writes carry them, the viewer's file and window left
// as they were whatever becomes of the print, the progress on row 25 with Esc
// to cancel, the notices after it, and printers that fail.
#include "shell/print_chapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::FakeHost;
using support::RowText;
using support::RunUntilScriptEnds;
using JobState = FakeHost::JobState;

// Longer than the opening sweep, so that an answer is typed while its box shows.
constexpr std::uint64_t kPastSweep = 1000;
// The longest the print may go without looking at the keys.
constexpr std::uint64_t kLongestKeyGapMs = 50;

// The two cancel notices differ by when Esc comes. This one is expected while the printer has yet
// to take some of the chapter, even if the sending side has already handed over everything; the
// next one once the bytes are with the printer and it is still ending the job.
constexpr std::string_view kCancelledRow = "     Printing cancelled: nothing went to the printer.";
constexpr std::string_view kCancelledAtEndRow =
    "     Printing cancelled: the printer may still get the whole chapter.";

// Returned without padding, because StatusNotice is compared with this bare text while row 25 is
// compared with it after Padded has filled it out.
std::string DoneRow(int lines) {
  return "     Printing done: " + std::to_string(lines) + " lines went to the printer.";
}

// Rows count from 1, so element 0 holds row 1. A caller that passes 24 leaves out the status line,
// which a finished or cancelled print changes on purpose.
std::vector<std::string> ScreenRows(int last = 25) {
  std::vector<std::string> rows;
  for (int row = 1; row <= last; ++row) rows.push_back(RowText(row));
  return rows;
}

// Searches the whole screen, so a test need not know where a box places its text, nor how wide the
// box grows round it.
bool ScreenShows(std::string_view text) {
  return support::ScreenText().find(text) != std::string::npos;
}

// A progress line's per cent and lines; false for any other row.
bool ReadProgress(const std::string& row, int& percent, long& lines) {
  // The return value counts converted numbers, so 2 means that both were read. It says nothing
  // about the text after the second number, and a blank in the format matches a run of white space
  // of whatever length.
  if (std::sscanf(row.c_str(), "     Printing: %d%% sent, %ld lines.", &percent, &lines) != 2)
    return false;
  // Building the row again from the two numbers catches what sscanf lets through: a wrong indent,
  // a missing Esc hint or something left over at the end of the row.
  EXPECT_EQ(row, Padded("     Printing: " + std::to_string(percent) + "% sent, " +
                        std::to_string(lines) + " lines. Press [Esc] to cancel."));
  return true;
}

// PrintChapter runs to its end inside the test's own call, so a test has to script its keys on the
// host first and call the command afterwards. What the print did is then read back from the host's
// job records, the screen and the viewer's window.
class PrintTest : public ChapterTest {
 public:
  // Prints with the answer typed into the question box.
  void PrintAnswering(std::string_view answer) {
    Pause(kPastSweep);
    Type(answer);
    shell::PrintChapter();
  }
  // Gives the bytes only if one job was begun and that same job was printed. printJobs also keeps
  // failed and cancelled jobs, so a stray one beside a good print yields the marker text, as does
  // no job at all; tests of prints that must not succeed compare with that marker.
  std::string OnlyPrinted() const {
    const std::vector<std::string> printed = host.PrintedJobs();
    return printed.size() == 1 && host.printJobs.size() == 1 ? printed[0] : "<not one job>";
  }
  // A printer that takes 8 KiB every 200 ms, with room for 64 KiB more.
  void SlowPrinter() {
    // The rate sets the timings used further down. NumberedChapter(30000) is 348894 bytes, which
    // makes 43 takes of 8192 bytes, or about 8.6 seconds; the queue lets the sender finish up to
    // 65536 bytes ahead of the printer.
    host.printerTakesBytes = 8192;
    host.printerTakesEveryMs = 200;
    host.printerQueueBytes = 64 * 1024;
  }
};

// Over the first page, under the status line.
constexpr const char* kQuestion = R"(
Line 1
Line 2
Line 3
Line 4
Line 5
Line 6
Line 7
Line 8
Line 9      ╔════════════════════════════════════════════════════╗
Line 10     ║ You have selected the Print option ([P]).          ║
Line 11     ║ Do you want a paper copy?                          ║
Line 12     ║ If printer is ready, on line and has enough paper, ║
Line 13     ║ press [Y]. Press [N] to abort.                     ║
Line 14     ╚════════════════════════════════════════════════════╝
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
// One letter for each cell, looked up in the legend given to EXPECT_SCREEN. The box covers columns
// 13 to 66 of rows 9 to 14; the s cells lie one column to the right of it and one row below it, as
// a shadow, so the page text under them must keep its characters and change its colours.
constexpr const char* kQuestionAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
............ffffffffffffffffffffffffffffffffffffffffffffffffffffff..............
............fttttttttttttttttttttttttttttttttttttttttttttttttttttfs.............
............fttttttttttttttttttttttttttttttttttttttttttttttttttttfs.............
............fttttttttttttttttttttttttttttttttttttttttttttttttttttfs.............
............fttttttttttttttttttttttttttttttttttttttttttttttttttttfs.............
............ffffffffffffffffffffffffffffffffffffffffffffffffffffffs.............
.............ssssssssssssssssssssssssssssssssssssssssssssssssssssss.............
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

TEST_F(PrintTest, QuestionIsACentredBoxOfFourLines) {
  Open(NumberedChapter(30));
  ShowFirstPage();
  // No answer is scripted, so the command is still waiting for a key when the script runs out. The
  // true result says just that, and it leaves the question on the screen to be compared.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::PrintChapter(); }));
  EXPECT_SCREEN(kQuestion, kQuestionAttrs, support::kStartLegend);
}

// One way of answering the question and whether it must start a print. GoogleTest finds PrintTo
// through the argument's type and uses it to name the case in a failure message instead of dumping
// the object's bytes.
struct Answer {
  const char* name;
  std::function<void(PrintTest&)> give;
  bool prints;
  friend void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }
};

class PrintAnswerTest : public PrintTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(PrintAnswerTest, OnlyYesPrintsAndThePageComesBack) {
  Open("first line\r\nsecond line\r\n");
  ShowFirstPage();
  // Taken before the question box is drawn, so the comparison at the end shows that the box and
  // its shadow were removed. Row 25 is left out because a finished print puts its notice there.
  const std::vector<std::string> before = ScreenRows(24);
  Pause(kPastSweep);
  GetParam().give(*this);
  shell::PrintChapter();  // returns without waiting for a key

  if (GetParam().prints) {
    EXPECT_EQ(OnlyPrinted(), "first line\r\nsecond line\r\n");
    // The key is stored as a capital whichever case was typed; the SmallY case depends on this.
    EXPECT_EQ(kit::LastKey, 'Y');
    EXPECT_EQ(RowText(25), Padded(DoneRow(2)));
    // The notice must be kept in StatusNotice as well as drawn, so that the text outlives the one
    // drawing of row 25.
    EXPECT_EQ(shell::StatusNotice, DoneRow(2));
  } else {
    EXPECT_TRUE(host.printJobs.empty());
    EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  }
  EXPECT_EQ(ScreenRows(24), before);
  EXPECT_TRUE(PageWindowInForce());
}

// Two of the nine cases print. The other seven include a pointer move and both buttons, so
// whatever is not y or Y counts as a refusal. The names hold letters only, since GoogleTest builds
// test names from them and takes no blanks or punctuation there.
INSTANTIATE_TEST_SUITE_P(
    Answers, PrintAnswerTest,
    ::testing::Values(
        Answer{"SmallY", [](PrintTest& t) { t.Type("y"); }, true},
        Answer{"CapitalY", [](PrintTest& t) { t.Type("Y"); }, true},
        Answer{"N", [](PrintTest& t) { t.Type("n"); }, false},
        Answer{"Esc", [](PrintTest& t) { t.Type("\x1b"); }, false},
        Answer{"Enter", [](PrintTest& t) { t.Type("\r"); }, false},
        Answer{"Arrow", [](PrintTest& t) { t.TypeExtended(80); }, false},
        Answer{"PointerMove", [](PrintTest& t) { t.MovePointer(0, 40); }, false},
        Answer{"LeftButton", [](PrintTest& t) { t.ClickPointer(true, false); }, false},
        Answer{"RightButton", [](PrintTest& t) { t.ClickPointer(false, true); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Even after a yes, a chapter without lines begins no job, not merely an empty one, and row 25
// shows the usual status text rather than a notice of 0 lines.
TEST_F(PrintTest, EmptyChapterSendsNothing) {
  Open("");
  PrintAnswering("y");
  EXPECT_TRUE(host.printJobs.empty());
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
}

TEST_F(PrintTest, EachLineGoesOutAsItsOwnBytesCutAt255) {
  // Of these 300 characters the first 255 are printed; the other 45 are dropped, not carried over
  // to a line of their own.
  const std::string longLine(300, 'L');
  // Longer than the 79 characters a window slot holds but below the limit of 255. The closing mark
  // reaches the paper only if the line is read from the file and not from the window.
  const std::string hundred = std::string(99, 'h') + "!";
  const std::string utf8 = "caf\xC3\xA9 \xE2\x95\x90";  // an accent and a frame line
  const std::string cp437 = "\xC9\xCD\xBB";
  const std::string tabbed = "a\tb";
  // The lines end in CR LF, LF or CR, and each comes out with CR LF. Between the ends the bytes
  // pass unchanged: the tab is not expanded, and neither the UTF-8 nor the code page 437 line is
  // converted.
  Open(longLine + "\r\n" + hundred + "\r\n\r\n" + utf8 + "\n" + cp437 + "\r" + tabbed + "\r\n");
  PrintAnswering("y");
  EXPECT_EQ(OnlyPrinted(), longLine.substr(0, 255) + "\r\n" + hundred + "\r\n" + "\r\n" + utf8 +
                               "\r\n" + cp437 + "\r\n" + tabbed + "\r\n");
  // The window itself still holds its 79-character cut of the long lines.
  EXPECT_EQ(SlotText(2).size(), 79u);
}

TEST_F(PrintTest, ManyShortLinesGoOutInAFewLargeWrites) {
  const std::string chapter = NumberedChapter(11000);
  Open(chapter);
  PrintAnswering("y");
  EXPECT_EQ(OnlyPrinted(), chapter);
  const std::size_t buffer = platform::kPrinterBufferBytes;
  // The division rounds up. These 11000 lines are 120894 bytes, so with a buffer of 65536 at most
  // 2 writes are allowed, where one write for each line would make 11000.
  EXPECT_LE(host.printerWrites, static_cast<int>((chapter.size() + buffer - 1) / buffer));
  EXPECT_EQ(RowText(25), Padded(DoneRow(11000)));
}

TEST_F(PrintTest, WindowResumesExactlyAfterPrintingFromTheMiddle) {
  Open(NumberedChapter(1000));
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
  ASSERT_EQ(SlotText(1), "Line 301");
  ASSERT_EQ(SlotText(400), "Line 700");
  shell::LineWindow.current = 200;

  PrintAnswering("y");
  EXPECT_EQ(OnlyPrinted(), NumberedChapter(1000));
  EXPECT_EQ(shell::LineWindow.current, 200);
  EXPECT_EQ(SlotText(1), "Line 301");
  // The end of the chapter has not been read yet, so the last slot is still marked as open. A
  // print that read to the end through the window's own state would have changed this.
  EXPECT_EQ(shell::LineWindow.last, shell::OpenEndMark);

  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
  EXPECT_EQ(SlotText(1), "Line 601");
  EXPECT_EQ(SlotText(400), "Line 1000");
  EXPECT_EQ(shell::LineWindow.fileLineAtEnd, 1000);
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
  EXPECT_FALSE(shell::LineWindow.moreAfter);
  EXPECT_EQ(shell::LineWindow.last, 100);
  EXPECT_EQ(SlotText(100), "Line 1000");
}

// The whole chapter fits into the window, so its last slot is a real line number here and not the
// open mark; the print must leave that alone too.
TEST_F(PrintTest, WindowHoldingTheWholeChapterIsUntouched) {
  Open(NumberedChapter(50));
  shell::LineWindow.current = 30;
  PrintAnswering("y");
  EXPECT_EQ(shell::LineWindow.current, 30);
  EXPECT_EQ(shell::LineWindow.last, 50);
  EXPECT_EQ(SlotText(50), "Line 50");
}

// A chapter deleted while it is open: the print reads the open file, and
// whatever becomes of the print the viewer's file and window are as before.
struct Outcome {
  const char* name;
  std::function<void(PrintTest&)> arrange;  // before the answer
  std::function<void(PrintTest&)> after;    // keys after the answer
  bool printed;
  friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }
};

class DeletedChapterTest : public PrintTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(DeletedChapterTest, PrintLeavesTheViewersFileAndWindowAsTheyWere) {
  const std::string chapter = NumberedChapter(2000);
  Open(chapter);
  ShowFirstPage();
  std::filesystem::remove(dir.path() / "CHAPTER.TXT");
  // Noted after the window has been filled, so it is the place from which the next shift reads.
  const std::uint64_t position = platform::FilePosition(shell::ChapterFile);
  GetParam().arrange(*this);
  Pause(kPastSweep);
  Type("y");
  GetParam().after(*this);
  Type("x", 60000);  // closes a failure box, if there is one
  shell::PrintChapter();

  // For a print that must not succeed, the marker covers both a job that was never begun and one
  // that failed or was cancelled.
  EXPECT_EQ(OnlyPrinted(), GetParam().printed ? chapter : "<not one job>");
  EXPECT_FALSE(ScreenShows("could not be opened again")) << support::ScreenText();
  ASSERT_TRUE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(platform::FilePosition(shell::ChapterFile), position);
  EXPECT_EQ(shell::LineWindow.fileLineAtEnd, 400);
  while (shell::LineWindow.moreAfter) chapter_test::Forward();
  // Moving on to the end reads the remaining 1600 lines through the same open file. With the name
  // already removed, a print that had closed the file could not be made good by opening it again.
  EXPECT_EQ(SlotText(shell::LineWindow.last), "Line 2000");
}

// The chapter is 20893 bytes, so a refusal after 5000 falls inside it. The slow printer needs
// three takes of 8192 bytes, 200 ms apart, so an Esc 100 ms after the answer comes before the
// print is over.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DeletedChapterTest,
    ::testing::Values(Outcome{"Printed", [](PrintTest&) {}, [](PrintTest&) {}, true},
                      Outcome{"PrinterNotReached",
                              [](PrintTest& t) { t.host.printerOpens = false; }, [](PrintTest&) {},
                              false},
                      Outcome{"DataRefused",
                              [](PrintTest& t) { t.host.printerAcceptsBytes = 5000; },
                              [](PrintTest&) {}, false},
                      Outcome{"JobFailed", [](PrintTest& t) { t.host.printerJobFails = true; },
                              [](PrintTest&) {}, false},
                      Outcome{"Cancelled", [](PrintTest& t) { t.SlowPrinter(); },
                              [](PrintTest& t) { t.Type("\x1b", 100); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Failure {
  const char* name;
  std::function<void(PrintTest&)> arrange;  // after the chapter is open
  // A part of the text expected in the box, not the whole of it.
  const char* reason;
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

class PrintFailureTest : public PrintTest, public ::testing::WithParamInterface<Failure> {
 public:
  void SetUp() override {
    PrintTest::SetUp();
    Open(NumberedChapter(1000));
    ShowFirstPage();
    // Must follow Open and ShowFirstPage, because one case closes the chapter file that they need.
    // The answer is scripted here as well, so a test body adds nothing but the keys that come
    // after it.
    GetParam().arrange(*this);
    Pause(kPastSweep);
    Type("y");
  }
};

TEST_P(PrintFailureTest, ShowsTheReasonInABoxAndPrintsNothing) {
  // Nothing is scripted after the answer, so the failure box is still waiting for a key and can be
  // read from the screen.
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::PrintChapter(); }));
  EXPECT_TRUE(ScreenShows("The chapter could not be printed.")) << support::ScreenText();
  EXPECT_TRUE(ScreenShows(GetParam().reason)) << support::ScreenText();
  // Asks for printed jobs rather than for jobs, since a job that fails at its end is still on the
  // host's record.
  EXPECT_TRUE(host.PrintedJobs().empty());
}

TEST_P(PrintFailureTest, KeyLeavesTheBoxAndThePageAndStatusLineReturn) {
  // The box is not up yet, as the command has not been called. All 25 rows are compared, because a
  // failure leaves no notice behind once its box is closed.
  const std::vector<std::string> before = ScreenRows();
  Type("x", 1000);
  shell::PrintChapter();
  EXPECT_EQ(ScreenRows(), before);
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  // The key that closes the box is used up there and does not replace the answer in LastKey.
  EXPECT_EQ(kit::LastKey, 'Y');
  EXPECT_EQ(host.pendingKeys(), 0u);
}

// Each numbered line up to the ninth takes 8 bytes with its CR LF, so a limit of 18 breaks off two
// bytes into the third line.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrintFailureTest,
    ::testing::Values(Failure{"DoesNotOpen", [](PrintTest& t) { t.host.printerOpens = false; },
                              "no printer is connected"},
                      Failure{"RefusesDataMidway",
                              [](PrintTest& t) { t.host.printerAcceptsBytes = 18; },
                              "the printer refused the data"},
                      Failure{"JobFails", [](PrintTest& t) { t.host.printerJobFails = true; },
                              "the printer refused the job"},
                      Failure{"ChapterFileClosed",
                              [](PrintTest&) { platform::CloseFile(shell::ChapterFile); },
                              "The chapter file could not be opened again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, ReasonFromTheHostIsShownAsOneLineOfScreenCharacters) {
  // Three things have to change before this fits a box: the two UTF-8 bytes become the one code
  // page 437 byte 82 hex, the tab becomes blanks, and the text is cut at the line feed.
  host.jobFailure = "lp: caf\xC3\xA9\tqueue \"x\" is stopped\nsecond line";
  Open(NumberedChapter(3));
  Pause(kPastSweep);
  Type("y");
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::PrintChapter(); }));
  EXPECT_TRUE(ScreenShows("lp: caf\x82        queue \"x\" is stopped")) << support::ScreenText();
  EXPECT_FALSE(ScreenShows("second line"));
}

TEST_F(PrintTest, JobThatFailsHasHadTheWholeChapter) {
  host.printerJobFails = true;
  Open(NumberedChapter(3));
  Pause(kPastSweep);
  Type("y");
  Type("x", 1000);
  shell::PrintChapter();
  ASSERT_EQ(host.printJobs.size(), 1u);
  // A printer that fails the job does so at its end, after taking every byte. The state alone
  // tells this job from a printed one, so the bytes must not be taken as proof of success.
  EXPECT_EQ(host.printJobs[0].bytes, NumberedChapter(3));
  EXPECT_EQ(host.printJobs[0].state, JobState::Failed);
}

TEST_F(PrintTest, SlowPrinterShowsProgressWhileTheKeysAreLookedAtOften) {
  const std::string chapter = NumberedChapter(30000);  // some 350 KB, six buffers
  Open(chapter);
  ShowFirstPage();
  const std::vector<std::string> page = ScreenRows(24);
  SlowPrinter();
  // Has to be on before the print. The loop below reads the three row 25 records with one index:
  // the text, when it was shown, and how many bytes the printer had taken by then.
  host.watchPrinting = true;
  PrintAnswering("y");
  EXPECT_EQ(OnlyPrinted(), chapter);
  EXPECT_EQ(ScreenRows(24), page);

  // Starting from -1 lets a first progress line of 0 per cent and 0 lines pass the strict
  // comparisons.
  int lastPercent = -1, shown = 0;
  long lastLines = -1;
  std::uint64_t printing = 0;
  for (std::size_t i = 0; i < host.row25Shown.size(); ++i) {
    int percent = 0;
    long lines = 0;
    if (!ReadProgress(host.row25Shown[i], percent, lines)) continue;
    if (shown++ == 0) printing = host.row25ShownAt[i];
    const std::string& row = host.row25Shown[i];
    // Only lines the printer has taken count as sent, not those it holds.
    const std::string taken = chapter.substr(0, host.takenAtRow25[i]);
    EXPECT_LE(lines, std::count(taken.begin(), taken.end(), '\n')) << row;
    // Strictly greater, so a progress line drawn again with the same figures fails as well.
    EXPECT_GT(percent, lastPercent) << row;
    EXPECT_GT(lines, lastLines) << row;
    lastPercent = percent;
    lastLines = lines;
  }
  EXPECT_GE(shown, 5);  // a step for each buffer of 64 KiB the printer took
  // Five of the six buffers are 327680 of 348894 bytes, about 93 per cent, and the last step leads
  // on to the closing notice.
  EXPECT_GE(lastPercent, 90);
  EXPECT_EQ(RowText(25), Padded(DoneRow(30000)));

  // From the first progress line on, the keys are never left for long.
  std::vector<std::uint64_t> looks;
  // Looks made before the first progress line are left out, because waiting for the answer is not
  // bound by the limit on gaps.
  for (std::uint64_t at : host.keyLooks)
    if (at >= printing) looks.push_back(at);
  ASSERT_GE(looks.size(), 2u);
  // Guards the check that follows: over a print that ended quickly, short gaps would prove little.
  // The printer's rate gives about 8.6 seconds.
  EXPECT_GE(looks.back() - looks.front(), 8000u);  // the printer was slow
  for (std::size_t i = 1; i < looks.size(); ++i)
    ASSERT_LE(looks[i] - looks[i - 1], kLongestKeyGapMs) << i;
}

// Keys typed while a print runs: Esc cancels it, before its end or while
// the printer takes the job; any other key is dropped.
struct KeysDuringPrint {
  const char* name;
  std::function<void(PrintTest&)> arrange;
  std::function<void(PrintTest&)> keys;  // after the answer
  JobState state;
  // The bare notice; the test pads it to the width of the row.
  std::string row25;
  friend void PrintTo(const KeysDuringPrint& k, std::ostream* os) { *os << k.name; }
};

class KeysDuringPrintTest : public PrintTest,
                            public ::testing::WithParamInterface<KeysDuringPrint> {};

TEST_P(KeysDuringPrintTest, EscCancelsAndNothingElseDoes) {
  Open(NumberedChapter(30000));
  ShowFirstPage();
  const std::vector<std::string> page = ScreenRows(24);
  GetParam().arrange(*this);
  Pause(kPastSweep);
  Type("y");
  GetParam().keys(*this);
  // Read after the keys are scripted, so it is the time at which the last of them is due.
  const std::uint64_t lastKeyAt = scriptAt;
  shell::PrintChapter();

  ASSERT_EQ(host.printJobs.size(), 1u);
  EXPECT_EQ(host.printJobs[0].state, GetParam().state);
  EXPECT_EQ(RowText(25), Padded(GetParam().row25));
  EXPECT_EQ(ScreenRows(24), page);
  EXPECT_TRUE(PageWindowInForce());
  if (GetParam().state == JobState::Cancelled) {
    // A cancelled print must return within one key gap of Esc, without waiting for the printer to
    // work through what it holds.
    EXPECT_LE(host.now, lastKeyAt + kLongestKeyGapMs);
  }
  // The dropped keys must have been read, or they would act on the page as commands after the
  // print.
  EXPECT_EQ(host.pendingKeys(), 0u);
}

// At 8 seconds the printer has taken about 40 pieces, 327680 of 348894 bytes, while the rest has
// fitted into its queue since about 7 seconds. That Esc therefore comes after the sending and
// before the taking is over, and still earns the first notice. In the third case the 20 seconds
// are spent ending the job, which earns the other.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysDuringPrintTest,
    ::testing::Values(KeysDuringPrint{"EscWhileSending", [](PrintTest& t) { t.SlowPrinter(); },
                                      [](PrintTest& t) { t.Type("\x1b", 3000); },
                                      JobState::Cancelled, std::string(kCancelledRow)},
                      KeysDuringPrint{"EscWhileThePrinterTakesTheLastOfIt",
                                      [](PrintTest& t) { t.SlowPrinter(); },
                                      [](PrintTest& t) { t.Type("\x1b", 8000); },
                                      JobState::Cancelled, std::string(kCancelledRow)},
                      KeysDuringPrint{"EscWhileThePrinterTakesTheJob",
                                      [](PrintTest& t) { t.host.printerEndMs = 20000; },
                                      [](PrintTest& t) { t.Type("\x1b", 3000); },
                                      JobState::Cancelled, std::string(kCancelledAtEndRow)},
                      KeysDuringPrint{"OtherKeys", [](PrintTest& t) { t.SlowPrinter(); },
                                      [](PrintTest& t) {
                                        // Due 1, 2 and 3 seconds after the answer, well inside the
                                        // 8.6 seconds that the print lasts.
                                        t.Type("q", 1000);
                                        t.TypeExtended(80, 1000);
                                        t.Type("\r", 1000);
                                      },
                                      JobState::Printed, DoneRow(30000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
