// --make-book: the bbok.cfg written for a directory's text files, which the
// check then finds fine; the entries taken from the files' first lines and
// cut to the width their columns show; the refusals, which leave the
// directory as it was; and directories of 10^5 files, FIFOs, link loops and
// names with control characters.
#include "shell/make_book.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "shell/book_check.h"
#include "shell/book_tools.h"
#include "shell/command_line.h"
#include "support/program.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Binary mode keeps each CR LF as two bytes, so a comparison with CrLf() sees the line ends as
// they are on disk. A file that cannot be opened reads as an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a directory, sorted.
Lines Listing(const fs::path& dir) {
  Lines names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the tool inside the test process from the same arguments a user would type. A relative path
// such as "My Book" therefore depends on the process's current directory, which is why tests set
// it with fs::current_path.
shell::ToolOutcome RunTool(const Lines& args) {
  return shell::RunBookTool(shell::ReadCommandLine(args));
}

// The last line gets its CR LF too, and an empty string becomes a bare CR LF, which is how unused
// lines of bbok.cfg are compared.
std::string CrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The book directory has a space in its name and sits one level below the temporary directory, so
// the tool can be given it as a relative path from its parent. gtest builds a new fixture, and so
// a new directory, for each test.
class MakeBookTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir.path() / "My Book"); }
  fs::path Book() const { return dir.path() / "My Book"; }
  void Write(const std::string& name, const std::string& text) const {
    dir.Write("My Book/" + name, text);
  }
  support::TempDir dir;
};

TEST_F(MakeBookTest, WritesABookOfTheTextFilesThatTheCheckFindsFine) {
  // Written before a.txt, so the expected order a, b, c has to come from sorting by name and not
  // from the order of creation.
  Write("b.txt", "\n\n  Second\tchapter  \n");
  // The literal is split after \xBF because a hex escape takes in as many hex digits as follow:
  // the F of "First" would otherwise become part of it.
  Write("a.txt",
        "\xEF\xBB\xBF"
        "First chapter\r\nand its text\r\n");
  Write("c.txt", "");
  Write("chapter-one-long.txt", "Long\n");
  // The hidden file, the name ending in ~ and the subdirectory are passed over without a message;
  // bin.dat, by contrast, is reported as not text.
  Write(".hidden", "text\n");
  Write("notes~", "text\n");
  // The length of 3 keeps the NUL byte in the string; built from the bare literal it would stop
  // after "x".
  Write("bin.dat", std::string("x\0y", 3));
  fs::create_directory(Book() / "sub");
  const shell::ToolOutcome made = RunTool({"--make-book", "My Book"});
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.out, "wrote My Book/bbok.cfg: a book of 4 chapters\n");
  EXPECT_EQ(made.err,
            "folio: left out as not text (1): My Book/bin.dat\n"
            "folio: My Book/bbok.cfg: 1 file name is longer than 12 characters: folio opens them "
            "whole, a reader of DOS names does not find them\n");
  // Five heading lines come first, then one entry per chapter. c.txt is empty, so its own name
  // stands in as its entry.
  Lines lines = {"My Book",       "a book of 4 chapters", "",      "sound on", "not centred",
                 "First chapter", "Second chapter",       "c.txt", "Long"};
  lines.resize(50);
  for (const char* name : {"a.txt", "b.txt", "c.txt", "chapter-one-long.txt"})
    lines.push_back(name);
  EXPECT_EQ(FileText(Book() / "bbok.cfg"), CrLf(lines));
  EXPECT_EQ(Listing(Book()), (Lines{".hidden", "a.txt", "b.txt", "bbok.cfg", "bin.dat", "c.txt",
                                    "chapter-one-long.txt", "notes~", "sub"}));

  fs::current_path(dir.path());
  const shell::ToolOutcome check = RunTool({"--check", "My Book"});
  EXPECT_EQ(check.out,
            "My Book/bbok.cfg:54: note: chapter-one-long.txt: longer than 12 characters; the "
            "whole name opens (a reader of DOS names looks for \"chapter-one-\")\n"
            "My Book/bbok.cfg: the book is fine (4 entries)\n");
  EXPECT_EQ(check.status, 0);
}

// ---------------------------------------------------------------- entries

struct EntryCase {
  // Becomes part of the test's name, so it must be unique and hold nothing but letters, digits and
  // underscores, as gtest demands.
  const char* label;
  std::string block;
  // The most characters the entry may have; bytes are counted where the text is not UTF-8.
  std::size_t width;
  std::string entry;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of EntryCase;
// without it a failure would show the struct as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.label;
}

class EntryOfFileTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryOfFileTest, IsTheFirstLineWithTextCutToTheWidthThatShows) {
  const EntryCase& c = GetParam();
  // The name is the same in every case, so an expected "notes.txt" or "notes" means that the block
  // gave no text and the name was used.
  EXPECT_EQ(shell::EntryOfFile({"notes.txt", c.block}, c.width), c.entry);
}

// Needed because std::string's fill constructor repeats a single char, and a UTF-8 character here
// is two or three bytes.
std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Runs of blanks and control characters shrink to one blank and the ends are trimmed: in
// ControlsAsBlanks the escape turns into a blank and the final bell vanishes. Overstriking keeps
// the last character struck, so "N\bN" gives N and "_\bl" gives l. Cutting counts characters in
// UTF-8: 36 two-byte characters stay whole as 72 bytes, and a wide character counts as one. Bytes
// that are not UTF-8 count singly. Ctrl-Z ends the text, so what follows it is not seen.
INSTANTIATE_TEST_SUITE_P(
    Blocks, EntryOfFileTest,
    ::testing::Values(
        EntryCase{"FirstLineWithText", "\r\n \t \r\n  Hello \t world  \r\nnext\r\n", 76,
                  "Hello world"},
        EntryCase{"AfterAByteOrderMark", "\xEF\xBB\xBFTitle\n", 76, "Title"},
        EntryCase{"ControlsAsBlanks", "a\x1b[2Jb\x07\n", 76, "a [2Jb"},
        EntryCase{"OverstruckAsPrinted", "N\bNA\bAM\bME\bE  _\bl_\bs\n", 76, "NAME ls"},
        EntryCase{"PlainCutToThreeColumns", std::string(30, 'x') + "\n", 23, std::string(23, 'x')},
        EntryCase{"UTF8CutByCharacters", Repeated("\xC3\xA9", 40) + "\n", 36,
                  Repeated("\xC3\xA9", 36)},
        EntryCase{"WideCharactersCountAsTheMenuCountsThem", Repeated("\xE6\x97\xA5", 30), 23,
                  Repeated("\xE6\x97\xA5", 23)},
        EntryCase{"CodePageCutByBytes", std::string(40, '\x82') + "\n", 36,
                  std::string(36, '\x82')},
        EntryCase{"EmptyFileGivesItsName", "", 76, "notes.txt"},
        EntryCase{"BlankLinesGiveItsName", "\r\n   \r\n\t\r\n", 76, "notes.txt"},
        EntryCase{"TextAfterCtrlZIsNone", "\x1aHidden\r\n", 76, "notes.txt"},
        EntryCase{"NameCutToo", "", 5, "notes"}),
    [](const auto& info) { return std::string(info.param.label); });

struct WidthCase {
  std::size_t files;
  std::size_t width;
};

TEST(BookConfigTextTest, EntriesAreCutToTheWidthOfTheirColumns) {
  // The counts sit on both sides of each change of layout: up to 13 files leave 76 characters, 14
  // to 25 leave 36, and 26 to 45 leave 23. The first lines are 80 long, more than any width, so
  // the length of the entry shows the width used.
  for (const WidthCase c : {WidthCase{13, 76}, WidthCase{14, 36}, WidthCase{25, 36},
                            WidthCase{26, 23}, WidthCase{45, 23}}) {
    std::vector<shell::FoundTextFile> files;
    for (std::size_t i = 0; i < c.files; ++i)
      files.push_back({"f" + std::to_string(i), std::string(80, 'w')});
    const std::string text = shell::BookConfigText("dir", files);
    // "not centred" is the fifth line; 13 is its 11 characters plus CR LF, so the rest starts at
    // the first entry.
    const std::string sixth = text.substr(text.find("not centred\r\n") + 13);
    EXPECT_EQ(sixth.substr(0, sixth.find('\r')), std::string(c.width, 'w')) << c.files;
  }
}

TEST(BookConfigTextTest, TitleIsTheDirectorysNameCleanedAndCut) {
  const std::string text = shell::BookConfigText(
      "a\x1b"
      "b  " +
          std::string(90, 'c'),
      {{"f", ""}});
  // The escape becomes a blank and the two blanks become one, giving "a b " with 4 characters; 72
  // of the 90 c's then fill the title up to 76.
  EXPECT_EQ(text.substr(0, text.find('\r')), "a b " + std::string(72, 'c'));
}

// ---------------------------------------------------------------- refusals

TEST_F(MakeBookTest, LeavesABbokCfgThatIsThereAsItIs) {
  Write("one.txt", "One\n");
  // The first pass shows that the name is matched without regard to case, and that the message
  // gives it as it is spelt on disk.
  for (const char* existing : {"BBOK.CFG", "bbok.cfg"}) {
    if (std::string(existing) == "BBOK.CFG") {
      Write(existing, "mine\r\n");
    } else {
      // Taken away so that the second pass can be refused on account of the link alone.
      fs::remove(Book() / "BBOK.CFG");
      fs::create_symlink("nowhere", Book() / existing);  // a link to nothing is there too
    }
    fs::current_path(dir.path());
    const Lines before = Listing(Book());
    const shell::ToolOutcome made = RunTool({"--make-book", "My Book"});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "folio: My Book/" + std::string(existing) +
                            ": already there; --make-book leaves it as it is\n");
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(Listing(Book()), before);
  }
  // read_symlink looks at the link itself, so this shows it was not replaced by a file. Had the
  // tool written through it, a file "nowhere" would have turned up in the listing compared above.
  EXPECT_EQ(fs::read_symlink(Book() / "bbok.cfg"), "nowhere");
}

TEST_F(MakeBookTest, WritesNothingWhereThereIsNoText) {
  // The length of 10 keeps the two NUL bytes at the end.
  Write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  fs::create_directory(Book() / "sub");
  dir.Write("My Book/sub/inside.txt", "text\n");
  // The slash at the end is dropped from the messages, which say "My Book/image.png" and "My
  // Book:". The text file in sub does not count, as subdirectories are not searched.
  const shell::ToolOutcome made = RunTool({"--make-book", "My Book/"});
  EXPECT_EQ(made.status, 1);
  EXPECT_EQ(made.err,
            "folio: left out as not text (1): My Book/image.png\n"
            "folio: My Book: no text file to make a book of\n");
  EXPECT_EQ(Listing(Book()), (Lines{"image.png", "sub"}));
}

TEST_F(MakeBookTest, NamesTheFirstFortyFiveByName) {
  // Starting from 101 gives all the numbers three digits, so order by name is order by number:
  // c101 to c145 are the 45 kept, c146 and c147 are left over.
  for (int i = 1; i <= 47; ++i) Write("c" + std::to_string(100 + i) + ".txt", "Chapter\n");
  const shell::ToolOutcome made = RunTool({"--make-book", "My Book"});
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.err,
            "folio: My Book/bbok.cfg: more than 45 text files; it names the first 45 by name\n");
  const std::string text = FileText(Book() / "bbok.cfg");
  EXPECT_NE(text.find("\r\nc145.txt\r\n"), std::string::npos);
  EXPECT_EQ(text.find("c146.txt"), std::string::npos);
  // With an empty directory name the message has the bare file name, without "My Book/" before it.
  EXPECT_EQ(shell::CheckBook("").lines, Lines{"bbok.cfg: the book is fine (45 entries)"});
}

// ---------------------------------------------------------------- hostile directories

// A directory of 10^5 files that hold no text, then the odd ones: a FIFO
// and a socket with control characters in their names, a link loop, a link
// to nothing, a name with a line end, a name longer than 12 whose first 12
// name another file, a program; and the two text files that make the book.
class HostileDirectoryTest : public MakeBookTest {
 protected:
  void SetUp() override {
    MakeBookTest::SetUp();
    // Short relative names are used from here on; bind in particular needs one, since sun_path is
    // a small fixed array that a long temporary path might not fit.
    fs::current_path(Book());
    char name[16];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(name, sizeof name, "n%06d", i);
      const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      // The single NUL byte is what makes the file not text. An empty file would count as a
      // chapter under its own name, as c.txt does in the first test.
      ASSERT_EQ(::write(fd, "\0", 1), 1);
      ::close(fd);
    }
    // Nothing ever opens the other end, so a tool that opened this FIFO for reading in the
    // ordinary blocking way would hang the test.
    ASSERT_EQ(::mkfifo("fifo\x1b]0;x\x07", 0600), 0);
    // Binding is what creates the name in the directory; the descriptor is kept in the fixture for
    // TearDown to close.
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "sock\x1b[2J");
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The link points to its own name, so following it fails with ELOOP.
    fs::create_symlink("loop", "loop");
    fs::create_symlink("nowhere", "link");
    dir.Write("My Book/two\nlines.txt", "text\n");
    // "overlapping-" is exactly 12 characters, so a reader that cuts names to 12 would open the
    // next file in place of this one. The long name is left out and the short one stays as a
    // chapter, the third beside the two zz files.
    dir.Write("My Book/overlapping-name.txt", "text\n");
    dir.Write("My Book/overlapping-", "text\n");
    dir.Write("My Book/run.bat", "echo\r\n");
    dir.Write("My Book/zz-one.txt", "The first chapter\n");
    dir.Write("My Book/zz-two.txt", "The second chapter\n");
    fs::current_path(dir.path());
  }
  void TearDown() override { ::close(socket_); }
  // Stays -1 if SetUp stops at a failed assertion before the socket is made; close then merely
  // returns an error.
  int socket_ = -1;
};

TEST_F(HostileDirectoryTest, MakesItsBookAndChecksItWithALineForEachOddFile) {
  const shell::ToolOutcome made = RunTool({"--make-book", "My Book"});
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.out, "wrote My Book/bbok.cfg: a book of 3 chapters\n");
  // Control characters are printed as visible escapes, so no name can act on the terminal or break
  // a line. Files with a reason of their own get a line apiece, in order of name; those that are
  // not text share one line with three names and a count: 3 + 99997 = 100000.
  EXPECT_EQ(made.err,
            "folio: My Book/fifo\\x1b]0;x\\x07: left out: a FIFO, not a regular file\n"
            "folio: My Book/link: left out: a symbolic link to nothing\n"
            "folio: My Book/loop: left out: a symbolic link that leads round in a loop\n"
            "folio: My Book/overlapping-name.txt: left out: longer than 12 characters, and its "
            "first 12 name another file\n"
            "folio: My Book/run.bat: left out: an entry of that name would run as a program\n"
            "folio: My Book/sock\\x1b[2J: left out: a socket, not a regular file\n"
            "folio: My Book/two\\nlines.txt: left out: a line end or Ctrl-Z in its name, which a "
            "line of bbok.cfg cannot hold\n"
            "folio: left out as not text (100000): My Book/n000000, My Book/n000001, My "
            "Book/n000002 and 99997 more\n");
  const std::string text = FileText(Book() / "bbok.cfg");
  EXPECT_NE(text.find("\r\noverlapping-\r\nzz-one.txt\r\nzz-two.txt\r\n"), std::string::npos);
  const Lines listing = Listing(Book());
  // The 11 are the ten odd and text files made in SetUp after the loop, plus bbok.cfg.
  EXPECT_EQ(listing.size(), 100000u + 11u) << "nothing written but bbok.cfg";
  EXPECT_TRUE(std::binary_search(listing.begin(), listing.end(), "bbok.cfg"));

  fs::current_path(dir.path());
  const shell::ToolOutcome check = RunTool({"--check", "My Book"});
  EXPECT_EQ(check.out, "My Book/bbok.cfg: the book is fine (3 entries)\n");
  EXPECT_EQ(check.status, 0);
}

}  // namespace
