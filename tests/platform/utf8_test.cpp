// Lines read from UTF-8 and code page 437 files: decided per line, decoded
// into code page 437 characters, maximums counted in characters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "platform/text/cp437.h"
#include "platform/text_file.h"
#include "support/program.h"

namespace {

// Writes a file, opens it by its bare name and reads it line by line. That name resolves only
// while the temporary directory is the current one.
class Utf8Test : public ::testing::Test {
 protected:
  // The result is read and dropped here, so that an error left from before is not taken for one of
  // Open's.
  void SetUp() override { platform::IoResult(); }
  void TearDown() override {
    platform::CloseFile(file);
    platform::IoResult();
  }
  // The name is assigned before the reset opens it. A failed ASSERT leaves only this function, not
  // the test that called it, so the reads after it would still run.
  void Open(std::string_view bytes) {
    dir.Write("chapter.txt", bytes);
    platform::AssignFile(file, "chapter.txt");
    platform::ResetFile(file);
    ASSERT_EQ(platform::IoResult(), 0);
  }
  // Gives the next line in code page 437 characters, with max counted in characters and tabs
  // already turned into blanks.
  std::string Next(std::size_t max = 255) {
    std::string line;
    platform::ReadLine(file, max, line);
    return line;
  }
  // Gives the next line as it stands in the file: max counts bytes, and tabs stay tabs.
  std::string NextBytes(std::size_t max = 255) {
    std::string line;
    platform::ReadLineBytes(file, max, line);
    return line;
  }

  // Declared before the file, so destroyed after it; TearDown has closed the file by then.
  support::TempDir dir;
  platform::TextFile file;
};

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct LineCase {
  const char* name;
  std::string bytes;
  std::size_t max;
  std::string shown;  // code page 437 characters
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// A count of zero or less gives the empty string.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Some literals are split because a hex escape takes every hex digit after it: "\x9B" followed
// directly by b would be one escape. In TabsCountCharacters é fills one column, so the tab is 7
// blanks; counted in bytes it would be 6. The two tail cases differ only in their end: read as
// bytes, é takes 2 of the 79 and leaves 77 for x, and read as UTF-8 it takes 1 and leaves 78.
const std::vector<LineCase> kLines = {
    {"PureAscii", "Hello, world.", 255, "Hello, world."},
    {"Cp437DoubleFrame", "\xC9\xCD\xBB", 255, "\xC9\xCD\xBB"},
    {"Cp437SingleRule", "\xC4\xC4\xC4", 255, "\xC4\xC4\xC4"},
    {"Cp437Accents", "caf\x82 na\xa4o", 255, "caf\x82 na\xa4o"},
    {"Utf8Accents", "\xC3\xA9 \xC3\xBC \xC3\xB1", 255, "\x82 \x81\x20\xA4"},
    {"Utf8BoxDrawing", "\xE2\x95\x90\xE2\x95\x91\xE2\x95\x94", 255, "\xCD\xBA\xC9"},
    {"Utf8Greek", "\xCE\xB1\xCE\xB2\xCF\x80", 255, "\xE0\xE1\xE3"},
    {"NoCp437CharacterButAStandIn", "5\xE2\x82\xAC", 255, "5EUR"},
    {"NoCp437CharacterNorStandIn", "5\xD0\x96", 255, "5\xFE"},
    {"AMarkIsLeftOut", "e\xCC\x81!", 255, "e!"},
    {"FourByteCharacterIsOneReplacement", "a\xF0\x9F\x98\x80z", 255, "a\xFEz"},
    {"C1ControlIsReplaced",
     "a\xC2\x9B"
     "b",
     255,
     "a\xFE"
     "b"},
    {"NoBreakSpace",
     "a\xC2\xA0"
     "b",
     255,
     "a\xFF"
     "b"},
    {"AsciiControlsStay", "\xC3\xA9\x1B[m", 255, "\x82\x1B[m"},
    {"OverlongSlash",
     "a\xC0\xAF"
     "b",
     255,
     "a\xC0\xAF"
     "b"},
    {"OverlongThreeBytes", "\xE0\x80\xAF", 255, "\xE0\x80\xAF"},
    {"TruncatedAtTheEnd", "caf\xC3", 255, "caf\xC3"},
    {"TruncatedByAPlainByte", "\xE2\x95x", 255, "\xE2\x95x"},
    {"Surrogate", "\xED\xA0\x80", 255, "\xED\xA0\x80"},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", 255, "\xF4\x90\x80\x80"},
    {"LeadAndContinuationSplitByPlainBytes",
     "\xC3"
     "ab\xA9",
     255,
     "\xC3"
     "ab\xA9"},
    {"StrayContinuation",
     "\x80"
     "abc",
     255,
     "\x80"
     "abc"},
    {"Utf8WithAStrayCp437Byte", "\xC3\xA9t\x82", 255, "\xC3\xA9t\x82"},
    {"TabsCountCharacters", "\xC3\xA9\tx", 255, "\x82       x"},
    {"AByteOrderMarkAtTheStartIsNotShown", "\xEF\xBB\xBFK\xC3\xB6ln", 255, "K\x94ln"},
    {"AByteOrderMarkFurtherInIsTheBlock", "a\xEF\xBB\xBF", 255, "a\xFE"},
    {"AByteOrderMarkAloneIsAnEmptyLine", "\xEF\xBB\xBF", 255, ""},
    {"HundredTwoByteCharactersCutTo79", Repeat("\xC3\xA9", 100), 79, std::string(79, '\x82')},
    {"MaximumInCharactersNotBytes", Repeat("\xE2\x95\x90", 10), 4, "\xCD\xCD\xCD\xCD"},
    // The whole line decides, the part past the maximum too.
    {"InvalidTailPastTheMaximum", "\xC3\xA9" + std::string(300, 'x') + "\x82", 79,
     "\xC3\xA9" + std::string(77, 'x')},
    {"ValidTailPastTheMaximum", "\xC3\xA9" + std::string(300, 'x') + "\xC3\xBC", 79,
     "\x82" + std::string(78, 'x')},
};

// The fixture already derives from Test, so only the parameter interface is added, which supplies
// GetParam.
class LineFormTest : public Utf8Test, public ::testing::WithParamInterface<LineCase> {};

// The second line shows that a line cut at its maximum is still consumed to its end: the next read
// must start at "next", not in the tail.
TEST_P(LineFormTest, ShowsTheLineAsItsFormSays) {
  const LineCase& c = GetParam();
  Open(c.bytes + "\r\nnext\r\n");
  EXPECT_EQ(Next(c.max), c.shown);
  EXPECT_EQ(Next(), "next");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineFormTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// The four lines end in CR LF, LF, a lone CR and CR LF. The last is a lead byte with nothing after
// it, so it stays a byte, though the line before it was UTF-8.
TEST_F(Utf8Test, EachLineDecidesForItself) {
  Open("\xC3\xA9\r\n\xC9\xCD\xBB\n\xE2\x95\x94\r\xC3\r\n");
  EXPECT_EQ(Next(), "\x82");
  EXPECT_EQ(Next(), "\xC9\xCD\xBB");
  EXPECT_EQ(Next(), "\xC9");
  EXPECT_EQ(Next(), "\xC3");
}

// A character split between two reads of the file: one straddles every even
// boundary, and the line is still valid from end to end.
TEST_F(Utf8Test, CharactersAcrossReadBoundaries) {
  // The single a puts the lead byte of each two-byte é at an odd offset and its second byte at an
  // even one. The line is 6 MiB and one byte long.
  const std::string line = 'a' + Repeat("\xC3\xA9", 3 << 20);
  Open(line + "\nnext\n" + line + "\x82\nlast");
  EXPECT_EQ(Next(), "a" + std::string(254, '\x82'));
  EXPECT_EQ(Next(), "next");
  // The stray byte makes the whole line bytes, so the maximum of 255 covers the a and 127 whole
  // pairs: 1 + 254.
  EXPECT_EQ(Next(), line.substr(0, 255));  // one stray byte at the far end
  // This line has no line end after it and must still be read.
  EXPECT_EQ(Next(), "last");
}

TEST_F(Utf8Test, OriginalBytesForPrinting) {
  Open("\xC3\xA9\tx\r\n" + Repeat("\xC3\xA9", 200) + "\r\n\xC9\xCD\r\n");
  EXPECT_EQ(NextBytes(), "\xC3\xA9\tx");
  // 127 pairs are 254 bytes, so the 255th is the lead byte of the next é. The other 145 bytes of
  // the line are skipped, as the next read shows.
  EXPECT_EQ(NextBytes(255), Repeat("\xC3\xA9", 127) + "\xC3");  // cut in bytes
  EXPECT_EQ(NextBytes(), "\xC9\xCD");
}

}  // namespace
