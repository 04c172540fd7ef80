// The line count against the reader: on chapters of every kind of line end,
// Ctrl-Z, long lines and random bytes, counted from the start or from a line
// further in, a step at a time, all at once, or spread over helper threads,
// the count gives the lines the reader reads to the end, its line ends and
// where the text ends, and marks true line ends with their numbers. A file
// cut short while counted fails the count and nothing else; a count ended
// early stops its helpers.
#include "platform/text/line_count.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/program.h"
#include "support/recipe.h"

namespace {

using platform::LineCount;
using platform::LineCountState;

std::string Lines(int count, const char* end, const char* text = "Line ") {
  std::string s;
  for (int i = 1; i <= count; ++i) (s += text + std::to_string(i)) += end;
  return s;
}

std::string RandomChapter(std::uint32_t seed, std::size_t size) {
  std::mt19937 random(seed);
  static const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string s;
  while (s.size() < size) {
    const std::size_t n = random() % 9 == 0 ? random() % 3000 : random() % 90;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(32 + random() % 95);
    if (random() % 50 == 0) s += "\t\x82\xC3\xA9"[random() % 4];
    s += ends[random() % 5];
  }
  return s;
}

struct CountCase {
  const char* name;
  support::TextRecipe text;  // made when the test runs
  int fromLine;              // the count begins after this many lines
};
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.name;
}

// How the count is made.
enum class Way { SmallSteps, AtOnce, ThreeHelpers, SevenHelpers };
const char* Named(Way w) {
  switch (w) {
    case Way::SmallSteps:
      return "in small steps";
    case Way::AtOnce:
      return "at once";
    case Way::ThreeHelpers:
      return "with three helpers";
    case Way::SevenHelpers:
      return "with seven helpers";
  }
  return "";
}

class LineCountTest : public ::testing::TestWithParam<CountCase> {
 protected:
  void SetUp() override { platform::IoResult(); }
  void TearDown() override {
    platform::CloseFile(file);
    platform::IoResult();
  }
  void Open(const std::string& text) {
    dir.Write("c.txt", text);
    platform::AssignFile(file, "c.txt");
    platform::ResetFile(file);
    ASSERT_EQ(platform::IoResult(), 0);
  }
  // The reader's own answer: the position after `fromLine` lines, the lines
  // it reads from there to the end, and where the text ends.
  struct Truth {
    std::uint64_t from = 0, lines = 0, ends = 0, end = 0;
  };
  Truth Read(const std::string& text, int fromLine) {
    Truth t;
    platform::SeekFile(file, 0);
    std::string line;
    for (int i = 0; i < fromLine && !platform::AtEof(file); ++i)
      platform::ReadLine(file, 255, line);
    t.from = platform::FilePosition(file);
    while (!platform::AtEof(file)) {
      platform::ReadLine(file, 255, line);
      ++t.lines;
    }
    t.end = text.find('\x1A', t.from);
    if (t.end == std::string::npos) t.end = text.size();
    const char last = t.end > t.from ? text[t.end - 1] : '\n';
    t.ends = t.lines - (last != '\r' && last != '\n' ? 1 : 0);
    return t;
  }
  void Count(LineCount& c, Way way) {
    if (way == Way::SmallSteps) {
      while (platform::StepLineCount(c, 777)) {
      }
      return;
    }
    if (way == Way::ThreeHelpers) platform::SpreadLineCount(c, 3, 1, true);
    if (way == Way::SevenHelpers) platform::SpreadLineCount(c, 7, 1000, false);
    platform::FinishLineCount(c);
  }
  support::TempDir dir;
  platform::TextFile file;
};

// Each mark is a line end (a CR, or an LF not after one) and ends the line
// it says: its number is the line ends from the count's start up to it.
void ExpectTrueMarks(const std::string& text, const platform::LineCountResult& r) {
  std::uint64_t ends = 0;
  std::size_t next = 0;
  for (std::uint64_t i = r.from; i < r.end && next < r.marks.size(); ++i) {
    const bool isEnd = text[i] == '\r' || (text[i] == '\n' && (i == r.from || text[i - 1] != '\r'));
    if (isEnd) ++ends;
    if (r.marks[next].position != i) continue;
    ASSERT_TRUE(isEnd) << "mark " << next << " at " << i << " is no line end";
    ASSERT_EQ(r.marks[next].line, ends) << "mark " << next << " at " << i;
    ++next;
  }
  ASSERT_EQ(next, r.marks.size()) << "marks out of order or past the end";
}

// The marks of a count on this thread alone: at line 7, then every 300
// lines or a doubled spacing, none missing up to the last line end.
void ExpectEvenMarks(const std::vector<platform::LineMark>& marks, std::uint64_t ends) {
  if (ends < 7) {
    EXPECT_TRUE(marks.empty());
    return;
  }
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks[0].line, 7u);
  const std::uint64_t spacing = marks.size() > 1 ? marks[1].line - marks[0].line : 300;
  EXPECT_EQ(spacing % 300, 0u);
  EXPECT_EQ(spacing & (spacing / 300 - 1), 0u) << "300 times a power of two";
  for (std::size_t i = 1; i < marks.size(); ++i)
    ASSERT_EQ(marks[i].line - marks[i - 1].line, spacing) << "mark " << i;
  EXPECT_GT(marks.back().line + spacing, ends);
}

TEST_P(LineCountTest, CountsWhatTheReaderReads) {
  const CountCase& c = GetParam();
  const std::string text = c.text();
  Open(text);
  const Truth t = Read(text, c.fromLine);
  for (Way way : {Way::SmallSteps, Way::AtOnce, Way::ThreeHelpers, Way::SevenHelpers}) {
    SCOPED_TRACE(Named(way));
    LineCount count;
    ASSERT_TRUE(platform::BeginLineCount(count, file, t.from, 300, 7));
    Count(count, way);
    ASSERT_EQ(platform::StateOf(count), LineCountState::Done);
    const platform::LineCountResult& r = platform::ResultOf(count);
    EXPECT_EQ(r.from, t.from);
    EXPECT_EQ(r.lines, t.lines);
    EXPECT_EQ(r.ends, t.ends);
    EXPECT_EQ(r.end, t.end);
    EXPECT_EQ(platform::BytesLeftToCount(count), 0u);
    EXPECT_LE(r.marks.size(), platform::kMaxLineMarks);
    ExpectTrueMarks(text, r);
    // On this thread alone the marks fall where asked: 7 more than a
    // multiple of 300 (or of a doubled spacing).
    if (way == Way::SmallSteps || way == Way::AtOnce) ExpectEvenMarks(r.marks, t.ends);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, LineCountTest,
    ::testing::Values(
        CountCase{"Empty", [] { return std::string(); }, 0},
        CountCase{"OneLine", [] { return std::string("only\r\n"); }, 0},
        CountCase{"OneLineWithoutAnEnd", [] { return std::string("only"); }, 0},
        CountCase{"CrLf", [] { return Lines(20000, "\r\n"); }, 0},
        CountCase{"Lf", [] { return Lines(20000, "\n"); }, 0},
        CountCase{"Cr", [] { return Lines(20000, "\r"); }, 0},
        CountCase{"FromLine400", [] { return Lines(20000, "\r\n"); }, 400},
        CountCase{"FromTheLastLine", [] { return Lines(500, "\n"); }, 499},
        CountCase{"LastLineWithoutAnEnd", [] { return Lines(9999, "\r\n") + "Line 10000"; }, 0},
        CountCase{"CtrlZInTheMiddle",
                  [] { return Lines(9000, "\r\n") + "\x1A" + Lines(9000, "\n"); }, 100},
        CountCase{"CtrlZAfterACr", [] { return Lines(9000, "\r") + "\x1A\n" + Lines(10, "\n"); },
                  0},
        CountCase{"CtrlZInALine", [] { return Lines(5000, "\n") + "half\x1A" + Lines(5000, "\n"); },
                  0},
        CountCase{"CtrlZFirst", [] { return '\x1A' + Lines(100, "\n"); }, 0},
        CountCase{"LongLines", [] { return Lines(60, "\r\n", std::string(70000, 'x').c_str()); },
                  3},
        CountCase{"ManyShortLines", [] { return Lines(3'000'000, "\n", ""); }, 11},
        CountCase{"Random", [] { return RandomChapter(1, 3 << 20); }, 0},
        CountCase{"RandomFromFar", [] { return RandomChapter(2, 3 << 20); }, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

class LineCountOnAChangingFile : public LineCountTest {};

// The parts of three helpers begin a byte on as the lead grows, so that for
// some lead they begin between a CR and its LF: one line end still.
TEST_F(LineCountOnAChangingFile, ACrLfAtTheEdgeOfTwoPartsIsOneLineEnd) {
  for (int lead = 0; lead < 4; ++lead) {
    std::string text(static_cast<std::size_t>(lead), 'x');
    for (int i = 0; i < 10000; ++i) text += "\r\n";
    Open(text);
    LineCount count;
    ASSERT_TRUE(platform::BeginLineCount(count, file, 0, 300, 0));
    platform::SpreadLineCount(count, 3, 1, false);
    platform::FinishLineCount(count);
    ASSERT_EQ(platform::StateOf(count), LineCountState::Done);
    EXPECT_EQ(platform::ResultOf(count).lines, 10000u) << "lead " << lead;
    platform::CloseFile(file);
  }
}

// Cut to a fifth while counted, the count fails, whether it reads the file in
// place or not, on this thread or on helpers.
TEST_F(LineCountOnAChangingFile, FailsWhenTheFileIsCutShort) {
  for (const int helpers : {0, 4}) {
    SCOPED_TRACE(std::to_string(helpers) + " helpers");
    const std::string text = Lines(400000, "\r\n");
    Open(text);
    LineCount count;
    ASSERT_TRUE(platform::BeginLineCount(count, file, 0, 300, 0));
    platform::StepLineCount(count, 4096);
    std::filesystem::resize_file(dir.path() / "c.txt", text.size() / 5);
    if (helpers > 0) platform::SpreadLineCount(count, helpers, 1, true);
    platform::FinishLineCount(count);
    EXPECT_EQ(platform::StateOf(count), LineCountState::Failed);
    platform::CloseFile(file);
  }
}

// Ended while its helpers count, the count stops them and is gone.
TEST_F(LineCountOnAChangingFile, EndedEarlyStopsItsHelpers) {
  Open(Lines(400000, "\r\n"));
  LineCount count;
  ASSERT_TRUE(platform::BeginLineCount(count, file, 0, 300, 0));
  platform::SpreadLineCount(count, 6, 1, false);
  EXPECT_EQ(platform::HelpersOf(count), 6);
  platform::EndLineCount(count);
  EXPECT_EQ(platform::StateOf(count), LineCountState::None);
  EXPECT_FALSE(platform::StepLineCount(count, 1000));
}

TEST_F(LineCountOnAChangingFile, NoCountFromPastTheEnd) {
  Open(Lines(10, "\n"));
  LineCount count;
  EXPECT_FALSE(platform::BeginLineCount(count, file, 1000, 300, 0));
  EXPECT_EQ(platform::StateOf(count), LineCountState::None);
}

}  // namespace
