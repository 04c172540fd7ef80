// --check: one table of books, each broken in one way (and a clean one),
// with the exact lines the check prints and whether the book is fine; then
// the command-line road to it, in the book's directory, with its status.
#include "shell/book_check.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/book_tools.h"
#include "shell/command_line.h"
#include "support/program.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// A bbok.cfg: three titles, the options, the entry slots (the rest of the 45
// empty) and the file names from line 51 on, each line ended by CR LF.
std::string Config(const Lines& entries, const Lines& names, const std::string& sound = "",
                   const std::string& center = "", const Lines& titles = {"Title", "", ""}) {
  std::string text;
  for (const std::string& t : titles) text += t + "\r\n";
  text += sound + "\r\n" + center + "\r\n";
  for (std::size_t i = 0; i < 45; ++i) text += (i < entries.size() ? entries[i] : "") + "\r\n";
  // The names are not padded: with fewer names than entries the file simply ends early, which is
  // what FileNameLineMissingAtTheEnd needs.
  for (const std::string& n : names) text += n + "\r\n";
  return text;
}

// The environment variables the check reads, put back after each test.
constexpr const char* kEnvironment[] = {"PATH", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// The book in a directory of its own, with an empty bin/ as the whole PATH
// and no display, unless a case says otherwise.
class BookCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kEnvironment) {
      const char* value = std::getenv(name);
      // The value is copied before unsetenv, since the pointer from getenv need not outlive a
      // change to the environment. An unset variable is kept as nullopt, apart from one that is
      // set but empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    fs::create_directory(dir.path() / "bin");
    // The path is absolute, so programs are still found after a check has moved into the book's
    // directory.
    setenv("PATH", (dir.path() / "bin").c_str(), 1);
  }
  // Variables that were unset before are unset again, including a DISPLAY that a case has set.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 public:
  // The helpers below write to bare names, so they rely on this being the current directory while
  // a test runs.
  support::TempDir dir;

 private:
  // The names point into kEnvironment, whose literals last for the whole program; only the values
  // need copies.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// check looks at the file.
void Text(const char* name) {
  std::ofstream(name) << "a chapter\r\n";
}
// The bytes settle what kind of program the file is and the mode whether it can be executed. The
// mode is set by chmod after the file is written, so the umask does not alter it.
void Program(const char* name, const std::string& bytes, mode_t mode) {
  std::ofstream(name) << bytes;
  ::chmod(name, mode);
}
// A DOSBox along PATH (never run by the check) and a display for it.
void DosBoxAndDisplay() {
  // bin/ is the whole PATH, so this is the only dosbox that can be found. Leaving out this line or
  // the next gives the two failures that the table tests one by one.
  Program("bin/dosbox", "#!/bin/sh\n", 0755);
  setenv("DISPLAY", ":0", 1);
}
// The length is given because the second byte is NUL; built from the pointer alone, the string
// would end after one byte. It has no MZ at its start, and the table still expects a .com file
// with these bytes to count as a DOS program.
const std::string kDosCom("\xb8\x00\x4c\xcd\x21", 5);

// One row of the table. The configuration's text is built with the table, but make runs only
// inside the test, when the temporary directory and the cleared environment are in place.
struct CheckCase {
  // Used as the test's name, so it must be unique and hold only letters and digits.
  const char* label;
  std::function<void()> make;         // the files beside bbok.cfg; may change the environment
  std::optional<std::string> config;  // none: no bbok.cfg
  Lines lines;
  bool fine;
  bool needsNonRoot = false;  // checked without root, which reads any file
};
// Without this GoogleTest would print a failing row as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.label;
}

// Each row gets a fresh fixture, so neither files nor environment carry over from one case to the
// next.
class BookCheckTableTest : public BookCheckTest, public ::testing::WithParamInterface<CheckCase> {};

// The check in a child process that has given up root, so that a file
// without read permission is one to it: the lines, then "fine" or not.
shell::BookCheck CheckAsNobody(const fs::path& dir) {
  // Replaces the directory's whole mode, so that a user who does not own it can list and enter it.
  // Otherwise the check would fail at the directory and not at the unreadable file.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // The child has its own copy of memory, so its result can come back only as text through the
  // pipe.
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // The order matters: once the user is no longer root, the process may not change its groups.
    // If any step fails the child exits with 2, so the check is never run as root by mistake.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    const shell::BookCheck check = shell::CheckBook("");
    // The verdict goes on the first line and the check's lines follow, one each; the parent reads
    // them back in that order.
    std::string text = check.fine ? "fine\n" : "not fine\n";
    for (const std::string& line : check.lines) text += line + "\n";
    // A short write counts as a failure, so a cut result is not compared as if it were whole.
    const bool written =
        ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // _exit and not exit: the child must not run the exit handlers or flush the output buffers it
    // inherited, and it must not return into the test runner.
    _exit(written ? 0 : 3);
  }
  ::close(pipeFds[1]);
  // The parent has to close its own writing end before it reads, or the read would never see the
  // end of the pipe.
  std::string text;
  char buffer[4096];
  // Reads to the end before waiting for the child: a child with more to write than the pipe holds
  // would block, and waiting first would then hang both.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Catches a child that was killed or that left with 2 or 3. The function goes on after a failure
  // here and returns what was read.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  shell::BookCheck check;
  std::istringstream lines(text);
  std::string line;
  // If the child sent nothing the line stays empty, so the check comes back as not fine and
  // without lines.
  std::getline(lines, line);
  check.fine = line == "fine";
  while (std::getline(lines, line)) check.lines.push_back(line);
  return check;
}

// Compares the whole list, so an extra line, a missing one or another order fails just as a wrong
// text does.
TEST_P(BookCheckTableTest, PrintsEveryProblemOnALineOfItsOwn) {
  const CheckCase& c = GetParam();
  // Runs before the configuration is written, and a row without one can therefore put something
  // else under that name, as ConfigurationIsAFifo does.
  c.make();
  if (c.config) dir.Write("bbok.cfg", *c.config);
  // Run by an ordinary user, the check can stay in this process, where the permissions already
  // apply.
  const bool asNobody = c.needsNonRoot && ::geteuid() == 0;
  const shell::BookCheck check = asNobody ? CheckAsNobody(dir.path()) : shell::CheckBook("");
  EXPECT_EQ(check.lines, c.lines);
  EXPECT_EQ(check.fine, c.fine);
}

// Stands in for an empty make: calling a std::function that holds nothing would throw.
void Nothing() {}

// 76 characters in 152 bytes, exactly the widest title that shows in full. The Clean case uses it,
// so a check that counted bytes would report it. It must stay above the table, which copies it
// while being initialized.
const std::string k76Wide = [] {
  std::string s;
  for (int i = 0; i < 76; ++i) s += "\xC3\xA9";  // é, one column each
  return s;
}();

// Counts from 1, as the entries do: Numbered(14, "e") gives e1 to e14.
Lines Numbered(int count, const std::string& stem) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

const CheckCase kCases[] = {
    {"Clean",
     [] {
       // The second file differs in case from the name in the configuration, two.txt, and the book
       // is still fine.
       Text("one.txt");
       Text("Two.TXT");
     },
     Config({"One", "Two"}, {"one.txt", "two.txt"}, "no sound", "center", {"T", k76Wide, ""}),
     {"bbok.cfg: the book is fine (2 entries)"},
     true},
    {"NoConfiguration",
     Nothing,
     std::nullopt,
     {"bbok.cfg: missing; folio --make-book . writes one"},
     false},
    {"ConfigurationIsAFifo",
     [] { ::mkfifo("bbok.cfg", 0600); },
     std::nullopt,
     {"bbok.cfg: a FIFO, not a regular file"},
     false},
    {"FileNameLineMissingAtTheEnd",
     [] { Text("one.txt"); },
     Config({"One", "Two"}, {"one.txt"}),
     {"bbok.cfg:7: entry 2, \"Two\", has no file name: the file ends before line 52"},
     false},
    {"FileNameLineEmpty",
     [] {
       Text("one.txt");
       Text("three.txt");
     },
     Config({"One", "Two", "Three"}, {"one.txt", "", "three.txt"}),
     {"bbok.cfg:7: entry 2, \"Two\", has no file name: line 52 is empty"},
     false},
    {"LongNameOpensWhole",
     [] { Text("chapter-one-long.txt"); },
     Config({"One"}, {"chapter-one-long.txt"}),
     {"bbok.cfg:51: note: chapter-one-long.txt: longer than 12 characters; the whole name opens "
      "(a reader of DOS names looks for \"chapter-one-\")",
      "bbok.cfg: the book is fine (1 entry)"},
     true},
    {"LongNameWhoseCutNamesAnotherFile",
     [] {
       // Both the whole name and its first 12 characters exist as files. The shorter one wins, so
       // the book would open the wrong chapter, and that is a problem and not just a note.
       Text("chapter-one-long.txt");
       Text("chapter-one-");
     },
     Config({"One"}, {"chapter-one-long.txt"}),
     {"bbok.cfg:51: chapter-one-long.txt: longer than 12 characters; its first 12, "
      "\"chapter-one-\", name another file, which opens instead"},
     false},
    {"LongNameOfNoFile",
     Nothing,
     Config({"One"}, {"chapter-one-long.txt"}),
     {"bbok.cfg:51: chapter-one-long.txt: longer than 12 characters, and neither it nor its "
      "first 12 (\"chapter-one-\") name a file"},
     false},
    {"BlanksAfterAShortName",
     [] { Text("one.txt"); },
     Config({"One"}, {"one.txt      "}),
     {"bbok.cfg:51: note: one.txt: blanks after it make the line longer than 12 characters; the "
      "whole name opens (a reader of DOS names looks for \"one.txt     \")",
      "bbok.cfg: the book is fine (1 entry)"},
     true},
    {"MissingFile",
     Nothing,
     Config({"One"}, {"gone.txt"}),
     {"bbok.cfg:51: gone.txt: missing"},
     false},
    {"ADirectory",
     [] { fs::create_directory("folder"); },
     Config({"One"}, {"folder"}),
     {"bbok.cfg:51: folder: a directory, not a file"},
     false},
    {"AFifo",
     [] { ::mkfifo("fifo", 0600); },
     Config({"One"}, {"fifo"}),
     {"bbok.cfg:51: fifo: a FIFO, not a regular file"},
     false},
    {"ALinkToNothing",
     [] { fs::create_symlink("nowhere", "link"); },
     Config({"One"}, {"link"}),
     {"bbok.cfg:51: link: missing: a symbolic link to nothing"},
     false},
    {"ALinkLoop",
     [] { fs::create_symlink("loop", "loop"); },
     Config({"One"}, {"loop"}),
     {"bbok.cfg:51: loop: a symbolic link that leads round in a loop"},
     false},
    {"AnUnreadableFile",
     [] {
       // Mode 0 shuts out the owner as well but not root, hence the last field of this row.
       Text("secret.txt");
       ::chmod("secret.txt", 0);
     },
     Config({"One"}, {"secret.txt"}),
     {"bbok.cfg:51: secret.txt: cannot be read: Permission denied"},
     false,
     true},
    {"ControlCharactersInAName",
     Nothing,
     Config({"One"}, {"bad\x1b[2J\x9b.txt"}),
     {"bbok.cfg:51: bad\\x1b[2J\\x9b.txt: missing"},
     false},
    {"ANulInAName",
     [] { Text("c.txt"); },
     Config({"One"}, {std::string("c.txt\0x", 7)}),
     {"bbok.cfg:51: c.txt\\x00x: a name with a NUL byte names no file"},
     false},
    {"ProgramNotExecutable",
     [] { Program("tool.exe", "#!/bin/sh\n", 0644); },
     Config({"Tool"}, {"tool.exe"}),
     {"bbok.cfg:51: tool.exe: not executable (chmod +x makes it so)"},
     false},
    {"ProgramOfNoKind",
     [] { Program("odd.exe", "plain text\n", 0755); },
     Config({"Odd"}, {"odd.exe"}),
     {"bbok.cfg:51: odd.exe: neither a Linux program (ELF or #!) nor a DOS one (MZ)"},
     false},
    {"ProgramMissing",
     Nothing,
     Config({"Gone"}, {"gone.exe"}),
     {"bbok.cfg:51: gone.exe: missing, in the book's directory and along PATH"},
     false},
    {"LinuxProgramAlongPath",
     [] { Program("bin/tool.exe", "#!/bin/sh\n", 0755); },
     Config({"Tool"}, {"tool.exe"}),
     {"bbok.cfg: the book is fine (1 entry)"},
     true},
    {"DosProgramWithoutDosBox",
     [] { Program("game.com", kDosCom, 0644); },
     Config({"Game"}, {"game.com"}),
     {"bbok.cfg:51: game.com: a DOS program for DOSBox, and no dosbox is found along PATH"},
     false},
    {"DosProgramWithoutADisplay",
     [] {
       // The file needs no execute permission, as DOSBox is what runs it. It is found although the
       // configuration has it in capitals, and the message keeps the configuration's spelling.
       Program("game.com", kDosCom, 0644);
       Program("bin/dosbox", "#!/bin/sh\n", 0755);
     },
     Config({"Game"}, {"GAME.COM"}),
     {"bbok.cfg:51: GAME.COM: a DOS program for DOSBox, which has no display (DISPLAY, "
      "WAYLAND_DISPLAY and SDL_VIDEODRIVER are not set)"},
     false},
    {"DosProgramWithoutADosName",
     [] {
       // DOSBox and a display are both there, so the plus sign in the name is the only thing left
       // to report.
       Program("a+b.com", kDosCom, 0644);
       DosBoxAndDisplay();
     },
     Config({"Game"}, {"a+b.com"}),
     {"bbok.cfg:51: a+b.com: a DOS program whose name is no DOS name (8 characters, a dot and "
      "3), which DOSBox cannot start"},
     false},
    {"DosProgramThatRuns",
     [] {
       // The counterpart of the three failures above: a DOS name, a dosbox along PATH and a
       // display.
       Program("game.com", kDosCom, 0644);
       DosBoxAndDisplay();
     },
     Config({"Game"}, {"game.com"}),
     {"bbok.cfg: the book is fine (1 entry)"},
     true},
    {"BatchFileWithoutCommandComOrDosBox",
     [] { Text("run.bat"); },
     Config({"Run"}, {"run.bat"}),
     {"bbok.cfg:51: run.bat: a batch file for DOSBox, and no dosbox is found along PATH"},
     false},
    {"BatchFileThroughCommandCom",
     [] {
       // With command.com along PATH the batch file needs neither DOSBox nor a display; none is
       // set up here.
       Text("run.bat");
       Program("bin/command.com", "#!/bin/sh\n", 0755);
     },
     Config({"Run"}, {"run.bat"}),
     {"bbok.cfg: the book is fine (1 entry)"},
     true},
    {"TheConfigurationAsAnEntry",
     Nothing,
     Config({"Settings"}, {"bbok.cfg"}),
     {"bbok.cfg: the book is fine (1 entry)"},
     true},
    // The book written as nine lines: the entry slots never reach line 50.
    {"FileNamesAmongTheEntries",
     [] {
       Text("one.txt");
       Text("two.txt");
     },
     "My Book\r\n\r\n\r\n\r\n\r\nChapter one\r\nChapter two\r\none.txt\r\ntwo.txt\r\n",
     {"bbok.cfg:6: entry 1, \"Chapter one\", has no file name: the file ends before line 51",
      "bbok.cfg:7: entry 2, \"Chapter two\", has no file name: the file ends before line 52",
      "bbok.cfg:8: one.txt: a file name among the entries; this file ends at line 9, and file "
      "names begin at line 51 (pad lines 6 to 50 with empty lines)",
      "bbok.cfg:8: entry 3, \"one.txt\", has no file name: the file ends before line 53",
      "bbok.cfg:9: two.txt: a file name among the entries; this file ends at line 9, and file "
      "names begin at line 51 (pad lines 6 to 50 with empty lines)",
      "bbok.cfg:9: entry 4, \"two.txt\", has no file name: the file ends before line 54"},
     false},
    {"OptionsAlmostWritten",
     [] { Text("one.txt"); },
     Config({"One"}, {"one.txt"}, "No sound", "center "),
     {"bbok.cfg:4: \"No sound\" leaves the sound on: only \"no sound\", exactly, turns it off",
      "bbok.cfg:5: \"center \" leaves the entries at the left: only \"center\", exactly, centres "
      "them"},
     false},
    {"OptionsSpeltOtherwise",
     [] { Text("one.txt"); },
     Config({"One"}, {"one.txt"}, "NO-SOUND", "Centre"),
     {"bbok.cfg:4: \"NO-SOUND\" leaves the sound on: only \"no sound\", exactly, turns it off",
      "bbok.cfg:5: \"Centre\" leaves the entries at the left: only \"center\", exactly, centres "
      "them"},
     false},
    {"OptionsThatMeanSomethingElse",
     [] { Text("one.txt"); },
     Config({"One"}, {"one.txt"}, "sound on", "left"),
     {"bbok.cfg: the book is fine (1 entry)"},
     true},
    {"TitleTooWide",
     [] { Text("one.txt"); },
     Config({"One"}, {"one.txt"}, "", "", {std::string(80, 'x'), "", ""}),
     {"bbok.cfg:1: title 1 is 80 characters wide; only the first 76 show"},
     false},
    {"EntryTooWideForOneColumn",
     [] { Text("one.txt"); },
     Config({std::string(77, 'e')}, {"one.txt"}),
     {"bbok.cfg:6: entry 1 is 77 characters wide; only the first 76 show in a menu of one "
      "column"},
     false},
    {"EntryTooWideForTwoColumns",
     [] {
       // Every entry has its file, so the width is the only problem.
       for (const std::string& name : Numbered(14, "e")) Text(name.c_str());
     },
     [] {
       Lines entries = Numbered(14, "Entry ");
       entries[13] = std::string(37, 'w');
       return Config(entries, Numbered(14, "e"));
     }(),
     {"bbok.cfg:19: entry 14 is 37 characters wide; only the first 36 show in a menu of two "
      "columns"},
     false},
};

// Takes the test names from the labels, so that a failure names its case and not a number.
INSTANTIATE_TEST_SUITE_P(Books, BookCheckTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The one case whose configuration is named in capitals.
class CapitalConfigTest : public BookCheckTest {};

// Both the lookup and the message are tested: the file is found despite its capitals, and the line
// printed uses the name on the disk and not bbok.cfg.
TEST_F(CapitalConfigTest, IsFoundAndNamedAsOnTheDisk) {
  Text("one.txt");
  dir.Write("BBOK.CFG", Config({"One"}, {"one.txt"}));
  EXPECT_EQ(shell::CheckBook("").lines, Lines{"BBOK.CFG: the book is fine (1 entry)"});
}

// ---------------------------------------------------------------- from the command line

shell::ToolOutcome RunCommand(const Lines& args) {
  // Goes through the real parsing of the arguments, so the test covers the way from the command
  // line to the outcome. A wrong action is reported, but the tool is still run.
  const shell::StartRequest request = shell::ReadCommandLine(args);
  EXPECT_EQ(request.action, shell::StartAction::Check);
  return shell::RunBookTool(request);
}

TEST_F(BookCheckTest, NamesTheFileAsGivenAndEndsWithTheStatus) {
  fs::create_directory("book");
  dir.Write("book/one.txt", "a chapter\r\n");
  dir.Write("book/bbok.cfg", Config({"One", "Two"}, {"one.txt", "two.txt"}));
  const shell::ToolOutcome broken = RunCommand({"--check", "book/"});
  EXPECT_EQ(broken.out, "book/bbok.cfg:52: two.txt: missing\n");
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(fs::current_path(), dir.path() / "book") << "checked where the book is";

  // The first run has left the process inside book/, where the relative path of the second command
  // would not be found.
  fs::current_path(dir.path());
  dir.Write("book/two.txt", "another\r\n");
  // This time the configuration file itself is named, not its directory, and the line printed
  // begins with the same path.
  const shell::ToolOutcome fine = RunCommand({"--check", "book/bbok.cfg"});
  EXPECT_EQ(fine.out, "book/bbok.cfg: the book is fine (2 entries)\n");
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

}  // namespace
