// The text-file reader: line ends, Ctrl-Z, maximums, tabs, opening rules,
// positions, and files that change while they are open.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/io_result.h"
#include "support/program.h"

namespace {

using platform::AtEof;
using platform::IoResult;
using platform::ReadLine;

// Each test gets its own temporary directory and one reader. Tests name files relatively, both
// through `dir` and in direct calls such as `std::filesystem::remove`, so they rely on that
// directory being the current one.
class TextFileTest : public ::testing::Test {
 protected:
  // Taking the I/O result also clears it, so a result left pending by earlier code cannot show up
  // as this test's.
  void SetUp() override { IoResult(); }
  void TearDown() override {
    // Closing a file that is not open sets an error result, which happens after every test that
    // ends with the file closed; the call after this one discards it.
    platform::CloseFile(file);
    IoResult();
  }
  // Writes the bytes as `name` and opens it; the open's I/O result.
  int Open(const std::string& name, std::string_view bytes) {
    dir.Write(name, bytes);
    return OpenAs(name);
  }
  int OpenAs(std::string_view name) {
    platform::AssignFile(file, name);
    platform::ResetFile(file);
    return IoResult();
  }
  // Every line up to the end, read with maximum `max`.
  std::vector<std::string> ReadAll(std::size_t max) {
    std::vector<std::string> lines;
    std::string line;
    // The guard turns an end that is never reported into a failed comparison after 100000 lines
    // instead of an endless loop.
    for (int guard = 0; !AtEof(file) && guard < 100000; ++guard) {
      ReadLine(file, max, line);
      lines.push_back(line);
    }
    return lines;
  }
  // An empty return value may mean a blank line, the end, or a file that is not open, so tests
  // check `AtEof` or the I/O result beside it.
  std::string Next(std::size_t max = 255) {
    std::string line;
    ReadLine(file, max, line);
    return line;
  }

  support::TempDir dir;
  platform::TextFile file;
};

struct LinesCase {
  // Also becomes the last part of the generated test's name, so it must be unique in its table and
  // hold only characters googletest accepts there.
  const char* name;
  std::string bytes;
  std::size_t max;
  std::vector<std::string> lines;
};
// googletest finds this overload by argument type and prints the case's name rather than the raw
// bytes of the struct.
void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// Tabs run to the next multiple of 8: after "ab" one gives 6 blanks, after 8 characters it gives 8
// more. The maximum applies to the expanded text, so "abcdefgh" and a tab cut at 10 keep 2 blanks,
// and 40 tabs (320 columns) stop at 255. Two literals need care when edited: the one with a zero
// byte passes its length, 9, because it would otherwise end at that byte, and the long Ctrl-Z case
// is split because a hex escape would swallow the digits after it.
const std::vector<LinesCase> kLineCases = {
    {"CarriageReturns", "one\rtwo\r", 255, {"one", "two"}},
    {"CrLf", "one\r\ntwo\r\n", 255, {"one", "two"}},
    {"LineFeeds", "one\ntwo\n", 255, {"one", "two"}},
    {"Mixed", "a\r\nb\nc\rd\r\n", 255, {"a", "b", "c", "d"}},
    {"CrThenCrLfIsAnEmptyLine", "a\r\r\nb", 255, {"a", "", "b"}},
    {"LfThenCrIsAnEmptyLine", "a\n\rb", 255, {"a", "", "b"}},
    {"OnlyOneLfAfterCr", "a\r\n\nb", 255, {"a", "", "b"}},
    {"BlankLines", "\r\n\r\n", 255, {"", ""}},
    {"NoFinalLineEnd", "one\r\ntwo", 255, {"one", "two"}},
    {"CtrlZInTheMiddleEndsTheFile", "one\r\ntw\x1Ao\r\nthree\r\n", 255, {"one", "tw"}},
    {"CtrlZAfterALongRun",
     "0123456789abcdefghij\x1A"
     "0123456789\r\n",
     255,
     {"0123456789abcdefghij"}},
    {"CtrlZAtALineStart", "one\r\n\x1Atwo\r\n", 255, {"one"}},
    {"EmptyFile", "", 255, {}},
    {"LongLineLosesItsTail",
     std::string(300, 'a') + "\r\nnext\r\n",
     255,
     {std::string(255, 'a'), "next"}},
    {"MaximumZero", "abc\r\ndef", 0, {"", ""}},
    {"ControlBytesAreKept",
     std::string("a\0b\x1B[2J\x07\x9B", 9) + "\r\n",
     255,
     {std::string("a\0b\x1B[2J\x07\x9B", 9)}},
    {"TabAtTheStart", "\tx", 255, {Blanks(8) + "x"}},
    {"TabMidColumn", "ab\tc", 255, {"ab" + Blanks(6) + "c"}},
    {"TabOnAStop", "12345678\tx", 255, {"12345678" + Blanks(8) + "x"}},
    {"TwoTabs", "\t\tx", 255, {Blanks(16) + "x"}},
    {"TabCutAtTheMaximum", "abcdefgh\tzz", 10, {"abcdefgh  "}},
    {"TabsCountTowardsTheMaximum", std::string(40, '\t') + "x", 255, {Blanks(255)}},
};

class LinesTest : public TextFileTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, ReadsTheLinesThenEmptyLines) {
  const LinesCase& c = GetParam();
  // The `ASSERT` ends the test here if the open fails, so the line checks never run on a closed
  // file.
  ASSERT_EQ(Open("chapter.txt", c.bytes), 0);
  EXPECT_EQ(ReadAll(c.max), c.lines);
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(Next(), "");  // reading at the end: an empty line and no error
  EXPECT_EQ(Next(), "");
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(IoResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LinesTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A CR LF split between two reads of the file must still be one line end,
// wherever the reads fall: put one across every power of two up to 4 MiB.
TEST_F(TextFileTest, LineEndsAcrossReadBoundaries) {
  std::string bytes;
  std::vector<std::string> expected;
  for (std::size_t boundary = 16; boundary <= (std::size_t{1} << 22); boundary *= 2) {
    // After each round `bytes` is one longer than the boundary, so this cannot go below zero. For
    // 16 the length is 15, with CR at 15 and LF at 16, 17 bytes in all; for 32 it is 32 - 1 - 17 =
    // 14, which puts CR at 31.
    const std::size_t length = boundary - 1 - bytes.size();  // CR at boundary - 1, LF at boundary
    const char c = static_cast<char>('a' + expected.size() % 26);
    // Lines longer than the maximum come back cut; that starts at boundary 1024, where the length
    // is 510. The 19 lines each have their own letter, so a lost or doubled line shows in the
    // comparison.
    expected.push_back(std::string(std::min<std::size_t>(length, 255), c));
    bytes += std::string(length, c) + "\r\n";
  }
  ASSERT_EQ(Open("long.txt", bytes + "last"), 0);
  expected.push_back("last");
  EXPECT_EQ(ReadAll(255), expected);
}

TEST_F(TextFileTest, EndlessLineIsCutAndSkipped) {
  ASSERT_EQ(Open("endless.txt", std::string(20 << 20, 'x') + "\nend"), 0);
  EXPECT_EQ(Next(79), std::string(79, 'x'));
  // Cutting the result at 79 must not leave the rest of the line unread: the position is past all
  // 20 MiB of x and the one LF.
  EXPECT_EQ(platform::FilePosition(file), (20u << 20) + 1);
  EXPECT_EQ(Next(), "end");
}

TEST_F(TextFileTest, SkipLineAndBytesFollowTheSameLineEnds) {
  ASSERT_EQ(Open("c.txt", "one\r\ntwo\rthree\nfour"), 0);
  platform::SkipLine(file);
  std::string bytes;
  // Only "tw" is returned, but the whole line "two" and its CR are consumed. If the "o" stayed
  // behind, the next `SkipLine` would take just that, and `Next` would give "three".
  platform::ReadLineBytes(file, 2, bytes);
  EXPECT_EQ(bytes, "tw");
  platform::SkipLine(file);
  EXPECT_EQ(Next(), "four");
  EXPECT_TRUE(AtEof(file));
}

TEST_F(TextFileTest, ReadsIntoAFixedString) {
  ASSERT_EQ(Open("c.txt", "a long title line\r\nnext"), 0);
  // The maximum comes from the string's capacity: "a long title" is exactly 12 characters. The
  // second, shorter line shows that nothing of the first remains.
  platform::FixedString<12> name;
  ReadLine(file, name);
  EXPECT_EQ(name, "a long title");
  ReadLine(file, name);
  EXPECT_EQ(name, "next");
}

// --- opening ---

struct RefusedCase {
  const char* name;
  std::string path;  // relative to the test directory
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedTest : public TextFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, FailsLikeAMissingFile) {
  // Made in lower case only, so the "ADIR" case reaches it through the case-blind lookup and must
  // still be refused.
  std::filesystem::create_directory("adir");
  // A plain blocking open of a FIFO for reading waits until a writer appears, and none ever does
  // here, so the reader has to refuse it without waiting.
  ASSERT_EQ(::mkfifo("afifo", 0600), 0);
  EXPECT_EQ(OpenAs(GetParam().path), platform::kIoFileNotFound);
  EXPECT_FALSE(platform::IsOpen(file));
  EXPECT_EQ(IoResult(), 0);  // the result was taken
  EXPECT_EQ(Next(), "");
  EXPECT_TRUE(AtEof(file));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedTest,
    ::testing::Values(RefusedCase{"Missing", "nothere.txt"}, RefusedCase{"Empty", ""},
                      RefusedCase{"Directory", "adir"}, RefusedCase{"DirectoryOtherCase", "ADIR"},
                      RefusedCase{"Fifo", "afifo"}, RefusedCase{"DeviceZero", "/dev/zero"},
                      RefusedCase{"MissingDirectory", "nodir/x.txt"},
                      RefusedCase{"PastAFile", "chapter/x.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel's log is a "regular" file whose reads wait for messages. Linked
// in as a chapter it is refused when nothing can be read at once; with
// messages waiting it reads them and ends where a read would wait. Either
// way nothing waits: a wait past the watchdog's time ends the test.
TEST_F(TextFileTest, AFileWhoseReadsWouldWaitNeverHangs) {
  if (::geteuid() != 0 || ::access("/proc/kmsg", R_OK) != 0)
    GTEST_SKIP() << "only root reads the kernel's log";
  ASSERT_EQ(::symlink("/proc/kmsg", "kmsg.txt"), 0);
  ::alarm(20);
  const int result = OpenAs("kmsg.txt");
  if (result != 0) {
    EXPECT_EQ(result, platform::kIoFileNotFound);
    EXPECT_FALSE(platform::IsOpen(file));
  } else {
    // The count bounds the loop because new messages can keep arriving while the log is being
    // read.
    for (int lines = 0; !AtEof(file) && lines < 1000000; ++lines) Next();
    EXPECT_TRUE(AtEof(file));
    EXPECT_EQ(Next(), "");
  }
  ::alarm(0);
}

TEST_F(TextFileTest, UnreadableFileIsAccessDenied) {
  // Permission bits do not stop root, so mode 0 would not make the open fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  dir.Write("secret.txt", "x");
  ::chmod("secret.txt", 0);
  EXPECT_EQ(OpenAs("secret.txt"), platform::kIoAccessDenied);
}

struct NameCase {
  const char* name;
  // With the name as content, the first line read tells which of several matching files was
  // opened.
  std::vector<std::string> files;  // created with their own name as content
  std::string asked;
  std::string opened;  // whose content is read
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class DosNameTest : public TextFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DosNameTest, OpensTheMatchingFile) {
  for (const std::string& f : GetParam().files) {
    const auto parent = std::filesystem::path(f).parent_path();
    // A bare file name has an empty parent path, for which there is no directory to create.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    dir.Write(f, f);
  }
  ASSERT_EQ(OpenAs(GetParam().asked), 0);
  EXPECT_EQ(Next(), GetParam().opened);
}

// An exact match beats the others; without one, the lowest name in byte order wins, so "b.TXT"
// opens "B.TXT" because 'B' sorts before 'b'. An inner component must be a directory: the plain
// file "SUB" sorts before "sub" but is passed over. Several cases need a file system that tells
// upper from lower case.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    ::testing::Values(
        NameCase{"AsWritten", {"Chapter1.txt"}, "Chapter1.txt", "Chapter1.txt"},
        NameCase{"OtherCase", {"Chapter1.txt"}, "CHAPTER1.TXT", "Chapter1.txt"},
        NameCase{"Backslash", {"part/one.txt"}, "part\\one.txt", "part/one.txt"},
        NameCase{"BackslashAndCase", {"Part/One.txt"}, "PART\\ONE.TXT", "Part/One.txt"},
        NameCase{"ExactNameWins", {"a.txt", "A.TXT", "A.txt"}, "A.TXT", "A.TXT"},
        NameCase{"FirstOfSeveralInByteOrder", {"b.txt", "B.TXT"}, "b.TXT", "B.TXT"},
        NameCase{"InnerNameMatchesADirectory", {"SUB", "sub/x.txt"}, "Sub\\X.TXT", "sub/x.txt"},
        NameCase{"DotComponents", {"a/b.txt"}, ".\\A\\..\\A\\B.TXT", "a/b.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, AbsoluteNameInOtherCase) {
  dir.Write("Book.txt", "absolute");
  const std::string asked = (dir.path() / "BOOK.TXT").string();
  ASSERT_EQ(OpenAs(asked), 0);
  EXPECT_EQ(Next(), "absolute");
  EXPECT_EQ(platform::ResolveDosName(asked), (dir.path() / "Book.txt").string());
}

TEST_F(TextFileTest, UnmatchedNameKeepsItsSlashes) {
  // Without a match only the backslashes are turned; the letters keep their case.
  EXPECT_EQ(platform::ResolveDosName("NO\\SUCH.TXT"), "NO/SUCH.TXT");
}

TEST_F(TextFileTest, OpenAgainStartsAtTheTop) {
  ASSERT_EQ(Open("c.txt", "one\r\ntwo\r\nthree\r\n"), 0);
  Next();
  Next();
  // No second `AssignFile` is needed: the name stays with the file, and resetting an open file
  // starts it over.
  platform::ResetFile(file);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(Next(), "one");
}

TEST_F(TextFileTest, FailedReopenLeavesTheFileClosed) {
  ASSERT_EQ(Open("c.txt", "one\r\n"), 0);
  std::filesystem::remove("c.txt");
  // The reopen looks the name up again, so the deleted file is not found, and the earlier open
  // does not survive the failure.
  platform::ResetFile(file);
  EXPECT_EQ(IoResult(), platform::kIoFileNotFound);
  EXPECT_FALSE(platform::IsOpen(file));
}

TEST_F(TextFileTest, CloseSetsAResult) {
  ASSERT_EQ(Open("c.txt", "one"), 0);
  platform::CloseFile(file);
  EXPECT_EQ(IoResult(), 0);
  platform::CloseFile(file);
  EXPECT_EQ(IoResult(), platform::kIoFileNotOpen);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, NamingAFileSetsNoResult) {
  platform::AssignFile(file, "anything");
  EXPECT_EQ(IoResult(), 0);
}

// --- positions ---

TEST_F(TextFileTest, SeekBackToARememberedLine) {
  dir.WriteNumberedLines("c.txt", 1000);
  ASSERT_EQ(OpenAs("c.txt"), 0);
  EXPECT_EQ(platform::FilePosition(file), 0u);
  Next();
  EXPECT_EQ(platform::FilePosition(file), 8u);  // "Line 1\r\n"
  for (int i = 2; i <= 600; ++i) Next();
  const std::uint64_t at601 = platform::FilePosition(file);
  for (int i = 601; i <= 900; ++i) Next();
  platform::SeekFile(file, at601);
  EXPECT_EQ(Next(), "Line 601");
  platform::SeekFile(file, 0);
  EXPECT_EQ(Next(), "Line 1");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, SeekPastTheEndGivesEmptyLines) {
  ASSERT_EQ(Open("c.txt", "one\r\n"), 0);
  platform::SeekFile(file, 1u << 30);
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(Next(), "");
  // The largest possible position, where adding any length to it would wrap round to a small
  // number.
  platform::SeekFile(file, ~std::uint64_t{0});
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(Next(), "");
}

// --- files that change under the reader ---

TEST_F(TextFileTest, TruncatedWhileOpen) {
  dir.WriteNumberedLines("c.txt", 100000);
  ASSERT_EQ(OpenAs("c.txt"), 0);
  for (int i = 1; i <= 50000; ++i) Next();
  const std::uint64_t at = platform::FilePosition(file);
  std::filesystem::resize_file("c.txt", 100);
  // This position is now far beyond the 100 bytes left, and must read as the end.
  platform::SeekFile(file, at);
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(Next(), "");
  platform::SeekFile(file, 0);
  EXPECT_EQ(Next(), "Line 1");
  EXPECT_LE(ReadAll(255).size(), 20u);  // only what is left, and no crash
}

TEST_F(TextFileTest, GrownWhileOpen) {
  ASSERT_EQ(Open("c.txt", "one\r\n"), 0);
  EXPECT_EQ(Next(), "one");
  EXPECT_TRUE(AtEof(file));
  // The temporary stream is destroyed at the end of this statement, which writes the bytes out
  // before the next check. The end reported above must not stick once the file has grown.
  std::ofstream("c.txt", std::ios::app) << "two\r\n";
  EXPECT_FALSE(AtEof(file));
  EXPECT_EQ(Next(), "two");
}

TEST_F(TextFileTest, DeletedWhileOpenStaysReadable) {
  ASSERT_EQ(Open("c.txt", "one\r\ntwo\r\n"), 0);
  // On POSIX systems removing a name leaves the data in place until the last open descriptor is
  // closed.
  std::filesystem::remove("c.txt");
  EXPECT_EQ(Next(), "one");
  EXPECT_EQ(Next(), "two");
  EXPECT_TRUE(AtEof(file));
}

// A copy reads the very file the original has open, deleted or replaced by
// another since, from its start, and neither moves the other.
TEST_F(TextFileTest, CopyReadsTheOpenFileOnItsOwn) {
  ASSERT_EQ(Open("c.txt", "one\r\ntwo\r\nthree\r\n"), 0);
  EXPECT_EQ(Next(), "one");
  const std::uint64_t position = platform::FilePosition(file);
  std::filesystem::remove("c.txt");
  dir.Write("c.txt", "another file\r\n");
  platform::TextFile copy;
  platform::OpenCopy(file, copy);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(copy.name, "c.txt");
  std::string line;
  for (const char* want : {"one", "two", "three"}) {
    platform::ReadLine(copy, 255, line);
    EXPECT_EQ(line, want);
  }
  EXPECT_TRUE(AtEof(copy));
  // The copy has read to its end by now, so a position shared between the two would show here.
  EXPECT_EQ(platform::FilePosition(file), position);
  // `TearDown` closes only the fixture's file, so the test closes the copy itself.
  platform::CloseFile(copy);
  EXPECT_EQ(Next(), "two");  // the original reads on where it was
}

TEST_F(TextFileTest, CopyOfAClosedFileIsNotOpen) {
  platform::TextFile copy;
  platform::OpenCopy(file, copy);
  EXPECT_EQ(IoResult(), platform::kIoFileNotOpen);
  EXPECT_FALSE(platform::IsOpen(copy));
}

TEST_F(TextFileTest, ReadingAClosedFileGivesEmptyLines) {
  EXPECT_EQ(Next(), "");
  EXPECT_TRUE(AtEof(file));
  EXPECT_EQ(platform::FilePosition(file), 0u);
  // Reading a closed file still returns normally with an empty line; the error shows only in the
  // I/O result.
  EXPECT_EQ(IoResult(), platform::kIoFileNotOpen);
}

}  // namespace
