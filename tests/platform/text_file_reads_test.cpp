// The reader's quick way for plain lines against its full decoding: line ends
// and Ctrl-Z wherever the reads of the file fall, the three ways of reading a
// line agreeing, and a reopened file showing what the file holds now.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/program.h"
#include "support/recipe.h"

namespace {

class TextFileReadsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::IoResult(); }
  void TearDown() override {
    platform::CloseFile(file);
    platform::IoResult();
  }
  void Open(const std::string& bytes) {
    dir.Write("c.txt", bytes);
    platform::AssignFile(file, "c.txt");
    platform::ResetFile(file);
    ASSERT_EQ(platform::IoResult(), 0);
  }

  support::TempDir dir;
  platform::TextFile file;
};

// Lines of six bytes, after a lead of 0 to 5 bytes: over the six files a CR LF
// is split at every offset, so wherever the reads of the file end, one of
// them ends between a CR and its LF, and one right after a CR alone.
TEST_F(TextFileReadsTest, LineEndsAtEveryReadEdge) {
  for (int lead = 0; lead < 6; ++lead) {
    std::string bytes(lead, 'x');
    bytes += "\r";
    std::vector<std::string> expected = {std::string(lead, 'x')};
    for (int i = 0; i < 200000; ++i) {
      const char c = static_cast<char>('a' + i % 26);
      const bool lone = i % 7 == 3;  // a CR with no LF now and then
      bytes += std::string(lone ? 5 : 4, c) + (lone ? "\r" : "\r\n");
      expected.push_back(std::string(lone ? 5 : 4, c));
    }
    Open(bytes);
    std::string line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      platform::ReadLine(file, 255, line);
      ASSERT_EQ(line, expected[i]) << "lead " << lead << ", line " << i;
    }
    EXPECT_TRUE(platform::AtEof(file)) << "lead " << lead;
  }
}

// A Ctrl-Z in a plain line ends it and the file, also right at the end of a read.
TEST_F(TextFileReadsTest, CtrlZEndsAPlainLine) {
  for (std::size_t at : {std::size_t{10}, std::size_t{16383}, std::size_t{16384}}) {
    std::string bytes(at, 'p');
    bytes += "\x1A after\r\nmore\r\n";
    Open(bytes);
    std::string line;
    platform::ReadLine(file, 255, line);
    EXPECT_EQ(line, std::string(std::min<std::size_t>(at, 255), 'p')) << at;
    EXPECT_TRUE(platform::AtEof(file)) << at;
    platform::ReadLine(file, 255, line);
    EXPECT_EQ(line, "") << at;
  }
}

struct MixedCase {
  const char* name;
  std::string line;
  std::size_t max;
  std::string shown;
  std::string shownIn6;  // read into a fixed string of 6
};

// Plain lines and their neighbours that need decoding, read one after another
// so that the quick way and the full one take turns.
TEST_F(TextFileReadsTest, PlainAndDecodedLinesTakeTurns) {
  const std::vector<MixedCase> cases = {
      {"plain", "plain words", 255, "plain words", "plain "},
      {"cut", "0123456789", 4, "0123", "012345"},
      {"tab", "a\tb", 255, "a       b", "a     "},
      {"utf8", "caf\xC3\xA9", 255, "caf\x82", "caf\x82"},
      {"cp437", "caf\x82", 255, "caf\x82", "caf\x82"},
      {"control", "bell\x07", 255, "bell\x07", "bell\x07"},
      {"empty", "", 255, "", ""},
      {"max zero", "anything", 0, "", "anythi"},
  };
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (const MixedCase& c : cases) bytes += c.line + "\r\n";
  Open(bytes);
  std::string line;
  platform::FixedString<6> fixed;
  for (int round = 0; round < 3; ++round) {
    for (const MixedCase& c : cases) {
      // Each round reads in another way: a string, a fixed string, the bytes.
      if (round == 0) {
        platform::ReadLine(file, c.max, line);
        EXPECT_EQ(line, c.shown) << c.name;
      } else if (round == 1) {
        platform::ReadLine(file, fixed);
        EXPECT_EQ(fixed.str(), c.shownIn6) << c.name;
      } else {
        platform::ReadLineBytes(file, c.max, line);
        EXPECT_EQ(line, c.line.substr(0, c.max)) << c.name;
      }
    }
  }
}

// Random chapters read in runs of plain lines, with a line read the full way
// wherever a run stops, against the same chapter read a line at a time.
TEST_F(TextFileReadsTest, RunsOfPlainLinesReadAsLineByLine) {
  std::mt19937 random(7);
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
  for (int round = 0; round < 6; ++round) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i) {
      std::string line(random() % 140, static_cast<char>('a' + random() % 26));
      if (random() % 9 == 0 && !line.empty())
        line[random() % line.size()] = "\t\x01\xE9"[random() % 3];
      bytes += line + ends[random() % 5];
    }
    if (round % 2 == 1) bytes += "last\x1A after the end\r\n";
    Open(bytes);
    platform::TextFile byLine;
    platform::AssignFile(byLine, "c.txt");
    platform::ResetFile(byLine);
    std::string_view run[64];
    std::string expected, got;
    for (int guard = 0; !platform::AtEof(byLine) && guard < 100000; ++guard) {
      const std::size_t n = platform::TakePlainLines(file, run, 1 + random() % 64);
      for (std::size_t i = 0; i < n; ++i) {
        platform::ReadLine(byLine, 255, expected);
        ASSERT_EQ(std::string(run[i].substr(0, 255)), expected) << "round " << round;
      }
      if (n > 0) continue;
      platform::ReadLine(file, 255, got);
      platform::ReadLine(byLine, 255, expected);
      ASSERT_EQ(got, expected) << "round " << round;
    }
    EXPECT_TRUE(platform::AtEof(file)) << "round " << round;
    EXPECT_EQ(platform::FilePosition(file), platform::FilePosition(byLine)) << "round " << round;
  }
}

// Runs of 64 seven-byte lines after leads of every length up to 447: for
// some of them a block of 64 bytes ends at the end of the first read with a
// CR, whose LF comes with the next read; it must stay one line end.
TEST_F(TextFileReadsTest, RunEndingWithACrAtTheEndOfARead) {
  for (int lead = 0; lead < 448; ++lead) {
    std::string bytes = std::string(lead, 'x') + "\r\n";
    for (int i = 0; i < 4000; ++i) bytes += "abcde\r\n";
    Open(bytes);
    std::string_view run[64];
    std::string line;
    int lines = 0;
    while (!platform::AtEof(file) && lines < 5000) {
      const std::size_t n = platform::TakePlainLines(file, run, 64);
      for (std::size_t i = 0; i < n; ++i, ++lines)
        ASSERT_EQ(run[i], lines == 0 ? std::string(lead, 'x') : "abcde") << "lead " << lead;
      if (n > 0) continue;
      platform::ReadLine(file, 255, line);
      ASSERT_EQ(line, lines++ == 0 ? std::string(lead, 'x') : "abcde") << "lead " << lead;
    }
    ASSERT_EQ(lines, 4001) << "lead " << lead;
  }
}

// Skipping many lines at once lands where as many single skips land, with
// every kind of line end, long lines, and a Ctrl-Z that ends the file.
TEST_F(TextFileReadsTest, SkipLinesLandsWhereSkipLineDoes) {
  std::mt19937 random(11);
  const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  for (int round = 0; round < 8; ++round) {
    std::string bytes;
    for (int i = 0; i < 30000; ++i) {
      const std::size_t length = random() % 9 == 0 ? random() % 600 : random() % 70;
      bytes += std::string(length, static_cast<char>('a' + i % 26)) + ends[random() % 5];
    }
    if (round % 2 == 1) bytes.insert(bytes.size() * 3 / 4, 1, '\x1A');
    Open(bytes);
    platform::TextFile single;
    platform::AssignFile(single, "c.txt");
    platform::ResetFile(single);
    while (!platform::AtEof(single)) {
      const std::uint64_t count = 1 + random() % 1000;
      const std::uint64_t passed = platform::SkipLines(file, count);
      for (std::uint64_t i = 0; i < count; ++i) platform::SkipLine(single);
      ASSERT_EQ(platform::FilePosition(file), platform::FilePosition(single)) << "round " << round;
      ASSERT_TRUE(passed == count || (passed < count && platform::AtEof(file))) << passed;
    }
    EXPECT_TRUE(platform::AtEof(file));
  }
}

// The reopened file keeps its buffer, not what the buffer held.
// The lines of a run's bytes, split at CR LF, CR and LF.
std::vector<std::string> LinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      line += bytes[i];
      continue;
    }
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  EXPECT_TRUE(line.empty()) << "the run ends inside a line";
  return lines;
}

bool Plain(const std::string& line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 27 || static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Takes the file in runs of at most count() lines (a line at a time where
// no run can be taken), each compared with what a line-by-line reading
// gives; returns how many of the file's lines came in runs.
double FractionInRuns(platform::TextFile& file, const std::function<std::uint64_t()>& count) {
  platform::TextFile single;
  platform::AssignFile(single, "c.txt");
  platform::ResetFile(single);
  std::uint64_t inRuns = 0;
  std::uint64_t all = 0;
  std::string line;
  while (!platform::AtEof(file)) {
    const platform::PlainRun run = platform::TakePlainRun(file, count());
    if (run.lines == 0) {
      platform::SkipLine(file);
      platform::SkipLine(single);
      ++all;
      continue;
    }
    const std::vector<std::string> lines = LinesOf(run.bytes);
    EXPECT_EQ(lines.size(), run.lines);
    for (const std::string& taken : lines) {
      platform::ReadLineBytes(single, 1 << 20, line);
      EXPECT_EQ(taken, line) << "line " << all;
      EXPECT_TRUE(Plain(taken)) << "line " << all;
      ++all;
    }
    inRuns += run.lines;
    EXPECT_EQ(platform::FilePosition(file), platform::FilePosition(single));
    if (::testing::Test::HasFailure()) return 0;
  }
  EXPECT_TRUE(platform::AtEof(single));
  return static_cast<double>(inRuns) / static_cast<double>(all);
}

// Runs of plain lines hold exactly the lines a line-by-line reading gives,
// each plain, with every kind of line end, lines not plain (a tab, a byte of
// 0x80 or more, a control code) and a Ctrl-Z; and on mostly plain text they
// take nearly all the lines.
TEST_F(TextFileReadsTest, PlainRunsHoldTheLinesReadOneByOne) {
  std::mt19937 random(3);
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\n\r"};
  for (int round = 0; round < 6; ++round) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i) {
      const std::size_t length = random() % 50 == 0 ? random() % 400 : random() % 70;
      std::string line(length, static_cast<char>('a' + i % 26));
      if (random() % 200 == 0 && length > 0) line[random() % length] = "\t\x82\x01"[random() % 3];
      bytes += line + ends[random() % 5];
    }
    if (round % 2 == 1) bytes.insert(bytes.size() * 3 / 4, 1, '\x1A');
    Open(bytes);
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_GT(FractionInRuns(file, [&] { return 1 + random() % 400; }), 0.9);
  }
}

// Runs as long as the buffer allows: over the six files a CR LF is split at
// every offset, so one of them ends a read between a CR and its LF.
TEST_F(TextFileReadsTest, PlainRunsAtEveryReadEdge) {
  for (int lead = 0; lead < 6; ++lead) {
    std::string bytes(lead, 'x');
    for (int i = 0; i < 60000; ++i)
      bytes += std::string(4, static_cast<char>('a' + i % 26)) + "\r\n";
    Open(bytes);
    SCOPED_TRACE("lead " + std::to_string(lead));
    EXPECT_GT(FractionInRuns(file, [] { return std::uint64_t{1} << 40; }), 0.99);
  }
}

// The count of line ends passed: a last line without one is skipped but not
// counted, and nothing is counted past a Ctrl-Z.
TEST_F(TextFileReadsTest, SkipLinesCountsTheLineEndsItPasses) {
  const struct {
    const char* bytes;
    std::uint64_t count;
    std::uint64_t passed;
  } cases[] = {{"a\r\nb\nc\rd\r\n", 4, 4},
               {"a\r\nb\nc\rd\r\n", 9, 4},
               {"a\nb\nc", 5, 2},
               {"a\nb\n\x1A"
                "c\nd\n",
                5, 2},
               {"", 3, 0},
               {"a\n", 0, 0}};
  for (const auto& c : cases) {
    Open(c.bytes);
    EXPECT_EQ(platform::SkipLines(file, c.count), c.passed) << c.bytes << ", " << c.count;
  }
}

// A step back to a passed line reads the same lines again, whether the
// position is still buffered or long gone from the buffer.
TEST_F(TextFileReadsTest, StepBackReadsThePassedLinesAgain) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  Open(bytes);
  std::string line;
  for (const std::uint64_t skip : {0, 1, 10, 5000, 90000}) {
    platform::SkipLines(file, 3);
    const std::uint64_t at = platform::FilePosition(file);
    platform::ReadLine(file, 255, line);
    const std::string first = line;
    platform::SkipLines(file, skip);
    platform::StepBackTo(file, at);
    EXPECT_EQ(platform::FilePosition(file), at);
    platform::ReadLine(file, 255, line);
    EXPECT_EQ(line, first) << "after " << skip << " lines skipped";
    platform::ResetFile(file);
  }
}

TEST_F(TextFileReadsTest, ReopenAfterRewriteShowsTheNewLines) {
  Open("first version of the line\r\nsecond\r\n");
  std::string line;
  platform::ReadLine(file, 255, line);
  dir.Write("c.txt", "new\r\n");
  platform::ResetFile(file);
  ASSERT_EQ(platform::IoResult(), 0);
  platform::ReadLine(file, 255, line);
  EXPECT_EQ(line, "new");
  EXPECT_TRUE(platform::AtEof(file));
}

}  // namespace

namespace {

// --- lines longer than the buffer, passed in a mapping of the file ---

struct LongLineCase {
  const char* name;
  support::TextRecipe line;  // the long line, without its end, made when the test runs
  const char* end;           // its line end
};
void PrintTo(const LongLineCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Repeated(std::string_view unit, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += unit;
  text.resize(bytes);
  return text;
}

// A valid UTF-8 line with one bad byte `at` bytes in: read as code page 437.
std::string Utf8SpoiltAt(std::size_t bytes, std::size_t at) {
  std::string text = Repeated("caf\xC3\xA9 ", bytes);
  text[at] = '\xFF';
  return text;
}

class LongLines : public TextFileReadsTest, public ::testing::WithParamInterface<LongLineCase> {
 protected:
  // What each way of reading gives, with the long line passed both ways:
  // the lines (read, as bytes, and at the end), where the file stands after
  // each, and what a count of skips passes.
  std::vector<std::string> ReadEveryWay(bool skim) {
    std::vector<std::string> seen;
    std::string line;
    for (int way = 0; way < 4; ++way) {
      platform::ResetFile(file);
      file.skimsLongLines = skim;
      platform::ReadLine(file, 255, line);  // the line before
      const std::uint64_t before = platform::FilePosition(file);
      if (way == 0) platform::ReadLine(file, 255, line);
      if (way == 1) platform::ReadLineBytes(file, 100, line);
      if (way == 2) platform::SkipLine(file);
      if (way == 3) line = std::to_string(platform::SkipLines(file, 3));
      seen.push_back(std::to_string(way) + ": " + line + " @" +
                     std::to_string(platform::FilePosition(file) - before));
      platform::ReadLine(file, 255, line);
      seen.push_back("next: " + line + (platform::AtEof(file) ? " (end)" : ""));
    }
    return seen;
  }
};

TEST_P(LongLines, ReadAsThroughTheBuffer) {
  const LongLineCase& c = GetParam();
  Open("before\r\n" + c.line() + c.end + "after\r\nlast\r\n");
  EXPECT_EQ(ReadEveryWay(true), ReadEveryWay(false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    ::testing::Values(
        LongLineCase{"PlainCrLf", [] { return Repeated("the long line ", 3 << 20); }, "\r\n"},
        LongLineCase{"PlainLoneLf", [] { return Repeated("x", (1 << 20) + 7); }, "\n"},
        LongLineCase{"PlainLoneCr", [] { return Repeated("y", 600000); }, "\r"},
        LongLineCase{"PastAMappingWindow", [] { return Repeated("z", (8 << 20) + 4097); }, "\r\n"},
        LongLineCase{"EndsAtAMappingWindow",
                     [] { return Repeated("w", (8 << 20) + (256 << 10) - 8); }, "\r\n"},
        LongLineCase{"CtrlZInIt",
                     [] { return Repeated("v", 900000) + "\x1A" + Repeated("u", 4000); }, "\r\n"},
        LongLineCase{"Utf8Whole", [] { return Repeated("caf\xC3\xA9 ", 2 << 20); }, "\r\n"},
        LongLineCase{"Utf8SpoiltFarIn", [] { return Utf8SpoiltAt(2 << 20, (2 << 20) - 100); },
                     "\r\n"},
        LongLineCase{"Utf8CutAtItsEnd", [] { return Repeated("caf\xC3\xA9 ", 1 << 20) + "\xC3"; },
                     "\n"},
        LongLineCase{"NoLineEndAtAll", [] { return Repeated("t", 3 << 20); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- the last lines, found from the end ---

struct TailCase {
  const char* name;
  support::TextRecipe text;  // made when the test runs
};
void PrintTo(const TailCase& c, std::ostream* os) {
  *os << c.name;
}

class LastLines : public TextFileReadsTest, public ::testing::WithParamInterface<TailCase> {};

std::string NumberedLines(int count, const char* end) {
  std::string s;
  for (int i = 1; i <= count; ++i) (s += "Line " + std::to_string(i)) += end;
  return s;
}

// The start of the count-th line from the end is where the reader, reading
// from the top, starts that line.
TEST_P(LastLines, StartWhereTheReaderStartsThem) {
  Open(GetParam().text());
  std::vector<std::uint64_t> starts;
  std::string line;
  while (!platform::AtEof(file)) {
    starts.push_back(platform::FilePosition(file));
    platform::ReadLine(file, 255, line);
  }
  const std::uint64_t position = platform::FilePosition(file);
  for (std::size_t count = 1; count <= starts.size() + 1; ++count) {
    std::uint64_t start = 0;
    const bool found = platform::FindLastLines(file, count, 64 << 20, start);
    ASSERT_EQ(found, count <= starts.size()) << count << " lines";
    if (found) {
      ASSERT_EQ(start, starts[starts.size() - count]) << count << " lines";
    }
  }
  EXPECT_EQ(platform::FilePosition(file), position) << "the read position moved";
  std::uint64_t start = 0;
  if (starts.size() > 1) {
    EXPECT_FALSE(platform::FindLastLines(file, starts.size(), 10, start)) << "past the limit";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, LastLines,
    ::testing::Values(
        TailCase{"CrLf", [] { return NumberedLines(3000, "\r\n"); }},
        TailCase{"Lf", [] { return NumberedLines(3000, "\n"); }},
        TailCase{"Cr", [] { return NumberedLines(3000, "\r"); }},
        TailCase{"LastWithoutAnEnd", [] { return NumberedLines(3000, "\r\n") + "the end"; }},
        TailCase{"EmptyLinesAtTheEnd",
                 [] { return NumberedLines(100, "\r\n") + "\r\n\r\n\n\r\r"; }},
        TailCase{"LfCrPairs", [] { return NumberedLines(200, "\n\r"); }},
        TailCase{"CtrlZAtTheEnd", [] { return NumberedLines(3000, "\r\n") + "\x1A"; }},
        TailCase{"CtrlZInTheLastLines",
                 [] { return NumberedLines(3000, "\r\n") + "x\x1A" + NumberedLines(9, "\n"); }},
        TailCase{"TwoCtrlZNearTheEnd",
                 [] {
                   return NumberedLines(3000, "\n") + "\x1A" + NumberedLines(5, "\n") + "\x1A" +
                          "tail";
                 }},
        TailCase{"CrLfAtABlockEdge",
                 [] { return std::string(65535, 'a') + "\r\n" + NumberedLines(3, "\r\n"); }},
        TailCase{"LinesLongerThanABlock",
                 [] {
                   return std::string(200000, 'a') + "\r\n" + std::string(70000, 'b') + "\n" +
                          std::string(65536, 'c');
                 }},
        TailCase{"Empty", [] { return std::string(); }},
        TailCase{"OneLineEnd", [] { return std::string("\r\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
