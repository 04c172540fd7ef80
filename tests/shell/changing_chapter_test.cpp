// A chapter that changes while the viewer has it open: cut short, grown,
// deleted, rewritten, or swapped for a FIFO or a directory, then paged,
// searched, printed and shifted back. The viewer shows the lines it can still
// read, keeps its window sound, and closes the file on Esc.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "shell/window/line_window.h"
#include "support/program.h"

namespace {

using shell::LineWindow;
using support::RowText;

constexpr char kName[] = "chapter.txt";
constexpr std::uint64_t kKeyGapMs = 1000;  // past any sweep, so no key is thrown away
constexpr std::string_view kStatusRow =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit.      ";

std::string Ext(char scan) {
  return std::string{'\0', scan};
}
const std::string kPageDown = Ext(81), kPageUp = Ext(73), kHome = Ext(71), kEnd = Ext(79);

std::string Numbered(int from, int to, const char* word = "Line") {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::string(word) + " " + std::to_string(i) + "\r\n";
  return text;
}

// What the window must hold between any two operations, whatever the file did.
std::string WindowFault() {
  const auto& w = LineWindow;
  if ((w.moreAfter != 0) != (w.last == shell::OpenEndMark)) return "moreAfter and last disagree";
  if ((w.moreBefore != 0) != (w.fileLineAtEnd > 400)) return "moreBefore and fileLineAtEnd";
  if (w.moreBefore != 0 && (w.fileLineAtEnd - 400) % 300 != 0) return "window off its 300 steps";
  if (w.moreAfter == 0 && (w.last < 0 || w.last > 399)) return "last out of range";
  if (w.current < 0 || w.current > 400) return "current out of range";
  for (int i = 1; i <= 400; ++i)
    if (LineWindow.slot(i).length > 79) return "slot " + std::to_string(i) + " too long";
  return "";
}

// The fake host, with the chapter changed once at the first wait for a key
// after a chosen time, and the window checked at every look for input.
class ChangingHost : public support::FakeHost {
 public:
  std::function<void()> change;
  std::uint64_t changeAt = 0;
  std::string firstFault;
  std::vector<std::string> bottomRows;  // row 24 at each wait for a key

  void PollInput(platform::Input& input, int timeoutMs) override {
    if (change && timeoutMs < 0 && now >= changeAt) {
      change();
      change = nullptr;
    }
    const std::string fault = WindowFault();
    if (firstFault.empty() && !fault.empty()) firstFault = fault + " at " + std::to_string(now);
    if (timeoutMs < 0) bottomRows.push_back(Trimmed(RowText(24)));
    FakeHost::PollInput(input, timeoutMs);
  }
  static std::string Trimmed(std::string row) { return row.erase(row.find_last_not_of(' ') + 1); }
};

class ChangingChapterTest : public support::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    platform::SetHost(&changing);
    kit::KitStartup();
    block = platform::GetMem(shell::kLineBlockBytes);
    ASSERT_NE(block, nullptr);
  }

  // Keys one a second; `bytes` are typed together, as one key.
  void Press(const std::string& bytes) {
    at += kKeyGapMs;
    changing.KeysAt(at, bytes);
  }
  void Press(const std::string& bytes, int times) {
    for (int i = 0; i < times; ++i) Press(bytes);
  }
  void ChangeNow(std::function<void()> change) {
    changing.change = std::move(change);
    changing.changeAt = at;  // once the key before has been acted on
  }

  // Opens the chapter as the main menu does, views it until Esc, and checks
  // what every way out must leave.
  void View() {
    platform::AssignFile(shell::ChapterFile, kName);
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    LineWindow.lines = static_cast<shell::LineSlot*>(block);
    shell::FirstScreenPending = 1;
    kit::LastKey = kit::NoKeyMark;
    Press("\x1b");
    ASSERT_FALSE(support::RunUntilScriptEnds(shell::ViewChapter)) << "the viewer did not end";
    EXPECT_EQ(changing.firstFault, "");
    EXPECT_EQ(WindowFault(), "");
    EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
    EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
    EXPECT_EQ(platform::PoolBytesInUse(), shell::kLineBlockBytes);
  }

  // Types the phrase into the search box and leaves with a key other than
  // Enter, on a hit screen or on "Nothing found.".
  void Search(const std::string& phrase) {
    Press("S");
    for (char c : phrase) Press(std::string(1, c));
    Press("\r");
    Press("x");
  }

  static std::string Row(int row) { return ChangingHost::Trimmed(RowText(row)); }
  static std::string BottomRow() { return Row(24); }
  bool PageIsBlank() const {
    for (int row = 1; row <= 24; ++row)
      if (RowText(row) != std::string(80, ' ')) return false;
    return true;
  }
  std::string OnlyJob() const {
    const std::vector<std::string> printed = changing.PrintedJobs();
    return printed.size() == 1 && changing.printJobs.size() == 1 ? printed[0] : "<not one job>";
  }

  support::TempDir dir;
  ChangingHost changing;
  void* block = nullptr;
  std::uint64_t at = 5000;
};

TEST_F(ChangingChapterTest, CutShortAfterTheWindowPassedItsNewEnd) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kPageDown, 40);  // the page ends at line 944; the window holds 601 to 1000
  ChangeNow([] { std::filesystem::resize_file(kName, Numbered(1, 950).size()); });
  Press(kPageDown, 5);  // lines already held are still shown
  Press(kPageUp, 45);   // back to the top, reread from the file
  Press(kEnd);          // the walk meets the new end
  View();
  EXPECT_EQ(BottomRow(), "Line 950");
  EXPECT_EQ(RowText(25), kStatusRow);
}

TEST_F(ChangingChapterTest, CutToNothingGivesEmptyLinesThenAnEmptyChapter) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kEnd);
  ChangeNow([] { std::filesystem::resize_file(kName, 0); });
  Press(kPageUp, 100);  // the first key finds the chapter empty
  View();
  EXPECT_TRUE(PageIsBlank()) << support::ScreenText();
  EXPECT_EQ(LineWindow.moreBefore, 0);
}

TEST_F(ChangingChapterTest, CutToNothingThenHomeSearchAndPrint) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kPageDown, 20);
  ChangeNow([] { std::filesystem::resize_file(kName, 0); });
  Press(kHome);
  Press("S");
  Press("L");
  Press("\r");
  Press("x");  // leaves "Nothing found."
  Press("P");
  Press("Y");
  Press(kEnd);
  View();
  EXPECT_TRUE(PageIsBlank()) << support::ScreenText();
  EXPECT_EQ(LineWindow.last, 0);
  EXPECT_TRUE(changing.printJobs.empty());  // an empty chapter sends nothing
}

TEST_F(ChangingChapterTest, GrownUnderAnOpenWindowIsReadOn) {
  dir.Write(kName, Numbered(1, 500));
  Press(kPageDown);
  ChangeNow([] { std::ofstream(kName, std::ios::app | std::ios::binary) << Numbered(501, 1500); });
  Press(kEnd);
  Press("P");
  Press("Y");
  View();
  EXPECT_EQ(BottomRow(), "Line 1500");
  EXPECT_EQ(OnlyJob(), Numbered(1, 1500));
}

TEST_F(ChangingChapterTest, GrownShortChapterShowsItsNewLinesAtTheNextKey) {
  dir.Write(kName, Numbered(1, 100));
  Press(kPageDown);
  ChangeNow([] { std::ofstream(kName, std::ios::app | std::ios::binary) << Numbered(101, 200); });
  Press(kEnd);  // the window reads on past the end it had met
  Press(kHome);
  Press(kEnd);
  View();
  EXPECT_EQ(BottomRow(), "Line 200");
  // The waits after Page Down, End and Home.
  const std::vector<std::string> before(changing.bottomRows.begin() + 1,
                                        changing.bottomRows.begin() + 4);
  EXPECT_EQ(before, (std::vector<std::string>{"Line 47", "Line 200", "Line 24"}));
}

TEST_F(ChangingChapterTest, SearchAfterTheChapterWasCutFindsOnlyWhatIsLeft) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kPageDown, 30);
  ChangeNow([] { std::filesystem::resize_file(kName, Numbered(1, 1200).size()); });
  Search("LINE 1500");
  Search("LINE 1199");
  View();
  // The second search's hit screen was left with a key other than Enter.
  EXPECT_NE(support::ScreenText().find("Line 1199"), std::string::npos) << support::ScreenText();
  EXPECT_EQ(LineWindow.fileLineAtEnd, 1300);
  EXPECT_EQ(LineWindow.last, 300);
}

// Gone from its directory one way or another: the rereads find nothing.
struct GoneCase {
  const char* name;
  std::function<void()> remove;
};
void PrintTo(const GoneCase& c, std::ostream* os) {
  *os << c.name;
}

class GoneChapterTest : public ChangingChapterTest,
                        public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneChapterTest, BackShiftsSearchAndPrintFindNothingAndNothingHangs) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kPageDown, 40);
  ChangeNow(GetParam().remove);
  Press(kPageUp, 45);
  Search("LINE");
  Press("P");
  Press("Y");
  Press("x");  // closes the box that says why nothing was printed
  Press(kEnd);
  Press(kHome);
  View();
  EXPECT_TRUE(PageIsBlank()) << support::ScreenText();
  EXPECT_TRUE(changing.printJobs.empty());
  EXPECT_EQ(LineWindow.last, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, GoneChapterTest,
                         ::testing::Values(GoneCase{"Deleted",
                                                    [] { std::filesystem::remove(kName); }},
                                           GoneCase{"ReplacedByAFifo",
                                                    [] {
                                                      std::filesystem::remove(kName);
                                                      ASSERT_EQ(::mkfifo(kName, 0600), 0);
                                                    }},
                                           GoneCase{"ReplacedByADirectory",
                                                    [] {
                                                      std::filesystem::remove(kName);
                                                      std::filesystem::create_directory(kName);
                                                    }},
                                           GoneCase{"ReplacedByADevice",
                                                    [] {
                                                      std::filesystem::remove(kName);
                                                      std::filesystem::create_symlink("/dev/zero",
                                                                                      kName);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangingChapterTest, RewrittenWithOtherLinesShowsTheNewTextFromHome) {
  dir.Write(kName, Numbered(1, 2000));
  Press(kPageDown, 40);
  // Longer lines: the line starts remembered for the back shifts are wrong now.
  ChangeNow([this] { dir.Write(kName, Numbered(1, 3000, "Rewritten")); });
  Press(kPageUp, 45);
  Press(kEnd);
  Press(kHome);
  View();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(row), "Rewritten " + std::to_string(row));
}

}  // namespace
