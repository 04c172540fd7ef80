// Printing the chapter (the question, the bytes sent, the file put back for
// the window, printers that fail) and the help page.
#include "shell/print_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/line_window.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using chapter_test::ChapterTest;
using chapter_test::NumberedChapter;
using chapter_test::Padded;
using support::AttrAt;
using support::CharAt;
using support::RowText;
using support::RunUntilScriptEnds;

constexpr std::uint8_t kText = 0x1F;  // 15 on 1, the start-up page colours
// Longer than the opening sweep, so that an answer is typed while its box shows.
constexpr std::uint64_t kPastSweep = 1000;

std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(RowText(row));
  return rows;
}

bool ScreenShows(std::string_view text) {
  return support::ScreenText().find(text) != std::string::npos;
}

class PrintTest : public ChapterTest {
 public:
  // Prints with the answer typed into the question box.
  void PrintAnswering(std::string_view answer) {
    Pause(kPastSweep);
    Type(answer);
    shell::PrintChapter();
  }
  const std::string& OnlyJob() const {
    static const std::string none = "<no job>";
    return host.printJobs.size() == 1 ? host.printJobs[0] : none;
  }
};

TEST_F(PrintTest, QuestionIsACentredBoxOfFourLines) {
  Open(NumberedChapter(30));
  ShowFirstPage();
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::PrintChapter(); }));
  for (const char* line :
       {"You have selected the Print option ([P]).", "Do you want a paper copy?",
        "If printer is ready, on line and has enough paper,", "press [Y]. Press [N] to abort."})
    EXPECT_TRUE(ScreenShows(line)) << line;
}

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
  const std::vector<std::string> before = ScreenRows();
  Pause(kPastSweep);
  GetParam().give(*this);
  shell::PrintChapter();

  if (GetParam().prints) {
    EXPECT_EQ(OnlyJob(), "first line\r\nsecond line\r\n");
    EXPECT_EQ(kit::LastKey, 'Y');
  } else {
    EXPECT_TRUE(host.printJobs.empty());
  }
  EXPECT_EQ(ScreenRows(), before);
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
}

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

TEST_F(PrintTest, EmptyChapterSendsNothing) {
  Open("");
  PrintAnswering("y");
  EXPECT_TRUE(host.printJobs.empty());
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
}

TEST_F(PrintTest, EachLineGoesOutAsItsOwnBytesCutAt255) {
  const std::string longLine(300, 'L');
  const std::string hundred = std::string(99, 'h') + "!";
  const std::string utf8 = "caf\xC3\xA9 \xE2\x95\x90";  // an accent and a frame line
  const std::string cp437 = "\xC9\xCD\xBB";
  const std::string tabbed = "a\tb";
  Open(longLine + "\r\n" + hundred + "\r\n\r\n" + utf8 + "\n" + cp437 + "\r" + tabbed + "\r\n");
  PrintAnswering("y");
  EXPECT_EQ(OnlyJob(), longLine.substr(0, 255) + "\r\n" + hundred + "\r\n" + "\r\n" + utf8 +
                           "\r\n" + cp437 + "\r\n" + tabbed + "\r\n");
  // The window itself still holds its 79-character cut of the long lines.
  EXPECT_EQ(SlotText(2).size(), 79u);
}

TEST_F(PrintTest, WindowResumesExactlyAfterPrintingFromTheMiddle) {
  Open(NumberedChapter(1000));
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
  ASSERT_EQ(SlotText(1), "Line 301");
  ASSERT_EQ(SlotText(400), "Line 700");
  shell::LineWindow.current = 200;

  PrintAnswering("y");
  EXPECT_EQ(OnlyJob(), NumberedChapter(1000));
  EXPECT_EQ(shell::LineWindow.current, 200);
  EXPECT_EQ(SlotText(1), "Line 301");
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

TEST_F(PrintTest, WindowHoldingTheWholeChapterIsUntouched) {
  Open(NumberedChapter(50));
  shell::LineWindow.current = 30;
  PrintAnswering("y");
  EXPECT_EQ(shell::LineWindow.current, 30);
  EXPECT_EQ(shell::LineWindow.last, 50);
  EXPECT_EQ(SlotText(50), "Line 50");
}

struct Failure {
  const char* name;
  std::function<void(PrintTest&)> arrange;  // after the chapter is open
  const char* reason;
  const char* printed;  // what reached the printer before the failure; nullptr: not checked
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

class PrintFailureTest : public PrintTest, public ::testing::WithParamInterface<Failure> {
 public:
  void SetUp() override {
    PrintTest::SetUp();
    Open(NumberedChapter(1000));
    ShowFirstPage();
    GetParam().arrange(*this);
    Pause(kPastSweep);
    Type("y");
  }
};

TEST_P(PrintFailureTest, ShowsTheReasonInABox) {
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::PrintChapter(); }));
  EXPECT_TRUE(ScreenShows("The chapter could not be printed.")) << support::ScreenText();
  EXPECT_TRUE(ScreenShows(GetParam().reason)) << support::ScreenText();
  const char* printed = GetParam().printed;
  if (printed != nullptr && *printed == '\0') {
    EXPECT_TRUE(host.printJobs.empty());
  } else if (printed != nullptr) {
    EXPECT_EQ(OnlyJob(), printed);
  }
}

TEST_P(PrintFailureTest, KeyLeavesTheBoxAndThePageAndStatusLineReturn) {
  const std::vector<std::string> before = ScreenRows();
  Type("x", 1000);
  shell::PrintChapter();
  EXPECT_EQ(ScreenRows(), before);
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, 'Y');
  EXPECT_EQ(host.pendingKeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Printers, PrintFailureTest,
    ::testing::Values(
        Failure{"DoesNotOpen", [](PrintTest& t) { t.host.printerOpens = false; },
                "the printer refused the job", ""},
        Failure{"RefusesDataMidway", [](PrintTest& t) { t.host.printerAcceptsBytes = 18; },
                "The printer refused the data.", "Line 1\r\nLine 2\r\n"},
        Failure{"JobFails", [](PrintTest& t) { t.host.printerJobFails = true; },
                "the printer refused the job", nullptr},
        Failure{"ChapterHasGone",
                [](PrintTest& t) { std::filesystem::remove(t.dir.path() / "CHAPTER.TXT"); },
                "The chapter file could not be opened again.", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, ReasonFromTheHostIsShownAsOneLineOfScreenCharacters) {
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
  EXPECT_EQ(OnlyJob(), NumberedChapter(3));
}

TEST_F(PrintTest, ChapterThatHasGoneLeavesAWindowThatEndsSafely) {
  Open(NumberedChapter(1000));
  std::filesystem::remove(dir.path() / "CHAPTER.TXT");
  Pause(kPastSweep);
  Type("y");
  Type("x", 1000);
  shell::PrintChapter();
  EXPECT_TRUE(host.printJobs.empty());
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();  // nothing can be read on: the window meets its end
  EXPECT_FALSE(shell::LineWindow.moreAfter);
  EXPECT_EQ(shell::LineWindow.last, 100);
}

class HelpTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    Open(NumberedChapter(100));
    ShowFirstPage();
    Pause(kPastSweep);
  }
};

TEST_F(HelpTest, FrameAroundRows1To24AndRow25BlackAndEmpty) {
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  EXPECT_EQ(RowText(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(CharAt(1, row), 186) << row;
    EXPECT_EQ(CharAt(80, row), 186) << row;
    EXPECT_EQ(CharAt(2, row), ' ') << row;
  }
  EXPECT_EQ(RowText(25), Padded(""));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(AttrAt(col, 25) & 0x70, 0) << col;
  EXPECT_EQ(AttrAt(1, 1), kText);
  EXPECT_EQ(AttrAt(3, 2), kText);
}

TEST_F(HelpTest, TextsFillTheInnerRows) {
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  const std::vector<std::pair<int, std::string>> rows = {
      {2, "folio - a reader for books of plain text files"},
      {3, "_______________________________ HELP SCREEN _______________________________"},
      {4, "The Following keys do:"},
      {6, "[Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling"},
      {8, "[Esc] : To Exit chapter or Exit to DOS"},
      {10, "[F1] : Help, This screen"},
      {12, "[S] : Search for a particular word or phrase"},
      {14, "[P] : Print file to paper"},
      {16, "[F3] through [F10] or Left & Right Arrows : Change colors"},
      {18, "[1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop"},
      {20, "[T] : Turn off/on sound"},
      {23, "                                               Press any key to continue"},
  };
  for (int row = 2; row <= 23; ++row) {
    std::string expected;
    for (const auto& [r, text] : rows)
      if (r == row) expected = text;
    expected.resize(77, ' ');
    EXPECT_EQ(RowText(row, 3, 79), expected) << "row " << row;
  }
}

TEST_F(HelpTest, PointerMoveDoesNotLeaveButAButtonDoes) {
  MovePointer(40, 0);
  ASSERT_TRUE(RunUntilScriptEnds([] { shell::ShowHelp(); }));
  EXPECT_EQ(CharAt(1, 1), 201);

  Pause(kPastSweep);
  ClickPointer(false, true);
  shell::ShowHelp();
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
}

TEST_F(HelpTest, LeavingClearsThePageAndLeavesAnArrowsScanCodeQueued) {
  TypeExtended(72);
  host.tones.clear();
  shell::ShowHelp();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row), Padded("")) << row;
  EXPECT_EQ(AttrAt(1, 1), kText);
  EXPECT_EQ(RowText(25), Padded(chapter_test::kStatusText));
  EXPECT_TRUE(PageWindowInForce());
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  ASSERT_EQ(platform::QueuedKeys(), 1u);
  EXPECT_EQ(platform::ReadKey(), 72);
  // The opening sweep rises, the closing one falls.
  const std::vector<int> hz = support::ToneFrequencies(host.tones);
  ASSERT_EQ(hz.size(), 120u);
  EXPECT_EQ(hz.front(), 100);
  EXPECT_EQ(hz[59], 6000);
  EXPECT_EQ(hz.back(), 100);
}

}  // namespace
