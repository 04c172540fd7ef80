// Books whose files are not what they claim to be: a configuration or a
// chapter that is a FIFO, a directory or a device, lines without an end, and
// control bytes where text should be. Only regular files open; nothing hangs,
// and a book's bytes reach the screen only as screen characters.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/main_menu.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"

namespace {

using support::RowText;

// The fake host, keeping the screen at each wait for a key.
class WaitsHost : public support::FakeHost {
 public:
  std::vector<std::string> waits;
  void PollInput(platform::Input& input, int timeoutMs) override {
    if (timeoutMs < 0) waits.push_back(support::ScreenText());
    FakeHost::PollInput(input, timeoutMs);
  }
  bool Showed(const std::string& text) const {
    for (const std::string& screen : waits)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
};

using support::RunProgramEntry;

// A configuration of one entry with the given file name.
std::string OneEntryBook(const std::string& fileName) {
  std::string text = "Title\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n";
  for (int slot = 2; slot <= 45; ++slot) text += "\r\n";
  return text + fileName + "\r\n";
}

class HostileBookTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    platform::SetHost(&waits);
  }
  // Keys two virtual seconds apart, so each comes while the program waits.
  void Key(std::uint8_t key) { waits.KeyAt(at += 2000, key); }

  support::TempDir dir;
  WaitsHost waits;
  std::uint64_t at = 0;
};

// A Unix socket bound at `name`; the descriptor is left open for the test.
bool BindSocket(const char* name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// What stands in the book directory under a name: made by `make`.
struct OddFile {
  const char* label;
  std::function<void(const char* name)> make;
};
void PrintTo(const OddFile& f, std::ostream* os) {
  *os << f.label;
}

const OddFile kOddFiles[] = {
    {"Fifo", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0600), 0); }},
    {"Directory", [](const char* name) { std::filesystem::create_directory(name); }},
    {"LinkToDevZero", [](const char* name) { std::filesystem::create_symlink("/dev/zero", name); }},
    {"LinkToDevNull", [](const char* name) { std::filesystem::create_symlink("/dev/null", name); }},
    {"DanglingLink", [](const char* name) { std::filesystem::create_symlink("nowhere", name); }},
    {"LinkToItself", [](const char* name) { std::filesystem::create_symlink(name, name); }},
    {"Socket", [](const char* name) { ASSERT_TRUE(BindSocket(name)); }},
};

class OddConfigTest : public HostileBookTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddConfigTest, GivesTheMissingFileBoxAndEndsAfterAKey) {
  GetParam().make("bbok.cfg");
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(RowText(11, 20, 59), "Cannot find BBOK.CFG, an essential file.");
  Key('x');
  EXPECT_EQ(RunProgramEntry(), 1);
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

INSTANTIATE_TEST_SUITE_P(Files, OddConfigTest, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.label); });

class OddChapterTest : public HostileBookTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddChapterTest, GivesTheReadErrorBoxAndTheMenuAgain) {
  dir.Write("bbok.cfg", OneEntryBook("odd"));
  GetParam().make("odd");
  Key(13);   // the entry
  Key('x');  // closes the box
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(waits.Showed("CANNOT READ FILE: odd")) << support::ScreenText();
  EXPECT_NE(support::ScreenText().find("The chapter"), std::string::npos);  // the menu is back
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
  EXPECT_LT(platform::PoolBytesInUse(), shell::kLineBlockBytes);  // no line block held
}

INSTANTIATE_TEST_SUITE_P(Files, OddChapterTest, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.label); });

// Names written in the configuration that lead to something other than a
// regular file.
class SystemNameTest : public HostileBookTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SystemNameTest, GivesTheReadErrorBox) {
  dir.Write("bbok.cfg", OneEntryBook(GetParam()));
  Key(13);
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(waits.Showed(std::string("CANNOT READ FILE: ") + GetParam()))
      << support::ScreenText();
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

INSTANTIATE_TEST_SUITE_P(Names, SystemNameTest,
                         ::testing::Values("/dev/zero", "/dev/null", "/dev/urandom", "/dev/stdin",
                                           "/dev/tty", "/proc/self", "/", ".", ".."));

// A file name cut short at a NUL would open, or run, another file.
TEST_F(HostileBookTest, FileNameWithANulGivesTheReadErrorBox) {
  using namespace std::string_literals;
  dir.Write("c.txt", "a chapter\r\n");
  ASSERT_EQ(::chmod("c.txt", 0755), 0);
  for (const std::string& name : {"c.txt\0"s, "c.txt\0.exe"s}) {
    dir.Write("bbok.cfg", OneEntryBook(name));
    Key(13);
    EXPECT_FALSE(RunProgramEntry().has_value());
    EXPECT_TRUE(waits.Showed("CANNOT READ FILE: c.txt")) << name.size();
    EXPECT_TRUE(waits.runs.empty());
    EXPECT_EQ(shell::LineWindow.lines, nullptr);  // no chapter was opened
    waits.waits.clear();
  }
}

TEST_F(HostileBookTest, EndlessTitleLineIsCutAndTheRestOfTheBookReadsOn) {
  std::string text = std::string(8 << 20, 'x') + "\r\n" + OneEntryBook("c.txt").substr(7);
  dir.Write("bbok.cfg", text);
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(shell::BookConfig.titles[1].str(), std::string(76, 'x'));
  EXPECT_EQ(shell::BookConfig.entries[1].str(), "The chapter");
  EXPECT_EQ(shell::BookConfig.fileNames[1].str(), "c.txt");
}

TEST_F(HostileBookTest, ChapterLineWithoutAnEndIsCutAndTheNextLineFollows) {
  dir.Write("bbok.cfg", OneEntryBook("c.txt"));
  dir.Write("c.txt", std::string(8 << 20, '\0') + "\nsecond\r\n");
  Key(13);
  EXPECT_FALSE(RunProgramEntry().has_value());
  ASSERT_NE(shell::LineWindow.lines, nullptr);
  EXPECT_EQ(shell::LineWindow.slot(1).view(), std::string(79, '\0'));
  EXPECT_EQ(shell::LineWindow.slot(2).view(), "second");
  EXPECT_EQ(shell::LineWindow.last, 2);
}

// A chapter padded out with Ctrl-Z, as old systems wrote whole records: the
// window once took an empty line before the padding.
TEST_F(HostileBookTest, ChapterPaddedWithCtrlZEndsAtItsLastLine) {
  std::string chapter;
  for (int i = 1; i <= 30; ++i) chapter += "Line " + std::to_string(i) + "\r\n";
  dir.Write("bbok.cfg", OneEntryBook("c.txt"));
  dir.Write("c.txt", chapter + std::string(128, '\x1a'));
  Key(13);
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(shell::LineWindow.last, 30);
  EXPECT_EQ(shell::LineWindow.slot(30).view(), "Line 30");
}

// Control bytes and escape sequences in titles, entries and chapters stay
// as they are in the screen cells; the terminal shows each cell as the glyph
// of its code page 437 character.
TEST_F(HostileBookTest, ControlBytesAreScreenCharacters) {
  const std::string hostile = "\x1b[2J\x1b]0;x\x07\x9b\x9d\x08";
  std::string book = OneEntryBook("c.txt");
  book.replace(0, 5, hostile);
  dir.Write("bbok.cfg", book);
  dir.Write("c.txt", hostile + "\r\n");
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_NE(support::ScreenText().find(hostile), std::string::npos) << support::ScreenText();
  Key(13);
  EXPECT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(RowText(1, 1, static_cast<int>(hostile.size())), hostile);
}

}  // namespace
