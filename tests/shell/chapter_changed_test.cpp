// A chapter cut short, grown or replaced while the viewer has it open:
// before End, during End's count, during the look-ahead's count (which reads
// a mapping of the file and so meets a SIGBUS past the new end), and with
// the window in the middle. From the first key acted on after the change,
// every page shows the file's lines as they are now, at their own numbers
// (a blank row only below the chapter's last line), and the viewer goes on
// exactly as on the changed file opened afresh and brought to the same line:
// End ends on the file's last line, Page Up and Home give the same pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/end_walk.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "shell/window/slot_text.h"
#include "support/program.h"
#include "support/recipe.h"

namespace {

using shell::LineWindow;

constexpr char kName[] = "chapter.txt";
constexpr std::uint64_t kKeyGapMs = 1000;

std::string Ext(char scan) {
  return std::string{'\0', scan};
}
const std::string kDown = Ext(80), kPageDown = Ext(81), kPageUp = Ext(73), kHome = Ext(71),
                  kEnd = Ext(79);

std::vector<std::string> Times(const std::string& key, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), key);
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "1\n" to "n\n", as in a chapter of numbers; or "Line 1\r\n" on.
std::string Numbers(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::to_string(i) + "\n";
  return text;
}
std::string Lines(int from, int to, const char* word = "Line") {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::string(word) + " " + std::to_string(i) + "\r\n";
  return text;
}

// The chapter's lines as the window stores them, read from the top.
std::vector<std::string> FileLines() {
  std::vector<std::string> lines;
  platform::TextFile f;
  platform::AssignFile(f, kName);
  platform::ResetFile(f);
  if (platform::IoResult() != 0) return lines;
  std::string shown, text;
  while (!platform::AtEof(f)) {
    shell::ReadWindowLine(f, shown, text);
    lines.push_back(shown.substr(0, 79));
  }
  return lines;
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// What a test compares at a wait for a key: the screen and the window.
struct Snapshot {
  std::vector<std::string> rows;  // 1 to 25
  int current, last;
  std::int64_t fileLineAtEnd;
  int moreBefore, moreAfter;
  bool operator==(const Snapshot&) const = default;
};
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "{current " << s.current << ", last " << s.last << ", fileLineAtEnd " << s.fileLineAtEnd
      << ", flags " << s.moreBefore << s.moreAfter << ", row 1 \"" << s.rows[0] << "\", row 24 \""
      << s.rows[23] << "\"}";
}
Snapshot Take() {
  Snapshot s{{},
             LineWindow.current,
             LineWindow.last,
             LineWindow.fileLineAtEnd,
             LineWindow.moreBefore,
             LineWindow.moreAfter};
  for (int row = 1; row <= 25; ++row) s.rows.push_back(support::RowText(row));
  return s;
}

// The chapter line on row 24 by the window's numbers; 0 for none.
std::int64_t BottomLine() {
  const auto& w = LineWindow;
  return (w.moreBefore != 0 ? w.fileLineAtEnd - 400 : 0) + w.current;
}

// Empty when rows 1 to 24 show the file's lines as they are now at the
// window's numbers, blank rows only below the chapter's last line.
std::string PageFault(const std::vector<std::string>& lines) {
  const auto n = static_cast<std::int64_t>(lines.size());
  const std::int64_t bottom = BottomLine();
  if (bottom > n)
    return "row 24 stands for line " + std::to_string(bottom) + " of " + std::to_string(n);
  const std::int64_t first = LineWindow.current >= 24 ? bottom - 23 : 1;
  for (int row = 1; row <= 24; ++row) {
    const std::int64_t line = first + row - 1;
    const std::string want = line <= bottom && line >= 1
                                 ? Padded(lines[static_cast<std::size_t>(line - 1)])
                                 : Padded("");
    if (line > bottom && line <= n)
      return "row " + std::to_string(row) + " blank, line " + std::to_string(line) + " exists";
    if (support::RowText(row) != want)
      return "row " + std::to_string(row) + " \"" + support::RowText(row) + "\" for line " +
             std::to_string(line);
  }
  return "";
}

// When the chapter is changed.
enum class When {
  AtAWait,          // in the wait for a key, once the keys before are acted on
  DuringEndsCount,  // while End shows the page from the end and its count runs
  DuringLookAhead,  // while the look-ahead counts in a wait, before End
};
// How the file comes to hold its new text.
enum class How { Cut, Appended, Rewritten, Renamed };

// The fake host that changes the chapter once, when due, and at every wait
// for a key after the change takes a snapshot and checks the page.
class ChangeHost : public support::FakeHost {
 public:
  std::function<bool(int timeoutMs)> due;
  std::function<void()> change;
  bool changed = false;
  int waits = 0;
  int changedAt = 0;     // the waits begun before the change
  int checkedAfter = 1;  // the first wait checked, counted from the change
  int firstChecked = 0;
  std::vector<Snapshot> after;
  std::string firstFault;
  bool countFailed = false;  // the look-ahead's count ended, not done, by the wait after the change

  void PollInput(platform::Input& input, int timeoutMs) override {
    if (timeoutMs < 0) ++waits;
    if (!changed && due && due(timeoutMs)) {
      change();
      changed = true;
      changedAt = waits;
      firstChecked = waits + checkedAfter;
    }
    if (changed && timeoutMs < 0 && waits == changedAt + 1)
      countFailed = !shell::LookAheadDone() && shell::LookAheadBytesLeft() == 0;
    if (changed && timeoutMs < 0 && waits >= firstChecked) Check();
    FakeHost::PollInput(input, timeoutMs);
  }
  void Check() {
    after.push_back(Take());
    const std::string fault = PageFault(FileLines());
    if (firstFault.empty() && !fault.empty())
      firstFault = fault + " (wait " + std::to_string(waits) + ")";
  }
};

struct ChangeCase {
  const char* name;
  support::TextRecipe text;     // as opened
  support::TextRecipe newText;  // after the change
  How how;
  When when;
  std::vector<std::string> before;  // keys acted on before the change
  std::vector<std::string> after;   // the rest; with When::During*, End first
  // Keys that bring the changed chapter, opened afresh, to the line the
  // first key after the change acts on: Page Downs, or End past its end.
  std::vector<std::string> reference;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

void ChangeFile(How how, const std::string& text, const std::string& newText) {
  switch (how) {
    case How::Cut:
      std::filesystem::resize_file(kName, newText.size());
      break;
    case How::Appended:
      std::ofstream(kName, std::ios::app | std::ios::binary) << newText.substr(text.size());
      break;
    case How::Rewritten:  // in place: the same file, truncated and written again
      std::ofstream(kName, std::ios::binary) << newText;
      break;
    case How::Renamed:  // another file put in its place, as an editor saves
      std::ofstream("new.txt", std::ios::binary) << newText;
      std::filesystem::rename("new.txt", kName);
      break;
  }
}

class ChapterChanged : public ::testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override {
    text = support::Made(GetParam().text);
    newText = support::Made(GetParam().newText);
  }
  void TearDown() override {
    shell::SetEndWalkAtOnceBytes(4 << 20);
    shell::SetLookAheadLimits({});
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }

  // Views `text` with the keys one a second, then Esc.
  void View(ChangeHost& host, const std::string& text, const std::vector<std::string>& keys) {
    const ChangeCase& c = GetParam();
    platform::SetHost(&host);
    support::ResetProgramState();
    kit::KitStartup();
    kit::SoundOn = 0;
    if (c.when == When::DuringEndsCount) {
      // Nothing is counted before End, which then shows the end first and
      // counts in its waits on this thread, through a mapping of the file.
      shell::LookAheadLimits limits;
      limits.waitBudgetBytes = 0;
      limits.helpers = 0;
      shell::SetLookAheadLimits(limits);
      shell::SetEndWalkAtOnceBytes(0);
    }
    dir.Write(kName, text);
    std::uint64_t at = 0;
    for (const std::string& key : keys) host.KeysAt(at += kKeyGapMs, key);
    host.KeysAt(at + kKeyGapMs, "\x1b");
    platform::AssignFile(shell::ChapterFile, kName);
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    shell::FirstScreenPending = 1;
    kit::LastKey = kit::NoKeyMark;
    ASSERT_FALSE(support::RunUntilScriptEnds(shell::ViewChapter)) << "the viewer did not end";
    EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
    shell::SetEndWalkAtOnceBytes(4 << 20);
    shell::SetLookAheadLimits({});
  }

  // The chapter changed as the case says.
  void Arm(ChangeHost& host) {
    const ChangeCase& c = GetParam();
    const std::uint64_t size = text.size();
    const std::uint64_t beforeDone = kKeyGapMs * c.before.size();
    host.change = [this, how = c.how] { ChangeFile(how, text, newText); };
    // Changed in the wait for the first key, the chapter is first checked
    // once that key has been acted on.
    if (c.when == When::DuringLookAhead) host.checkedAfter = 2;
    switch (c.when) {
      case When::AtAWait:  // before the key it waits for is taken
        host.due = [&host, beforeDone](int timeoutMs) {
          return timeoutMs < 0 && host.now >= beforeDone;
        };
        break;
      case When::DuringEndsCount:
        host.due = [size](int) {
          return shell::EndWalkWaiting() && shell::LookAheadBytesLeft() < size * 3 / 4;
        };
        break;
      case When::DuringLookAhead:
        host.due = [size](int) {
          const std::uint64_t left = shell::LookAheadBytesLeft();
          return left > 0 && left < size / 2;
        };
        break;
    }
  }

  support::TempDir dir;
  std::string text, newText;
};

TEST_P(ChapterChanged, PagesAreTheFilesLinesAndGoOnAsOnTheNewFile) {
  const ChangeCase& c = GetParam();
  ChangeHost changing;
  Arm(changing);
  View(changing, text, c.before + c.after);
  ASSERT_TRUE(changing.changed) << "the change was never due";
  EXPECT_EQ(changing.firstFault, "");
  if (c.when == When::DuringLookAhead && c.how == How::Cut) {
    EXPECT_TRUE(changing.countFailed) << "the count was not ended by the cut";
  }

  // The changed chapter opened afresh, brought to the same line, and the
  // same keys after: a snapshot at every wait.
  ChangeHost fresh;
  fresh.due = [](int) { return true; };
  fresh.change = [] {};
  View(fresh, newText, c.reference + c.after);
  EXPECT_EQ(fresh.firstFault, "");

  // The waits after each key that follows the change.
  const std::size_t n = c.after.size();
  ASSERT_GE(changing.after.size(), n);
  ASSERT_GE(fresh.after.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(changing.after[changing.after.size() - n + i],
              fresh.after[fresh.after.size() - n + i])
        << "after key " << i + 1 << " of those after the change";
  }
}

// 2,000 lines of numbers cut to 1,000 bytes keep 277; 300,000 lines are
// long enough to count in several steps.
std::string TwoThousandNumbers() {
  return Numbers(1, 2000);
}
std::string TwoThousandLines() {
  return Lines(1, 2000);
}
std::string LongChapter() {
  return Lines(1, 300000);
}

// End, Page Up to the top, Home, End; from the middle, Page Up first.
const std::vector<std::string> kEndAndBack =
    std::vector<std::string>{kEnd} + Times(kPageUp, 15) + std::vector<std::string>{kHome, kEnd};
const std::vector<std::string> kBackFromTheMiddle =
    Times(kPageUp, 45) + std::vector<std::string>{kEnd, kPageUp, kHome};
const std::vector<std::string> kMiddle = Times(kPageDown, 40);  // row 24 shows line 944

std::vector<ChangeCase> Cases() {
  const std::vector<std::string> none;
  const std::vector<std::string> end{kEnd};
  return {
      {"CutBeforeEnd", TwoThousandNumbers, [] { return Numbers(1, 2000).substr(0, 1000); },
       How::Cut, When::AtAWait, none, kEndAndBack, none},
      {"CutPastTheWindowBeforeEnd", TwoThousandLines, [] { return Lines(1, 950); }, How::Cut,
       When::AtAWait, none, kEndAndBack + Times(kPageUp, 30), none},
      {"ShortChapterGrownBeforeEnd",
       [] { return Lines(1, 100); },
       [] { return Lines(1, 700); },
       How::Appended,
       When::AtAWait,
       {kPageDown},
       std::vector<std::string>{kPageDown, kEnd} + Times(kPageUp, 30),
       {kPageDown}},
      {"GrownAtTheEnd", TwoThousandLines, [] { return Lines(1, 2500); }, How::Appended,
       When::AtAWait, end, kEndAndBack, Times(kPageDown, 85) + Times(kDown, 21)},  // to line 2000
      {"ReplacedBeforeEnd", TwoThousandLines, [] { return Lines(1, 600, "Other"); }, How::Renamed,
       When::AtAWait, none, kEndAndBack, none},
      {"CutDuringEndsCount", LongChapter, [] { return Lines(1, 277); }, How::Cut,
       When::DuringEndsCount, none, kEndAndBack, none},
      {"ReplacedDuringEndsCount", LongChapter, [] { return Lines(1, 5000, "Other"); }, How::Renamed,
       When::DuringEndsCount, none, kEndAndBack, none},
      {"CutDuringTheLookAhead", LongChapter, [] { return Lines(1, 277); }, How::Cut,
       When::DuringLookAhead, none, kEndAndBack, none},
      {"ReplacedDuringTheLookAhead", LongChapter, [] { return Lines(1, 5000, "Other"); },
       How::Renamed, When::DuringLookAhead, none, kEndAndBack, none},
      {"CutInTheMiddle", TwoThousandLines, [] { return Lines(1, 277); }, How::Cut, When::AtAWait,
       kMiddle, kBackFromTheMiddle, end},
      {"CutInTheMiddleBelowThePage", TwoThousandLines, [] { return Lines(1, 950); }, How::Cut,
       When::AtAWait, kMiddle, kBackFromTheMiddle, kMiddle},
      {"CutInTheMiddleInsideThePage", TwoThousandLines, [] { return Lines(1, 930); }, How::Cut,
       When::AtAWait, kMiddle, kBackFromTheMiddle, end},
      {"ReplacedInTheMiddle", TwoThousandLines, [] { return Lines(1, 3000, "Other"); },
       How::Renamed, When::AtAWait, kMiddle, kBackFromTheMiddle, kMiddle},
      {"RewrittenInTheMiddle", TwoThousandLines, [] { return Lines(1, 3000, "Rewritten"); },
       How::Rewritten, When::AtAWait, kMiddle, kBackFromTheMiddle, kMiddle},
      {"EmptiedInTheMiddle", TwoThousandLines, [] { return std::string(); }, How::Cut,
       When::AtAWait, kMiddle, kBackFromTheMiddle, none},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, ChapterChanged, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A chapter emptied while a search's scan passes it: the window rebuilt in
// the scan's forward shift holds no line, and the scan ends there with
// "Nothing found." instead of reading the slot before the first.
TEST(ChapterChangedInASearch, EmptiedUnderTheScanEndsIt) {
  support::TempDir dir;
  ChangeHost host;
  platform::SetHost(&host);
  support::ResetProgramState();
  kit::KitStartup();
  kit::SoundOn = 0;
  dir.Write(kName, Lines(1, 2000));
  host.KeysAt(1000, "S");
  host.KeysAt(2000, "zz");
  host.KeysAt(3000, "\r");
  host.KeysAt(5000, "x");
  host.KeysAt(6000, "\x1b");
  // Emptied while the search box waits for its Enter, after the search's
  // reload from the top: the scan's first shift finds the change.
  host.due = [&host](int timeoutMs) { return timeoutMs < 0 && host.now >= 2000; };
  host.change = [] { std::filesystem::resize_file(kName, 0); };
  platform::AssignFile(shell::ChapterFile, kName);
  platform::ResetFile(shell::ChapterFile);
  ASSERT_EQ(platform::IoResult(), 0);
  LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  shell::FirstScreenPending = 1;
  kit::LastKey = kit::NoKeyMark;
  ASSERT_FALSE(support::RunUntilScriptEnds(shell::ViewChapter)) << "the viewer did not end";
  EXPECT_TRUE(host.changed);
  EXPECT_EQ(LineWindow.last, 0);
  EXPECT_EQ(LineWindow.current, 0);
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

}  // namespace
