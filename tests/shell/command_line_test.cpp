// The command line: what each form of arguments asks for and every refusal
// with its status; going into a book's directory; and a book made from text
// files, shown and read on the fake host.
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using shell::StartAction;
using Args = std::vector<std::string>;

// `args` goes to ReadCommandLine and the fields after it are compared with the request that comes
// back. The label ends up in the test's name, so it has to be unique and made of letters and
// digits.
struct LineCase {
  const char* label;
  Args args;
  StartAction action;
  // Empty when no directory was asked for, which covers both no arguments at all and a list of
  // files.
  std::string directory;
  Args files;
  int status;
  std::string message;  // for a refusal: the whole message
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as LineCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.label;
}

// A working directory holding a book, its bbok.cfg in capitals elsewhere,
// text files, a FIFO and a file named like an option.
class CommandLineFiles : public ::testing::Test {
 protected:
  // The cases name these paths relative to the working directory, which is the temporary one while
  // `dir_` lives.
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "book");
    std::filesystem::create_directories(dir_.path() / "sub");
    // "-h" has to exist as a file: the case that gives it after "--" would otherwise be refused as
    // a missing path. The capitals in "sub" are there to show that the case of the configuration's
    // name does not matter.
    for (const char* name :
         {"book/bbok.cfg", "sub/BBOK.CFG", "bbok.cfg", "one.txt", "two.txt", "-h"})
      dir_.Write(name, "text\r\n");
    ::mkfifo((dir_.path() / "fifo").c_str(), 0600);
  }
  support::TempDir dir_;
};

// The files come from one base and the parameter from the other, so both tables of cases run over
// the same directory with different case types.
class CommandLineTest : public CommandLineFiles, public ::testing::WithParamInterface<LineCase> {};

// One name repeated is enough, since repeated names are neither merged nor refused: 45 of them
// pass and 46 are refused by their count.
Args Many(int count) {
  return Args(static_cast<std::size_t>(count), "one.txt");
}

// These are EXPECTs and not ASSERTs, so one run of a failing case shows all the fields that
// differ.
TEST_P(CommandLineTest, AsksForWhatTheArgumentsSay) {
  const LineCase& c = GetParam();
  const shell::StartRequest r = shell::ReadCommandLine(c.args);
  EXPECT_EQ(r.action, c.action);
  EXPECT_EQ(r.directory, c.directory);
  EXPECT_EQ(r.files, c.files);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.message, c.message);
}

// A lone argument may be a book's directory or its configuration, which stands for the directory
// holding it: "book/bbok.cfg" gives "book" and plain "bbok.cfg" gives ".". Among several arguments
// bbok.cfg is a chapter like the rest, and a directory is refused. Options are judged in the order
// given, ahead of the paths: "one.txt --help" asks for help, while "-x --help" is refused for
// "-x". Control codes in a name come out as "?" in the message, so the escape byte does not reach
// the terminal.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineTest,
    ::testing::Values(
        LineCase{"Nothing", {}, StartAction::Read, "", {}, 0, ""},
        LineCase{"ADirectory", {"book"}, StartAction::Read, "book", {}, 0, ""},
        LineCase{"ItsConfiguration", {"book/bbok.cfg"}, StartAction::Read, "book", {}, 0, ""},
        LineCase{"ConfigurationInCapitals", {"sub/BBOK.CFG"}, StartAction::Read, "sub", {}, 0, ""},
        LineCase{"ConfigurationHere", {"bbok.cfg"}, StartAction::Read, ".", {}, 0, ""},
        LineCase{"OneFile", {"one.txt"}, StartAction::Read, "", {"one.txt"}, 0, ""},
        LineCase{"FilesInTheOrderGiven",
                 {"two.txt", "one.txt", "bbok.cfg"},
                 StartAction::Read,
                 "",
                 {"two.txt", "one.txt", "bbok.cfg"},
                 0,
                 ""},
        LineCase{"FortyFiveFiles", Many(45), StartAction::Read, "", Many(45), 0, ""},
        LineCase{"AFileNamedLikeAnOptionAfterTheEnd",
                 {"--", "-h"},
                 StartAction::Read,
                 "",
                 {"-h"},
                 0,
                 ""},
        LineCase{"ShortHelp", {"-h"}, StartAction::Help, "", {}, 0, ""},
        LineCase{"LongHelpAfterAFile", {"one.txt", "--help"}, StartAction::Help, "", {}, 0, ""},
        LineCase{"ShortVersion", {"-V"}, StartAction::Version, "", {}, 0, ""},
        LineCase{"LongVersion", {"--version"}, StartAction::Version, "", {}, 0, ""},
        LineCase{"UnknownOption",
                 {"--bogus"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "unknown option '--bogus' (folio --help lists the options)"},
        LineCase{"TheFirstOptionCounts",
                 {"-x", "--help"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "unknown option '-x' (folio --help lists the options)"},
        LineCase{"MissingPath",
                 {"gone"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "gone: No such file or directory"},
        LineCase{
            "ADashIsAPath", {"-"}, StartAction::Refuse, "", {}, 2, "-: No such file or directory"},
        LineCase{"MissingAmongFiles",
                 {"one.txt", "gone"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "gone: No such file or directory"},
        LineCase{"DirectoryAmongFiles",
                 {"one.txt", "book"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "book: a directory, given among files (a book's directory goes alone)"},
        LineCase{"AFifo", {"fifo"}, StartAction::Refuse, "", {}, 2, "fifo: not a regular file"},
        LineCase{"FortySixFiles",
                 Many(46),
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "46 files given; a book holds at most 45 chapters"},
        LineCase{"ControlCodesInAName",
                 {"bad\x1b[2Jname"},
                 StartAction::Refuse,
                 "",
                 {},
                 2,
                 "bad?[2Jname: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- --check, --make-book

struct ToolCase {
  const char* label;
  Args args;
  StartAction action;
  // The directory as it was typed, extra slashes included; for a bbok.cfg, the directory that
  // holds it.
  std::string directory;
  // The same directory ending in exactly one slash, so "book//" gives "book/" and "/" stays "/".
  // It is empty for the working directory, whether that was left out or came from a plain
  // "bbok.cfg".
  std::string shownDirectory;
  std::string message;  // for a refusal (status 2)
};
void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << c.label;
}

class ToolLineTest : public CommandLineFiles, public ::testing::WithParamInterface<ToolCase> {};

// ToolCase has no status field: it follows from the action, 2 for a refusal and 0 for the rest.
TEST_P(ToolLineTest, NamesTheBookOrRefusesWithTwo) {
  const ToolCase& c = GetParam();
  const shell::StartRequest r = shell::ReadCommandLine(c.args);
  EXPECT_EQ(r.action, c.action);
  EXPECT_EQ(r.directory, c.directory);
  EXPECT_EQ(r.shownDirectory, c.shownDirectory);
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(r.status, c.action == StartAction::Refuse ? 2 : 0);
  // Holds for refusals too: a path given to these options is not left behind as a chapter.
  EXPECT_TRUE(r.files.empty());
}

// The option may stand before or after its path. With --check, a path that exists but is neither a
// directory nor a bbok.cfg gets the usage message, while a missing one gets the system's own
// words. --make-book needs its directory named, whereas --check without one means the working
// directory. --help wins even when it comes after --check.
INSTANTIATE_TEST_SUITE_P(
    Forms, ToolLineTest,
    ::testing::Values(
        ToolCase{"CheckHere", {"--check"}, StartAction::Check, "", "", ""},
        ToolCase{
            "CheckADirectory", {"--check", "book//"}, StartAction::Check, "book//", "book/", ""},
        ToolCase{"CheckItsConfiguration",
                 {"--check", "sub/BBOK.CFG"},
                 StartAction::Check,
                 "sub",
                 "sub/",
                 ""},
        ToolCase{
            "CheckTheConfigurationHere", {"bbok.cfg", "--check"}, StartAction::Check, ".", "", ""},
        ToolCase{"CheckAFifoNamedAsTheConfiguration",
                 {"--check", "fifo"},
                 StartAction::Refuse,
                 "",
                 "",
                 "fifo: --check takes a book's directory or its bbok.cfg"},
        ToolCase{"CheckAChapter",
                 {"--check", "one.txt"},
                 StartAction::Refuse,
                 "",
                 "",
                 "one.txt: --check takes a book's directory or its bbok.cfg"},
        ToolCase{"CheckNothingThere",
                 {"--check", "gone/bbok.cfg"},
                 StartAction::Refuse,
                 "",
                 "",
                 "gone/bbok.cfg: No such file or directory"},
        ToolCase{"CheckTwoBooks",
                 {"--check", "book", "sub"},
                 StartAction::Refuse,
                 "",
                 "",
                 "--check takes one book: a directory or its bbok.cfg"},
        ToolCase{"MakeABook", {"--make-book", "book"}, StartAction::MakeBook, "book", "book/", ""},
        ToolCase{"MakeTheRoot", {"--make-book", "/"}, StartAction::MakeBook, "/", "/", ""},
        ToolCase{"MakeWithoutADirectory",
                 {"--make-book"},
                 StartAction::Refuse,
                 "",
                 "",
                 "--make-book takes one directory, the book's"},
        ToolCase{"MakeOfAFile",
                 {"--make-book", "one.txt"},
                 StartAction::Refuse,
                 "",
                 "",
                 "one.txt: not a directory"},
        ToolCase{"MakeOfNothing",
                 {"--make-book", "gone"},
                 StartAction::Refuse,
                 "",
                 "",
                 "gone: No such file or directory"},
        ToolCase{"BothAtOnce",
                 {"--check", "--make-book", "book"},
                 StartAction::Refuse,
                 "",
                 "",
                 "--check and --make-book go one at a time"},
        ToolCase{"HelpStillFirst", {"--check", "--help"}, StartAction::Help, "", "", ""},
        ToolCase{"ControlCodesInTheDirectory",
                 {"--make-book", "bad\x1b[2J"},
                 StartAction::Refuse,
                 "",
                 "",
                 "bad?[2J: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- going to the book

class EnterBookTest : public ::testing::Test {
 protected:
  // EnterBook leaves its result in globals such as BookFiles and BookFilesDirectory, which would
  // otherwise carry over into the next test.
  void TearDown() override { shell::ResetShellState(); }
  support::TempDir dir_;
};

// The request is filled in by hand, so these tests do not depend on how ReadCommandLine parses.
TEST_F(EnterBookTest, GoesIntoTheBooksDirectory) {
  std::filesystem::create_directories(dir_.path() / "my book");
  // The capitals must be recognised here as well. If they were not, the directory would count as
  // one without a configuration.
  dir_.Write("my book/BBOK.CFG", "");
  shell::StartRequest r;
  r.directory = "my book";
  std::string message, notice;
  ASSERT_TRUE(shell::EnterBook(r, message, notice)) << message;
  EXPECT_EQ(std::filesystem::current_path(), dir_.path() / "my book");
  // An empty list means that the chapters come from the configuration and not from file names.
  EXPECT_TRUE(shell::BookFiles.empty());
}

TEST_F(EnterBookTest, NamesWhatFailsInADirectoryThatIsNoBook) {
  std::filesystem::create_directories(dir_.path() / "empty");
  std::filesystem::create_directories(dir_.path() / "odd/bbok.cfg");
  std::filesystem::create_directories(dir_.path() / "binary");
  std::filesystem::create_directories(dir_.path() / "broken");
  // The length is given because the data ends in a zero byte, which a string made from the bare
  // literal would lose.
  dir_.Write("binary/image.png", std::string("\x89PNG\0", 5));
  // With a text file beside it, the refusal can come from the bbok.cfg alone; the same goes for
  // "broken" below.
  dir_.Write("odd/chapter.txt", "text\r\n");
  dir_.Write("broken/chapter.txt", "text\r\n");
  // The link exists but its target does not, so opening it reports a missing file although the
  // name is in the directory.
  std::filesystem::create_symlink("gone.cfg", dir_.path() / "broken/bbok.cfg");
  // A bbok.cfg that is there but cannot be read is a broken book, not a
  // directory of files.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", "cannot read empty/bbok.cfg: No such file or directory"},
      {"empty/", "cannot read empty/bbok.cfg: No such file or directory"},
      {"binary", "cannot read binary/bbok.cfg: No such file or directory"},
      {"odd", "cannot read odd/bbok.cfg: not a regular file"},
      {"broken", "cannot read broken/bbok.cfg: No such file or directory"},
  };
  for (const auto& [directory, want] : cases) {
    // The names are relative, so each case has to start from the temporary directory even if the
    // one before it changed the working directory.
    std::filesystem::current_path(dir_.path());
    shell::StartRequest r;
    r.directory = directory;
    // Declared inside the loop so that a message left by the case before cannot satisfy this one.
    std::string message, notice;
    EXPECT_FALSE(shell::EnterBook(r, message, notice)) << directory;
    EXPECT_EQ(message, want);
  }
}

// A directory without bbok.cfg: its text files by name, passing over the
// hidden, the backups, the directories and everything that is no text.
TEST_F(EnterBookTest, ADirectoryWithoutBbokCfgIsABookOfItsTextFiles) {
  std::filesystem::create_directories(dir_.path() / "texts/sub");
  // "c" shows that no extension is needed, and "sub/inside.txt" that directories below are not
  // searched.
  for (const char* name : {"b.txt", "A.TXT", "c", ".hidden", "b.txt~", "sub/inside.txt"})
    dir_.Write(std::string("texts/") + name, "text\r\n");
  // The literal is in two pieces because E is a hexadecimal digit and would be taken into the \x7f
  // escape. The length 6 keeps the two zero bytes at the end.
  dir_.Write("texts/data.bin", std::string("\x7f"
                                           "ELF\0\0",
                                           6));
  ::mkfifo((dir_.path() / "texts/fifo").c_str(), 0600);
  // A link to itself cannot be resolved; looking at it fails, and that must pass it over without
  // ending the whole listing.
  std::filesystem::create_symlink("loop", dir_.path() / "texts/loop");
  shell::StartRequest r;
  r.directory = "texts";
  std::string message, notice;
  ASSERT_TRUE(shell::EnterBook(r, message, notice)) << message;
  EXPECT_EQ(shell::BookFiles, (Args{"A.TXT", "b.txt", "c"}));
  // The directory's name is kept as given, since the working directory has moved into it by now.
  EXPECT_EQ(shell::BookFilesDirectory, "texts");
  EXPECT_EQ(notice, "");
  EXPECT_EQ(std::filesystem::current_path(), dir_.path() / "texts");
}

TEST_F(EnterBookTest, ADirectoryOfMoreThanFortyFiveTextFilesGivesTheFirstByNameAndSaysSo) {
  std::filesystem::create_directories(dir_.path() / "many");
  // Fifty files, 10 to 59. With two digits in each, order by name is order by number, so the first
  // 45 are 10 to 54.
  for (int i = 10; i < 60; ++i) dir_.Write("many/" + std::to_string(i) + ".txt", "text\n");
  shell::StartRequest r;
  r.directory = "many/";
  std::string message, notice;
  ASSERT_TRUE(shell::EnterBook(r, message, notice)) << message;
  // An ASSERT, since front() and back() below are undefined on an empty list.
  ASSERT_EQ(shell::BookFiles.size(), 45u);
  EXPECT_EQ(shell::BookFiles.front(), "10.txt");
  EXPECT_EQ(shell::BookFiles.back(), "54.txt");
  // Leaving files out is a notice and not a failure: EnterBook has returned true and the book can
  // be read.
  EXPECT_EQ(notice, "many/: more than 45 text files; the book holds the first 45 by name");
}

// Neither file exists. EnterBook takes the names as they are, in the order given and unsorted;
// missing files are refused earlier, by ReadCommandLine.
TEST_F(EnterBookTest, FilesBecomeTheBooksChaptersWhereFolioIs) {
  shell::StartRequest r;
  r.files = {"b.txt", "a.txt"};
  std::string message, notice;
  ASSERT_TRUE(shell::EnterBook(r, message, notice));
  EXPECT_EQ(shell::BookFiles, (Args{"b.txt", "a.txt"}));
  EXPECT_EQ(std::filesystem::current_path(), dir_.path());
}

// ---------------------------------------------------------------- a book of files

class FileBookTest : public support::HostTest {
 protected:
  // Keys are scripted at absolute times, 2000 ms apart, the first at 2000. Script them before the
  // program is run, since the run stops when it waits with none left.
  void Key(std::uint8_t key) { host.KeyAt(at_ += 2000, key); }
  // The Down arrow, an extended key with scan code 80: moves the menu's bar one entry down.
  void Down() { host.ExtendedAt(at_ += 2000, 80); }
  support::TempDir dir;

 private:
  // Shared by Key and Down so that mixed calls stay in order. It runs on through a second run in
  // the same test.
  std::uint64_t at_ = 0;
};

// None of the files exists: the menu is built from their names alone, and a file is opened when
// its entry is chosen.
TEST_F(FileBookTest, TitlesSayWhatItIsAndEachFileIsAnEntryInOrder) {
  shell::BookFiles = {"notes/intro.txt", "Ch\xc3\xa9.txt", "two.txt"};
  // No exit code means that the program was still waiting for a key when the script ran out, so
  // the menu is on the screen.
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  const std::string screen = support::ScreenText();
  // The three titles padded to the widest, centred as one block.
  EXPECT_NE(screen.find("                  intro.txt                  "), std::string::npos);
  EXPECT_NE(screen.find("             a book of 3 chapters            "), std::string::npos);
  EXPECT_NE(screen.find("made from the files named on the command line"), std::string::npos);
  // Three files and the QUIT entry added after them. Entries count from 1.
  ASSERT_EQ(shell::BookConfig.entryCount, 4);
  // An entry keeps the path as given, while the title above shows the last part of it.
  EXPECT_EQ(shell::BookConfig.entries[1].str(), "notes/intro.txt");
  EXPECT_EQ(shell::BookConfig.entries[2].str(), "Ch\x82.txt") << "UTF-8 shown in code page 437";
  EXPECT_EQ(shell::BookConfig.entries[3].str(), "two.txt");
  EXPECT_EQ(shell::BookConfig.entries[4].str(), "QUIT");
  // With no configuration to read, the options take their defaults: entries not centred, sound on.
  EXPECT_FALSE(shell::BookConfig.centerEntries);
  EXPECT_EQ(kit::SoundOn, 1);
}

// `folio DIR` of a directory without bbok.cfg, from the command line to
// the first chapter shown.
TEST_F(FileBookTest, ADirectoryOfTextFilesOpensAsABookOfThem) {
  std::filesystem::create_directories(dir.path() / "Notes");
  dir.Write("Notes/b.txt", "The second file.\n");
  dir.Write("Notes/a.txt", "The first file.\n");
  // Third by name, after a.txt and b.txt, so two Downs from the first entry reach it. It is listed
  // because its contents are text, whatever its extension says.
  dir.Write("Notes/tool.exe", "a chapter too\n");
  const shell::StartRequest r = shell::ReadCommandLine({"Notes"});
  std::string message, notice;
  ASSERT_TRUE(shell::EnterBook(r, message, notice)) << message;
  Down();
  Down();
  Key(13);
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  EXPECT_EQ(support::RowText(1).substr(0, 13), "a chapter too");
  EXPECT_TRUE(host.runs.empty()) << "every file is a chapter";
  // The widest title, the third, has 41 characters. "Notes" leaves 36 blanks, 18 on either side.
  EXPECT_EQ(shell::BookConfig.titles[1].str(),
            std::string(18, ' ') + "Notes" + std::string(18, ' '));
  // 41 less 20 leaves 21 blanks; the odd one goes to the right, giving 10 and 11.
  EXPECT_EQ(shell::BookConfig.titles[2].str(),
            std::string(10, ' ') + "a book of 3 chapters" + std::string(11, ' '));
  EXPECT_EQ(shell::BookConfig.titles[3].str(), "made from the text files of its directory");
  ASSERT_EQ(shell::BookConfig.entryCount, 4);
  EXPECT_EQ(shell::BookConfig.entries[1].str(), "a.txt");
  EXPECT_EQ(shell::BookConfig.entries[2].str(), "b.txt");
  EXPECT_EQ(shell::BookConfig.entries[3].str(), "tool.exe");
}

TEST_F(FileBookTest, OneFileMakesABookOfOneChapter) {
  shell::BookFiles = {"/usr/share/doc/notes.txt"};
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  EXPECT_EQ(shell::BookConfig.titles[1].str(),
            std::string(18, ' ') + "notes.txt" + std::string(18, ' '));
  // One chapter takes the singular. The third title is the 45 characters for files from the
  // command line, so 19 leave 26 blanks, 13 on either side.
  EXPECT_EQ(shell::BookConfig.titles[2].str(),
            std::string(13, ' ') + "a book of 1 chapter" + std::string(13, ' '));
}

TEST_F(FileBookTest, EveryFileOpensAsAChapterWhateverItsName) {
  dir.Write("tool.exe", "not a program\r\nbut a chapter\r\n");
  shell::BookFiles = {"first.txt", "tool.exe"};
  Down();
  Key(13);
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  // `runs` would hold a program started from the menu. In a book of files an .exe is opened for
  // reading instead.
  EXPECT_TRUE(host.runs.empty());
  EXPECT_EQ(support::RowText(1).substr(0, 13), "not a program");
  EXPECT_EQ(support::RowText(2).substr(0, 13), "but a chapter");
}

TEST_F(FileBookTest, AFileThatHasGoneIsReportedByTheNameGiven) {
  shell::BookFiles = {"gone/away.txt"};
  Key(13);
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  // The box gives the whole path, so that files of the same name in different directories can be
  // told apart.
  EXPECT_NE(support::ScreenText().find("CANNOT READ FILE: gone/away.txt"), std::string::npos);

  // The first run stopped with the box still open. Starting afresh, with the list set again, lets
  // the second run go on past it.
  support::ResetProgramState();
  shell::BookFiles = {"gone/away.txt"};
  Key(13);
  Key('x');  // closes the box
  Key(27);   // leaves the menu
  EXPECT_EQ(support::RunProgramEntry(), 0) << "the menu came back and ended normally";
}

}  // namespace
