// End in the look-ahead's design against the plain forward walk: for
// chapters of every size around the window's edges, every line end, a
// Ctrl-Z in the middle and a line longer than the read buffer, the window
// after End (the page shown from the end of the file first, the walk made
// when the count is in: in a wait, before the next key, with helper threads
// counting, or at once on the chapter counted before) is the window that
// the forward shifts give, slot for slot, and so are the page drawn, the
// file's place, WorkLine, the starts remembered and three back shifts after.
#include "shell/window/end_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "support/program.h"

namespace {

using shell::LineWindow;

constexpr std::string_view kLoadingRow =
    "                      Loading file, please wait one moment                      ";

// Everything End can leave behind.
struct Window {
  int current, last;
  std::int64_t fileLineAtEnd;
  int moreBefore, moreAfter;
  std::vector<std::string> slots;
  std::string workLine, nextLine;
  std::uint64_t position;
  int starts;
  std::vector<std::string> page;  // rows 1 to 25 as drawn
  bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* os) {
  *os << "{current " << w.current << ", last " << w.last << ", fileLineAtEnd " << w.fileLineAtEnd
      << ", moreBefore " << w.moreBefore << ", moreAfter " << w.moreAfter << ", slot 1 \""
      << w.slots[0] << "\", slot last \"" << w.slots[std::max(0, w.last - 1)] << "\", work line \""
      << w.workLine << "\", next \"" << w.nextLine << "\" at " << w.position << ", " << w.starts
      << " starts, page row 24 \"" << w.page[23] << "\", row 25 \"" << w.page[24] << "\"}";
}

Window Take() {
  Window w{LineWindow.current,
           LineWindow.last,
           LineWindow.fileLineAtEnd,
           LineWindow.moreBefore,
           LineWindow.moreAfter,
           {},
           std::string(shell::WorkLine.view()),
           {},
           0,
           shell::RememberedLineStarts(),
           {}};
  for (int i = 1; i <= shell::kWindowSlots; ++i) w.slots.emplace_back(LineWindow.slot(i).view());
  w.position = platform::FilePosition(shell::ChapterFile);
  platform::ReadLine(shell::ChapterFile, 255, w.nextLine);
  platform::SeekFile(shell::ChapterFile, w.position);
  for (int row = 1; row <= 25; ++row) w.page.push_back(support::RowText(row));
  return w;
}

// The page and row 25 as the viewer's pass leaves them.
void DrawAsTheViewer() {
  shell::DrawPage();
}

void Back() {
  LineWindow.current = 24;
  shell::ShiftWindowBack();
}

std::string Chapter(int lines, const char* end, int ctrlZAfter = -1, int longLine = -1) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += i == longLine ? std::string(300 << 10, 'L') : "Line " + std::to_string(i);
    text += end;
    if (i == ctrlZAfter) text += "\x1A";
  }
  return text;
}

// A chapter's recipe: the text is made when its test runs.
struct EndCase {
  std::string name;
  int lines;
  const char* end;
  int ctrlZAfter = -1;
  int longLine = -1;
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<EndCase> Cases() {
  std::vector<EndCase> cases;
  const std::pair<const char*, const char*> ends[] = {{"CrLf", "\r\n"}, {"Lf", "\n"}, {"Cr", "\r"}};
  for (const int lines : {0, 1, 23, 24, 399, 400, 401, 700, 1'000'000})
    for (const auto& [name, end] : ends)
      cases.push_back({std::to_string(lines) + "Lines" + name, lines, end});
  cases.push_back({"CtrlZInTheMiddle", 5000, "\r\n", 2222});
  cases.push_back({"CtrlZInTheMiddleOfAMillion", 1'000'000, "\n", 600'001});
  cases.push_back({"CtrlZAfterLine401", 3000, "\r\n", 401});
  cases.push_back({"LongLineInTheMiddle", 5000, "\r\n", -1, 2500});
  cases.push_back({"LongLine401", 700, "\n", -1, 401});
  cases.push_back({"LongLastLine", 1000, "\r\n", -1, 1000});
  cases.push_back({"LongLineOnThePage", 2000, "\r", -1, 1990});
  return cases;
}

enum class Way { InAWait, BeforeTheNextKey, WithHelpers, CountedBefore };

class EndWalk : public support::HostTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
    const EndCase& c = GetParam();
    text = Chapter(c.lines, c.end, c.ctrlZAfter, c.longLine);
    dir.Write("c.txt", text);
    platform::AssignFile(shell::ChapterFile, "c.txt");
    kit::LastKey = kit::NoKeyMark;
    shell::SetEndWalkAtOnceBytes(0);  // the end is shown first whatever is left to count
  }
  void TearDown() override {
    shell::SetEndWalkAtOnceBytes(4 << 20);
    shell::SetLookAheadLimits({});
    HostTest::TearDown();
  }
  // The chapter loaded and its first page on the bottom row, as the viewer has it.
  static void Load() {
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    shell::LoadChapterStart();
    LineWindow.current = LineWindow.last > 23 ? 24 : LineWindow.last;
  }
  // The walk as the description gives it: one slot at a time, every shift made.
  static Window Walked() {
    shell::StopLookAhead();
    Load();
    shell::StopLookAhead();
    shell::ShowLoadingLine();
    while (LineWindow.current < LineWindow.last) {
      ++LineWindow.current;
      if (LineWindow.current > 375) shell::ShiftWindowForward();
    }
    shell::ShowStatusLine();
    DrawAsTheViewer();
    return Take();
  }
  // End in the look-ahead's design, completed one way. Where the chapter
  // goes on past the first window and was not counted before, the page from
  // the file's end is shown first, the loading line under it: the last page
  // of the walk, unless the chapter's text ends before the file does.
  Window Ended(Way way, const Window& walked) {
    if (way != Way::CountedBefore) shell::StopLookAhead();
    shell::LookAheadLimits limits;
    limits.stepBytes = way == Way::WithHelpers ? 4096 : 256 << 10;
    limits.helpers = 3;
    limits.minPartBytes = 1;
    limits.evenIfBusy = true;
    shell::SetLookAheadLimits(limits);
    Load();
    const bool countLeft =
        LineWindow.moreAfter != 0 && platform::FilePosition(shell::ChapterFile) < text.size();
    shell::WalkToEnd(&shell::DrawPage);
    DrawAsTheViewer();
    const bool waiting = support::RowText(25) == kLoadingRow;
    EXPECT_EQ(waiting, way != Way::CountedBefore && countLeft) << "the end shown first";
    if (waiting) {
      bool samePage = true;
      for (int row = 1; row <= 24; ++row)
        samePage = samePage && support::RowText(row) == walked.page[row - 1];
      // A Ctrl-Z is seen from the end in the block read there (the lines here
      // are short), else found by the count, which corrects the page.
      const std::size_t ctrlZ = text.find('\x1A');
      const bool seen = ctrlZ == std::string::npos || text.size() - ctrlZ <= 64 * 1024;
      EXPECT_EQ(samePage, seen) << "the page from the end";
    }
    if (way == Way::BeforeTheNextKey) {
      platform::RunIdleWork();
      shell::SettleEndWalk();
      DrawAsTheViewer();
    } else {
      while (platform::RunIdleWork()) {
      }
    }
    return Take();
  }
  support::TempDir dir;
  std::string text;
};

TEST_P(EndWalk, LeavesTheWindowTheForwardShiftsGive) {
  const Window walked = Walked();
  std::vector<Window> backs;
  for (int i = 0; i < 3; ++i) {
    Back();
    backs.push_back(Take());
  }
  for (const Way way :
       {Way::InAWait, Way::BeforeTheNextKey, Way::WithHelpers, Way::CountedBefore}) {
    SCOPED_TRACE(way == Way::InAWait            ? "completed in a wait"
                 : way == Way::BeforeTheNextKey ? "completed before the next key"
                 : way == Way::WithHelpers      ? "counted with helpers"
                                                : "on the chapter counted before");
    ASSERT_EQ(Ended(way, walked), walked);
    for (int i = 0; i < 3; ++i) {
      Back();
      ASSERT_EQ(Take(), backs[static_cast<std::size_t>(i)]) << "back shift " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chapters, EndWalk, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// --- in the viewer ---

constexpr char kEndKey[] = {0, 79};
constexpr char kUpKey[] = {0, 72};
// Before the wait has been long enough (20 ms) for the look-ahead to count.
constexpr std::uint64_t kEndAt = 5;

// The fake host that keeps row 24 and 25 of every screen it shows, and when.
class PageWatchingHost : public support::FakeHost {
 public:
  struct Shown {
    std::uint64_t at;
    std::string row24, row25;
  };
  std::vector<Shown> screens;
  void Present(const platform::ScreenView& screen) override {
    FakeHost::Present(screen);
    screens.push_back({now, ShownRow(24), ShownRow(25)});
  }
};

// 20,000 lines with a Ctrl-Z after line 5,000, far from the file's end: the
// page from there (lines 19,977 to 20,000) is not the chapter's last page
// (4,977 to 5,000), which ends in slot 200 of the window that ends at line
// 5,200.
class EndInTheViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    support::ResetProgramState();
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    std::string text;
    for (int i = 1; i <= 20000; ++i) {
      text += "Line " + std::to_string(i) + "\r\n";
      if (i == 5000) text += "\x1A";
    }
    dir.Write("c.txt", text);
    platform::AssignFile(shell::ChapterFile, "c.txt");
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    kit::LastKey = kit::NoKeyMark;
    shell::SetEndWalkAtOnceBytes(0);
  }
  void TearDown() override {
    shell::SetEndWalkAtOnceBytes(4 << 20);
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }
  static std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
  }
  PageWatchingHost host;
  support::TempDir dir;
};

// Up pressed a millisecond after End, before any wait has counted: the walk
// is completed before Up acts, so Up moves from the chapter's true last line.
TEST_F(EndInTheViewer, TheNextKeyActsOnTheWalkedWindow) {
  host.KeysAt(kEndAt, std::string_view(kEndKey, 2));
  host.KeysAt(kEndAt + 1, std::string_view(kUpKey, 2));
  EXPECT_TRUE(support::RunUntilScriptEnds(shell::ViewChapter));
  EXPECT_EQ(LineWindow.fileLineAtEnd, 5200);
  EXPECT_EQ(LineWindow.last, 200);
  EXPECT_EQ(LineWindow.current, 199);
  EXPECT_EQ(support::RowText(24), Padded("Line 4999"));
  bool fromTheFilesEnd = false;
  for (const PageWatchingHost::Shown& s : host.screens)
    fromTheFilesEnd = fromTheFilesEnd || s.row24 == Padded("Line 20000");
  EXPECT_TRUE(fromTheFilesEnd) << "End showed the page from the file's end first";
}

// With no key for a while, the wait completes the walk: the page is drawn
// again as the chapter ends, and the status line replaces the loading line.
TEST_F(EndInTheViewer, TheWaitCorrectsThePageAndShowsTheStatusLine) {
  host.KeysAt(kEndAt, std::string_view(kEndKey, 2));
  host.KeysAt(kEndAt + 2000, std::string_view(kUpKey, 2));
  EXPECT_TRUE(support::RunUntilScriptEnds(shell::ViewChapter));
  std::vector<std::string> seen;  // row 24 and whether loading, in the order shown after End
  for (const PageWatchingHost::Shown& s : host.screens) {
    if (s.at < kEndAt || s.at >= kEndAt + 2000) continue;
    const std::string state =
        s.row24 + (s.row25.find("Loading") != std::string::npos ? " L" : " S");
    if (seen.empty() || seen.back() != state) seen.push_back(state);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{Padded("Line 20000") + " L", Padded("Line 5000") + " S"}));
  EXPECT_EQ(LineWindow.current, 199);
}

// A key typed with End, already waiting when End acts: the walk is made at
// once, and the digit, which came in the same read and so stays, then
// scrolls by itself at the chapter's end.
TEST_F(EndInTheViewer, AKeyTypedWithEndIsTakenByTheWalk) {
  host.KeysAt(kEndAt, std::string(kEndKey, 2) + "5");
  host.KeysAt(kEndAt + 1000, "x");
  EXPECT_TRUE(support::RunUntilScriptEnds(shell::ViewChapter));
  EXPECT_EQ(shell::AutoScrollDelay, 30);
  EXPECT_EQ(LineWindow.current, 200);
  EXPECT_EQ(LineWindow.fileLineAtEnd, 5200);
}

}  // namespace
