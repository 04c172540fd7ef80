// The reader's quick way for plain lines against its full decoding: line ends
// and Ctrl-Z wherever the reads of the file fall, the three ways of reading a
// line agreeing, and a reopened file showing what the file holds now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/program.h"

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

// The reopened file keeps its buffer, not what the buffer held.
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
