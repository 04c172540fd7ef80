// The program's main loop on the fake host: the title box and the menu in
// their layouts, leaving, chapters and programs opened from the menu, the
// read-error box, and what the menu remembers between rounds.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos_programs.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace {

using support::AttrAt;
using support::RowText;
using support::ScreenText;

using Lines = std::vector<std::string>;

// An attribute byte holds the text colour in its low four bits and the background in the next
// three, so 0 on 15 becomes (15 & 7) * 16 + 0 = 0x70. Tests that look at single cells use this
// value to tell the row under the highlight from the other rows of the menu.
constexpr std::uint8_t kBar = 0x70;      // 0 on 15, the background shown as 7
// White text on background 2 gives 2 * 16 + 15 = 0x2F. It is the colour of box text outside the
// highlight, and also the colour of the whole blank screen while a program runs.
constexpr std::uint8_t kBoxText = 0x2F;  // 15 on 2

// The fake host, plus what the screen showed when a program was run and a
// hook that runs after every poll for input.
class ProbeHost : public support::FakeHost {
 public:
  // The snapshots are taken before the base class handles the run, because that is the last moment
  // when the screen, the swap count and the tones are as the program would find them. Once this
  // call returns, the menu is drawn again and more tones are recorded, so nothing taken later
  // could show that state.
  int RunProgram(const std::vector<std::string>& argv, std::string* output) override {
    screenAtRun = ScreenText();
    // Column 40, row 12 lies near the middle of the 80 by 25 screen. One cell stands for the
    // colour of the whole screen here, since the text taken just before shows whether anything is
    // written on it.
    attrAtRun = AttrAt(40, 12);
    swapsAtRun = platform::SwapVectorsCount();
    // The number of tones so far serves later as an index into the record: tones below it sounded
    // before the run, and tones from it on sounded afterwards. The program tests cut the rising
    // and the falling sweep out of the record with it.
    tonesAtRun = tones.size();
    return FakeHost::RunProgram(argv, output);
  }
  // Every poll passes through here on its way to the fake host. A negative timeout marks a wait
  // without a limit, which is the program waiting for a key, so only those polls add a picture to
  // the list; polls with a timeout pass through without leaving a trace there.
  void PollInput(platform::Input& input, int timeoutMs) override {
    // The empty check must come first, since back() on an empty vector is undefined. Only the
    // picture just before is compared, so a screen that comes back after a different one is
    // recorded again, while many waits on one unchanged screen count once.
    if (timeoutMs < 0 && (waits.empty() || waits.back() != ScreenText()))
      waits.push_back(ScreenText());
    // The base class goes first, so the hook below sees the clock and the input as they are after
    // the poll. A hook that acts once a key has arrived depends on this order.
    FakeHost::PollInput(input, timeoutMs);
    // An empty std::function tests false, so tests that set no hook pay nothing and do not throw
    // std::bad_function_call.
    if (afterPoll) afterPoll();
  }
  // Whether the screen held the text at some wait for a key.
  bool Showed(const std::string& text) const {
    for (const auto& screen : waits)
      if (screen.find(text) != std::string::npos) return true;
    // Reaching this point means that no recorded wait held the text. A screen drawn and replaced
    // without a wait for a key in between is not in the list, so it counts as not shown.
    return false;
  }

  // Set by a test that must change the world in the middle of a run, for instance to delete a file
  // once the program has received a certain key. It is called after every poll, so whatever it
  // does has to bear being repeated.
  std::function<void()> afterPoll;
  // The pictures are in the order of the waits. Tests use the list for screens that are gone by
  // the end of the run, such as an error box closed by a key, and its length to show that nothing
  // else came up in between.
  std::vector<std::string> waits;  // the screen at each wait for a key, repeats left out
  std::string screenAtRun;
  std::uint8_t attrAtRun = 0;
  // This is the running count at the moment of the run and not the number of swaps in the test. It
  // means something only as a difference from a count taken before the program started.
  int swapsAtRun = 0;
  std::size_t tonesAtRun = 0;
};

// The contents of a configuration apart from its three title lines, which WriteBook supplies.
// Tests fill it by position, as in {{"One"}, {"one.txt"}, false, "no sound"}, so the order of the
// members is part of its use. Name number i belongs to entry number i, and the names may be left
// out where no entry is opened.
struct Book {
  Lines entries;
  Lines names;
  bool centered = false;
  std::string sound = "";
};

using support::RunProgramEntry;

// Gives the 60 frequencies of a sweep in steps of 100 Hz. Rising, step 1 gives 100 and step 60
// gives 6000; falling, step 1 gives 100 * (61 - 1) = 6000 and step 60 gives 100. Both directions
// have the same length, so tests can find a sweep in the record by counting.
std::vector<int> Sweep(bool rising) {
  std::vector<int> hz;
  for (int step = 1; step <= 60; ++step) hz.push_back(100 * (rising ? step : 61 - step));
  return hz;
}

// The 60 tones that start at `from`, or fewer when the record ends first.
std::vector<int> TonesFrom(const std::vector<support::ToneRecord>& tones, std::size_t from) {
  std::vector<int> hz;
  // The bound on the index is what shortens the result when the record ends early. A comparison
  // with a full sweep then fails on the length, and a start beyond the end gives an empty list
  // instead of a read outside the vector.
  for (std::size_t i = from; i < tones.size() && hz.size() < 60; ++i) hz.push_back(tones[i].hz);
  return hz;
}

// The size is unsigned, so size - 60 on a shorter record would wrap round to a huge index. Such a
// record is taken from its start instead and gives fewer than 60 tones, which cannot equal a
// sweep.
std::vector<int> LastTones(const std::vector<support::ToneRecord>& tones) {
  return TonesFrom(tones, tones.size() < 60 ? 0 : tones.size() - 60);
}

// The common ground of the menu tests: a directory for the book, a probing host, and a script of
// keys laid out on the host's clock. A test writes the configuration and its files, queues the
// keys, and then calls RunProgramEntry, which plays the whole script; afterwards it looks at the
// screen, the globals and what the probe recorded. Keys have to be queued before the run they are
// meant for.
class MainMenuTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The base class has done its own set-up by now, so installing the probe afterwards makes it
    // the host that the platform layer talks to. With the two steps swapped, the base set-up could
    // put its own host back and the probe would record nothing.
    platform::SetHost(&probe);
  }

  void WriteBook(const Book& book) {
    std::string text = "Title\r\nThe second title\r\nBy\r\n" + book.sound + "\r\n" +
                       (book.centered ? "center" : "") + "\r\n";
    // There are always 45 entry lines, with blank ones for the entries a book does not have;
    // without them the first file names would stand where entries are expected. A book of two
    // entries thus has 43 blank lines before its names. Entries beyond the 45th would be dropped.
    for (std::size_t i = 0; i < 45; ++i)
      text += (i < book.entries.size() ? book.entries[i] : "") + "\r\n";
    // The names are not padded, so the file ends after the last one given. With no names at all it
    // ends after the entry lines, which is enough for tests that only look at the menu.
    for (const auto& name : book.names) text += name + "\r\n";
    dir.Write("bbok.cfg", text);
  }
  // A book of n entries "Entry 01" ... with files "e01.txt" ... not on disk.
  void WriteNumberedBook(int n) {
    // Numbers are written with two digits, so every entry is exactly 8 characters wide and the
    // width of the menu does not change with n. The layout pictures rely on that, and on n being
    // at most 45, the number of entry lines WriteBook writes.
    Book book;
    for (int i = 1; i <= n; ++i) {
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      book.entries.push_back("Entry " + number);
      book.names.push_back("e" + number + ".txt");
    }
    WriteBook(book);
  }

 public:
  // Keys two virtual seconds apart, so each arrives while the program waits.
  void Key(std::uint8_t key) { probe.KeyAt(at_ += 2000, key); }
  // Sends a key that has a scan code and no character, such as 72 for up, 80 for down or 77 for
  // right. It advances the same time as Key, so plain and extended keys arrive in the order in
  // which the test calls for them. The helpers are public because scripts written as lambdas
  // outside the class call them.
  void Extended(std::uint8_t scan) { probe.ExtendedAt(at_ += 2000, scan); }
  void Up() { Extended(72); }
  void Down() { Extended(80); }
  void Enter() { Key(13); }
  void Esc() { Key(27); }
  // Reserves the next slot for an event that Key and Extended cannot send, or whose time the test
  // needs to know. The first call gives 2000 and the next 4000; keys queued afterwards come later
  // than the slot, so the order of the script is kept.
  std::uint64_t NextKeyTime() { return at_ += 2000; }

  // Checks the screen left behind when the program ends: all 25 rows blank, in 15 on 0, with the
  // cursor in the top left corner. The ASSERT forms leave this helper at the first difference, so
  // a wrong screen gives one message and not up to 2000; they do not end the test that called it.
  void ExpectBlankShutdownScreen() {
    for (int row = 1; row <= 25; ++row) {
      ASSERT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
      // Blank text alone would not show that the screen was cleared in the right colour, since
      // spaces look the same in the text under any attribute. Each cell's colour is therefore
      // checked too, and 0x0F is text 15 on background 0.
      for (int column = 1; column <= 80; ++column) ASSERT_EQ(AttrAt(column, row), 0x0F);
    }
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
  }

 protected:
  ProbeHost probe;
  support::TempDir dir;

 private:
  // The time of the last event queued, in virtual milliseconds. It only grows, also across two
  // runs of the program in one test, so keys queued for the second run come after those of the
  // first.
  std::uint64_t at_ = 0;
};

// ---------------------------------------------------------------- layouts

struct LayoutCase {
  // The number leaves out "QUIT", which the program adds by itself. A value of 13 therefore means
  // a menu of 14 lines, and the names of the pictures count all 14.
  int bookEntries;    // "QUIT" comes on top
  const char* text;   // the main screen's picture
  const char* attrs;  // and its attributes'
};
// GoogleTest finds this function through the parameter's type and uses it in its messages. Without
// it, a failing case would be listed as the raw bytes of the struct. It has to stand in the same
// namespace as the type.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.bookEntries << " book entries";
}

// The fixture brings the book and the probe, and the second base brings GetParam, so one test body
// can run once for each entry count.
class MenuLayoutTest : public MainMenuTest, public ::testing::WithParamInterface<LayoutCase> {};

// Entries are 8 characters wide: one column at 38 - 4, two at 37 - 8,
// three at 35 - 12; from 40 entries on, the menu stands a row higher.
TEST_P(MenuLayoutTest, MenuBoxLandsWhereTheEntryCountPutsIt) {
  const LayoutCase c = GetParam();
  WriteNumberedBook(c.bookEntries);
  // No value means that the program has not ended. No key was queued, so the run stops with the
  // menu waiting, and its screen stays in place for the comparison below. An exit code here would
  // mean that the program left by itself.
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(c.text, c.attrs, support::kStartLegend);
  // Each box drawn over the screen saves what lies under it. Two saved areas are the title box and
  // the menu; a third would mean that one of them was drawn twice without being taken away.
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

// "QUIT" alone, in one column.
constexpr const char* kMenuOf1 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                                   ╔══════╗
                                   ║ QUIT ║
                                   ╚══════╝














)";
// In the colour pictures f is a frame, t is box text, h the highlight, s the shadow and a dot the
// untouched background. The shadow lies one cell to the right of the box and one row below it, so
// it starts at the box's second row and second column. "QUIT" is 4 wide, which puts the frame at
// column 38 - 2 = 36 and makes it 4 + 2 blanks + 2 borders = 8 cells wide.
constexpr const char* kMenuOf1Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
...................................ffffffff.....................................
...................................fhhhhhhfs....................................
...................................ffffffffs....................................
....................................ssssssss....................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// Thirteen entries and "QUIT": one column.
constexpr const char* kMenuOf14 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                                 ╔══════════╗
                                 ║ Entry 01 ║
                                 ║ Entry 02 ║
                                 ║ Entry 03 ║
                                 ║ Entry 04 ║
                                 ║ Entry 05 ║
                                 ║ Entry 06 ║
                                 ║ Entry 07 ║
                                 ║ Entry 08 ║
                                 ║ Entry 09 ║
                                 ║ Entry 10 ║
                                 ║ Entry 11 ║
                                 ║ Entry 12 ║
                                 ║ Entry 13 ║
                                 ║ QUIT     ║
                                 ╚══════════╝

)";
// The frame runs from row 9 to row 24 and the shadow takes row 25, so a single column of 14 uses
// the screen to its last row. A 15th line would not leave room for the shadow, and that is where
// the menu changes to two columns.
constexpr const char* kMenuOf14Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
.................................ffffffffffff...................................
.................................fhhhhhhhhhhfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................fttttttttttfs..................................
.................................ffffffffffffs..................................
..................................ssssssssssss..................................
)";

// Fifteen: two columns.
constexpr const char* kMenuOf15 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                            ╔══════════╤══════════╗
                            ║ Entry 01 │ Entry 09 ║
                            ║ Entry 02 │ Entry 10 ║
                            ║ Entry 03 │ Entry 11 ║
                            ║ Entry 04 │ Entry 12 ║
                            ║ Entry 05 │ Entry 13 ║
                            ║ Entry 06 │ Entry 14 ║
                            ║ Entry 07 │ QUIT     ║
                            ║ Entry 08 │          ║
                            ╚══════════╧══════════╝







)";
// Fifteen entries in two columns need 8 rows, which leaves the 16th cell blank. The line between
// the columns has the colour of the frame, and the highlight covers 10 cells, the 8 of the entry
// and a blank on either side. The whole box is 1 + 10 + 1 + 10 + 1 = 23 wide and starts at column
// 37 - 8 = 29.
constexpr const char* kMenuOf15Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
............................fffffffffffffffffffffff.............................
............................fhhhhhhhhhhfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fffffffffffffffffffffffs............................
.............................sssssssssssssssssssssss............................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// Twenty-six: two columns, full.
constexpr const char* kMenuOf26 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                            ╔══════════╤══════════╗
                            ║ Entry 01 │ Entry 14 ║
                            ║ Entry 02 │ Entry 15 ║
                            ║ Entry 03 │ Entry 16 ║
                            ║ Entry 04 │ Entry 17 ║
                            ║ Entry 05 │ Entry 18 ║
                            ║ Entry 06 │ Entry 19 ║
                            ║ Entry 07 │ Entry 20 ║
                            ║ Entry 08 │ Entry 21 ║
                            ║ Entry 09 │ Entry 22 ║
                            ║ Entry 10 │ Entry 23 ║
                            ║ Entry 11 │ Entry 24 ║
                            ║ Entry 12 │ Entry 25 ║
                            ║ Entry 13 │ QUIT     ║
                            ╚══════════╧══════════╝


)";
// Two full columns of 13 rows put the lower frame on row 23 and the shadow on row 24. No cell is
// blank here, so "QUIT" is at the very bottom of the right column.
constexpr const char* kMenuOf26Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
............................fffffffffffffffffffffff.............................
............................fhhhhhhhhhhfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fttttttttttfttttttttttfs............................
............................fffffffffffffffffffffffs............................
.............................sssssssssssssssssssssss............................
................................................................................
)";

// Twenty-seven: three columns.
constexpr const char* kMenuOf27 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                      ╔══════════╤══════════╤══════════╗
                      ║ Entry 01 │ Entry 10 │ Entry 19 ║
                      ║ Entry 02 │ Entry 11 │ Entry 20 ║
                      ║ Entry 03 │ Entry 12 │ Entry 21 ║
                      ║ Entry 04 │ Entry 13 │ Entry 22 ║
                      ║ Entry 05 │ Entry 14 │ Entry 23 ║
                      ║ Entry 06 │ Entry 15 │ Entry 24 ║
                      ║ Entry 07 │ Entry 16 │ Entry 25 ║
                      ║ Entry 08 │ Entry 17 │ Entry 26 ║
                      ║ Entry 09 │ Entry 18 │ QUIT     ║
                      ╚══════════╧══════════╧══════════╝






)";
// With 27 entries the three columns come out even at 9 rows, so the box is shorter than the one
// for 26. Its width is 3 * 10 + 4 lines = 34 cells, starting at column 35 - 12 = 23.
constexpr const char* kMenuOf27Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
......................ffffffffffffffffffffffffffffffffff........................
......................fhhhhhhhhhhfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................ffffffffffffffffffffffffffffffffffs.......................
.......................ssssssssssssssssssssssssssssssssss.......................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// Thirty-nine: three columns of 13, from row 9.
constexpr const char* kMenuOf39 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                      ╔══════════╤══════════╤══════════╗
                      ║ Entry 01 │ Entry 14 │ Entry 27 ║
                      ║ Entry 02 │ Entry 15 │ Entry 28 ║
                      ║ Entry 03 │ Entry 16 │ Entry 29 ║
                      ║ Entry 04 │ Entry 17 │ Entry 30 ║
                      ║ Entry 05 │ Entry 18 │ Entry 31 ║
                      ║ Entry 06 │ Entry 19 │ Entry 32 ║
                      ║ Entry 07 │ Entry 20 │ Entry 33 ║
                      ║ Entry 08 │ Entry 21 │ Entry 34 ║
                      ║ Entry 09 │ Entry 22 │ Entry 35 ║
                      ║ Entry 10 │ Entry 23 │ Entry 36 ║
                      ║ Entry 11 │ Entry 24 │ Entry 37 ║
                      ║ Entry 12 │ Entry 25 │ Entry 38 ║
                      ║ Entry 13 │ Entry 26 │ QUIT     ║
                      ╚══════════╧══════════╧══════════╝


)";
// The last count that still starts on row 9: 13 rows of entries put the lower frame on row 23 and
// the shadow on row 24, with all 39 cells in use.
constexpr const char* kMenuOf39Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
......................ffffffffffffffffffffffffffffffffff........................
......................fhhhhhhhhhhfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................ffffffffffffffffffffffffffffffffffs.......................
.......................ssssssssssssssssssssssssssssssssss.......................
................................................................................
)";

// Forty: three columns of 14, from row 8.
constexpr const char* kMenuOf40 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝

                      ╔══════════╤══════════╤══════════╗
                      ║ Entry 01 │ Entry 15 │ Entry 29 ║
                      ║ Entry 02 │ Entry 16 │ Entry 30 ║
                      ║ Entry 03 │ Entry 17 │ Entry 31 ║
                      ║ Entry 04 │ Entry 18 │ Entry 32 ║
                      ║ Entry 05 │ Entry 19 │ Entry 33 ║
                      ║ Entry 06 │ Entry 20 │ Entry 34 ║
                      ║ Entry 07 │ Entry 21 │ Entry 35 ║
                      ║ Entry 08 │ Entry 22 │ Entry 36 ║
                      ║ Entry 09 │ Entry 23 │ Entry 37 ║
                      ║ Entry 10 │ Entry 24 │ Entry 38 ║
                      ║ Entry 11 │ Entry 25 │ Entry 39 ║
                      ║ Entry 12 │ Entry 26 │ QUIT     ║
                      ║ Entry 13 │ Entry 27 │          ║
                      ║ Entry 14 │ Entry 28 │          ║
                      ╚══════════╧══════════╧══════════╝


)";
// Forty entries need 14 rows of three, that is 42 cells, so two cells under "QUIT" are blank. The
// box begins on row 8, directly under the shadow of the title box on row 7, and no longer leaves a
// free row between them.
constexpr const char* kMenuOf40Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
......................ffffffffffffffffffffffffffffffffff........................
......................fhhhhhhhhhhfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................ffffffffffffffffffffffffffffffffffs.......................
.......................ssssssssssssssssssssssssssssssssss.......................
................................................................................
)";

// Forty-six, the most: three columns of 16.
constexpr const char* kMenuOf46 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝

                      ╔══════════╤══════════╤══════════╗
                      ║ Entry 01 │ Entry 17 │ Entry 33 ║
                      ║ Entry 02 │ Entry 18 │ Entry 34 ║
                      ║ Entry 03 │ Entry 19 │ Entry 35 ║
                      ║ Entry 04 │ Entry 20 │ Entry 36 ║
                      ║ Entry 05 │ Entry 21 │ Entry 37 ║
                      ║ Entry 06 │ Entry 22 │ Entry 38 ║
                      ║ Entry 07 │ Entry 23 │ Entry 39 ║
                      ║ Entry 08 │ Entry 24 │ Entry 40 ║
                      ║ Entry 09 │ Entry 25 │ Entry 41 ║
                      ║ Entry 10 │ Entry 26 │ Entry 42 ║
                      ║ Entry 11 │ Entry 27 │ Entry 43 ║
                      ║ Entry 12 │ Entry 28 │ Entry 44 ║
                      ║ Entry 13 │ Entry 29 │ Entry 45 ║
                      ║ Entry 14 │ Entry 30 │ QUIT     ║
                      ║ Entry 15 │ Entry 31 │          ║
                      ║ Entry 16 │ Entry 32 │          ║
                      ╚══════════╧══════════╧══════════╝
)";
// With 16 rows of entries the frame takes rows 8 to 25, the last row of the screen, so the shadow
// below the box has no room and only the one on the right is drawn. Starting on row 9, the lower
// frame would have fallen off the screen. The cells after "QUIT" are the 47th and 48th.
constexpr const char* kMenuOf46Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
......................ffffffffffffffffffffffffffffffffff........................
......................fhhhhhhhhhhfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................fttttttttttfttttttttttfttttttttttfs.......................
......................ffffffffffffffffffffffffffffffffffs.......................
)";

// The counts stand on both sides of each change of layout: 14 and 15 lines for one and two
// columns, 26 and 27 for two and three, 39 and 40 for the row on which the box starts. The
// smallest menu, 1, and the largest, 46, complete the list. Each first number is one below the
// number in its picture's name.
INSTANTIATE_TEST_SUITE_P(EntryCounts, MenuLayoutTest,
                         ::testing::Values(LayoutCase{0, kMenuOf1, kMenuOf1Attrs},
                                           LayoutCase{13, kMenuOf14, kMenuOf14Attrs},
                                           LayoutCase{14, kMenuOf15, kMenuOf15Attrs},
                                           LayoutCase{25, kMenuOf26, kMenuOf26Attrs},
                                           LayoutCase{26, kMenuOf27, kMenuOf27Attrs},
                                           LayoutCase{38, kMenuOf39, kMenuOf39Attrs},
                                           LayoutCase{39, kMenuOf40, kMenuOf40Attrs},
                                           LayoutCase{45, kMenuOf46, kMenuOf46Attrs}),
                         [](const auto& info) {
                           // The name counts "QUIT" as well, so 13 book entries run as "14Entries"
                           // and match the name of the picture. GoogleTest needs these names to be
                           // unique and made of letters, digits and underscores.
                           return std::to_string(info.param.bookEntries + 1) + "Entries";
                         });

// ---------------------------------------------------------------- wide menus and titles

// "E01 aaaa...": entry i, `width` characters, its number first.
std::string WideEntry(int i, int width) {
  // Produces a text that shows by itself which entry it is and whether it was cut. The number
  // takes 4 characters with its blank, and the rest is filled with one letter: entry 1 of width 23
  // is "E01 " and 19 times the letter a.
  char number[16];
  std::snprintf(number, sizeof number, "E%02d ", i);
  std::string text = number;
  // The letter runs through the alphabet and starts again after 26, so entry 27 is filled with a
  // like entry 1 and only the numbers tell them apart. A width below 4 would cut into the number
  // itself, so callers keep to larger widths.
  text.resize(static_cast<std::size_t>(width), static_cast<char>('a' + (i - 1) % 26));
  return text;
}

// One menu whose entries are near or beyond what the screen can hold. The pictures are written out
// by hand, so a change in the cutting or the placing of the box shows up as a difference in single
// cells.
struct WideCase {
  const char* name;
  // Together with "QUIT" this number decides how many columns the menu has, so the columns given
  // below have to agree with it: 13 gives one column, 20 and 25 give two, and 26, 44 and 45 give
  // three.
  int bookEntries;  // "QUIT" comes on top
  int width;        // of every book entry
  bool centered;
  // Stated by the case and not read from the program. The test uses it to know how often to press
  // the right arrow and which selection to expect.
  int columns;        // of the menu
  const char* text;   // the main screen's picture
  const char* attrs;  // and its attributes'
};
void PrintTo(const WideCase& c, std::ostream* os) {
  *os << c.name;
}

// Uses the same fixture as the layout tests, but with parameters that vary the width and the
// centring of the entries as well as their number.
class WideMenuTest : public MainMenuTest, public ::testing::WithParamInterface<WideCase> {};

// The bar goes to the last column and one row down. The title box stands on
// rows 2 to 6; the menu's frame, text and bar lie where its cut width puts
// them, and nothing beside it changed.
TEST_P(WideMenuTest, EveryColumnShowsUnderTheTitleBox) {
  const WideCase c = GetParam();
  // The list of names stays empty because no entry is opened here; only the menu's picture and its
  // highlight matter.
  Book book{{}, {}, c.centered};
  for (int i = 1; i <= c.bookEntries; ++i) book.entries.push_back(WideEntry(i, c.width));
  WriteBook(book);
  // The right arrow moves the highlight one column on and keeps its row, so columns - 1 presses
  // reach the last column. A menu with a single column gets none.
  for (int k = 1; k < c.columns; ++k) Extended(77);
  Down();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // This is the number of lines, bookEntries + 1, divided by the columns and rounded up: (n + 1 +
  // columns - 1) / columns. For 20 entries in two columns it is 22 / 2 = 11, and for 44 in three
  // it is 47 / 3 = 15.
  const int rows = (c.bookEntries + c.columns) / c.columns;
  // Entries are numbered down each column, so the columns before the last account for (columns -
  // 1) * rows of them, and the highlight is on the second row after the Down. With two columns of
  // 11 rows that is entry 13, and with three of 15 it is entry 32.
  EXPECT_EQ(kit::TextList.selection, (c.columns - 1) * rows + 2);
  EXPECT_SCREEN(c.text, c.attrs, support::kStartLegend);
}

// Text 75 wide with a blank and a border on either side makes 79 cells. The box fills columns 1 to
// 79, and its shadow has column 80, the last one left. This is the widest single column that still
// shows its whole shadow.
constexpr const char* kOneColumnOf75 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔═════════════════════════════════════════════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║
║ E02 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ║
║ E03 ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc ║
║ E04 ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd ║
║ E05 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ║
║ E06 fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff ║
║ E07 ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg ║
║ E08 hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh ║
║ E09 iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii ║
║ E10 jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj ║
║ E11 kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ║
║ E12 lllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll ║
║ E13 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm ║
║ QUIT                                                                        ║
╚═════════════════════════════════════════════════════════════════════════════╝

)";
// The highlight is on the second row since the test presses Down once. It runs from border to
// border, over 77 cells, so it covers the blank on either side of the text too.
constexpr const char* kOneColumnOf75Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
fhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
)";

// One character more makes the box 80 cells wide. The entries are still shown whole, with 72
// letters after the number, and it is the shadow on the right that has to go.
constexpr const char* kOneColumnOf76LosesTheShadowColumn = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔══════════════════════════════════════════════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║
║ E02 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ║
║ E03 cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc ║
║ E04 dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd ║
║ E05 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ║
║ E06 ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff ║
║ E07 gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg ║
║ E08 hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh ║
║ E09 iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii ║
║ E10 jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj ║
║ E11 kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ║
║ E12 llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll ║
║ E13 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm ║
║ QUIT                                                                         ║
╚══════════════════════════════════════════════════════════════════════════════╝

)";
// The right border stands in column 80, so no s follows it in any row. The shadow below remains,
// from column 2 to the edge of the screen, because it lies on row 25 and has room there.
constexpr const char* kOneColumnOf76LosesTheShadowColumnAttrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
)";

// Two columns of 36 make 1 + 38 + 1 + 38 + 1 = 79 cells, which leaves column 80 for the shadow.
// The 21 lines need 11 rows, so the cell after "QUIT" is blank.
constexpr const char* kTwoColumnsOf36 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔══════════════════════════════════════╤══════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ E12 llllllllllllllllllllllllllllllll ║
║ E02 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb │ E13 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm ║
║ E03 cccccccccccccccccccccccccccccccc │ E14 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn ║
║ E04 dddddddddddddddddddddddddddddddd │ E15 oooooooooooooooooooooooooooooooo ║
║ E05 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee │ E16 pppppppppppppppppppppppppppppppp ║
║ E06 ffffffffffffffffffffffffffffffff │ E17 qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq ║
║ E07 gggggggggggggggggggggggggggggggg │ E18 rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr ║
║ E08 hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh │ E19 ssssssssssssssssssssssssssssssss ║
║ E09 iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii │ E20 tttttttttttttttttttttttttttttttt ║
║ E10 jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj │ QUIT                                 ║
║ E11 kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk │                                      ║
╚══════════════════════════════════════╧══════════════════════════════════════╝




)";
// Only the right half of the second row is highlighted: one press to the right moves to the second
// column and one Down to its second row, which is entry 13. The line between the columns keeps the
// colour of the frame.
constexpr const char* kTwoColumnsOf36Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
................................................................................
................................................................................
)";

// Entries of 37 would make a box of 81 cells, more than the screen has. They are cut to 36, so
// each line loses its last letter and the picture is the same as for entries that were 36 wide to
// begin with.
constexpr const char* kTwoColumnsOf37 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔══════════════════════════════════════╤══════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ E12 llllllllllllllllllllllllllllllll ║
║ E02 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb │ E13 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm ║
║ E03 cccccccccccccccccccccccccccccccc │ E14 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn ║
║ E04 dddddddddddddddddddddddddddddddd │ E15 oooooooooooooooooooooooooooooooo ║
║ E05 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee │ E16 pppppppppppppppppppppppppppppppp ║
║ E06 ffffffffffffffffffffffffffffffff │ E17 qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq ║
║ E07 gggggggggggggggggggggggggggggggg │ E18 rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr ║
║ E08 hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh │ E19 ssssssssssssssssssssssssssssssss ║
║ E09 iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii │ E20 tttttttttttttttttttttttttttttttt ║
║ E10 jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj │ QUIT                                 ║
║ E11 kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk │                                      ║
╚══════════════════════════════════════╧══════════════════════════════════════╝




)";
// The colours are also those of the 36 wide menu, which shows that the box and its highlight are
// measured by the cut width and not by the width in the configuration.
constexpr const char* kTwoColumnsOf37Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
................................................................................
................................................................................
)";

// Entries far too wide are cut to 36 and then fill their cells, so centring shows on "QUIT" alone.
// It has (36 - 4) / 2 = 16 blanks on either side, and one more next to each line for the margin of
// the cell. Centring uses the cut width, otherwise the word would stand further to the right.
constexpr const char* kTwoColumnsOf76Centred = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔══════════════════════════════════════╤══════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa │ E14 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn ║
║ E02 bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb │ E15 oooooooooooooooooooooooooooooooo ║
║ E03 cccccccccccccccccccccccccccccccc │ E16 pppppppppppppppppppppppppppppppp ║
║ E04 dddddddddddddddddddddddddddddddd │ E17 qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq ║
║ E05 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee │ E18 rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr ║
║ E06 ffffffffffffffffffffffffffffffff │ E19 ssssssssssssssssssssssssssssssss ║
║ E07 gggggggggggggggggggggggggggggggg │ E20 tttttttttttttttttttttttttttttttt ║
║ E08 hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh │ E21 uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu ║
║ E09 iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii │ E22 vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv ║
║ E10 jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj │ E23 wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww ║
║ E11 kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk │ E24 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ║
║ E12 llllllllllllllllllllllllllllllll │ E25 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy ║
║ E13 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm │                 QUIT                 ║
╚══════════════════════════════════════╧══════════════════════════════════════╝


)";
// All 26 cells are in use with 13 rows, and the highlight is on the second row of the right
// column, entry 13 + 2 = 15.
constexpr const char* kTwoColumnsOf76CentredAttrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fttttttttttttttttttttttttttttttttttttttfttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
)";

// Three columns of 23 make 3 * 25 + 4 lines = 79 cells, again with column 80 left for the shadow.
// With 45 lines the box starts on row 8 and has 15 rows, so its lower frame is on row 24.
constexpr const char* kThreeColumnsOf23 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝

╔═════════════════════════╤═════════════════════════╤═════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaa │ E16 ppppppppppppppppppp │ E31 eeeeeeeeeeeeeeeeeee ║
║ E02 bbbbbbbbbbbbbbbbbbb │ E17 qqqqqqqqqqqqqqqqqqq │ E32 fffffffffffffffffff ║
║ E03 ccccccccccccccccccc │ E18 rrrrrrrrrrrrrrrrrrr │ E33 ggggggggggggggggggg ║
║ E04 ddddddddddddddddddd │ E19 sssssssssssssssssss │ E34 hhhhhhhhhhhhhhhhhhh ║
║ E05 eeeeeeeeeeeeeeeeeee │ E20 ttttttttttttttttttt │ E35 iiiiiiiiiiiiiiiiiii ║
║ E06 fffffffffffffffffff │ E21 uuuuuuuuuuuuuuuuuuu │ E36 jjjjjjjjjjjjjjjjjjj ║
║ E07 ggggggggggggggggggg │ E22 vvvvvvvvvvvvvvvvvvv │ E37 kkkkkkkkkkkkkkkkkkk ║
║ E08 hhhhhhhhhhhhhhhhhhh │ E23 wwwwwwwwwwwwwwwwwww │ E38 lllllllllllllllllll ║
║ E09 iiiiiiiiiiiiiiiiiii │ E24 xxxxxxxxxxxxxxxxxxx │ E39 mmmmmmmmmmmmmmmmmmm ║
║ E10 jjjjjjjjjjjjjjjjjjj │ E25 yyyyyyyyyyyyyyyyyyy │ E40 nnnnnnnnnnnnnnnnnnn ║
║ E11 kkkkkkkkkkkkkkkkkkk │ E26 zzzzzzzzzzzzzzzzzzz │ E41 ooooooooooooooooooo ║
║ E12 lllllllllllllllllll │ E27 aaaaaaaaaaaaaaaaaaa │ E42 ppppppppppppppppppp ║
║ E13 mmmmmmmmmmmmmmmmmmm │ E28 bbbbbbbbbbbbbbbbbbb │ E43 qqqqqqqqqqqqqqqqqqq ║
║ E14 nnnnnnnnnnnnnnnnnnn │ E29 ccccccccccccccccccc │ E44 rrrrrrrrrrrrrrrrrrr ║
║ E15 ooooooooooooooooooo │ E30 ddddddddddddddddddd │ QUIT                    ║
╚═════════════════════════╧═════════════════════════╧═════════════════════════╝

)";
// Row 25 holds the shadow below the box, so this menu uses the screen down to its last row and out
// to its last column. The highlight is on entry 2 * 15 + 2 = 32.
constexpr const char* kThreeColumnsOf23Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
)";

// Three columns of 24 would need 3 * 26 + 4 = 82 cells, so the entries are cut to 23 and one
// letter of each is lost. Entries 1 and 27 are both filled with the letter a, and their numbers
// keep them apart.
constexpr const char* kThreeColumnsOf24 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝

╔═════════════════════════╤═════════════════════════╤═════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaa │ E16 ppppppppppppppppppp │ E31 eeeeeeeeeeeeeeeeeee ║
║ E02 bbbbbbbbbbbbbbbbbbb │ E17 qqqqqqqqqqqqqqqqqqq │ E32 fffffffffffffffffff ║
║ E03 ccccccccccccccccccc │ E18 rrrrrrrrrrrrrrrrrrr │ E33 ggggggggggggggggggg ║
║ E04 ddddddddddddddddddd │ E19 sssssssssssssssssss │ E34 hhhhhhhhhhhhhhhhhhh ║
║ E05 eeeeeeeeeeeeeeeeeee │ E20 ttttttttttttttttttt │ E35 iiiiiiiiiiiiiiiiiii ║
║ E06 fffffffffffffffffff │ E21 uuuuuuuuuuuuuuuuuuu │ E36 jjjjjjjjjjjjjjjjjjj ║
║ E07 ggggggggggggggggggg │ E22 vvvvvvvvvvvvvvvvvvv │ E37 kkkkkkkkkkkkkkkkkkk ║
║ E08 hhhhhhhhhhhhhhhhhhh │ E23 wwwwwwwwwwwwwwwwwww │ E38 lllllllllllllllllll ║
║ E09 iiiiiiiiiiiiiiiiiii │ E24 xxxxxxxxxxxxxxxxxxx │ E39 mmmmmmmmmmmmmmmmmmm ║
║ E10 jjjjjjjjjjjjjjjjjjj │ E25 yyyyyyyyyyyyyyyyyyy │ E40 nnnnnnnnnnnnnnnnnnn ║
║ E11 kkkkkkkkkkkkkkkkkkk │ E26 zzzzzzzzzzzzzzzzzzz │ E41 ooooooooooooooooooo ║
║ E12 lllllllllllllllllll │ E27 aaaaaaaaaaaaaaaaaaa │ E42 ppppppppppppppppppp ║
║ E13 mmmmmmmmmmmmmmmmmmm │ E28 bbbbbbbbbbbbbbbbbbb │ E43 qqqqqqqqqqqqqqqqqqq ║
║ E14 nnnnnnnnnnnnnnnnnnn │ E29 ccccccccccccccccccc │ E44 rrrrrrrrrrrrrrrrrrr ║
║ E15 ooooooooooooooooooo │ E30 ddddddddddddddddddd │ QUIT                    ║
╚═════════════════════════╧═════════════════════════╧═════════════════════════╝

)";
// The frame ends in column 79 as it does for entries of 23, so the extra character in the
// configuration leaves no mark on the colours either.
constexpr const char* kThreeColumnsOf24Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
)";

// Shows that the cut and the starting row do not depend on each other: entries of 30 are cut to
// 23, while 27 lines still let the box start on row 9, with a free row under the title box's
// shadow.
constexpr const char* kThreeColumnsOf30AtRow9 = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


╔═════════════════════════╤═════════════════════════╤═════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaa │ E10 jjjjjjjjjjjjjjjjjjj │ E19 sssssssssssssssssss ║
║ E02 bbbbbbbbbbbbbbbbbbb │ E11 kkkkkkkkkkkkkkkkkkk │ E20 ttttttttttttttttttt ║
║ E03 ccccccccccccccccccc │ E12 lllllllllllllllllll │ E21 uuuuuuuuuuuuuuuuuuu ║
║ E04 ddddddddddddddddddd │ E13 mmmmmmmmmmmmmmmmmmm │ E22 vvvvvvvvvvvvvvvvvvv ║
║ E05 eeeeeeeeeeeeeeeeeee │ E14 nnnnnnnnnnnnnnnnnnn │ E23 wwwwwwwwwwwwwwwwwww ║
║ E06 fffffffffffffffffff │ E15 ooooooooooooooooooo │ E24 xxxxxxxxxxxxxxxxxxx ║
║ E07 ggggggggggggggggggg │ E16 ppppppppppppppppppp │ E25 yyyyyyyyyyyyyyyyyyy ║
║ E08 hhhhhhhhhhhhhhhhhhh │ E17 qqqqqqqqqqqqqqqqqqq │ E26 zzzzzzzzzzzzzzzzzzz ║
║ E09 iiiiiiiiiiiiiiiiiii │ E18 rrrrrrrrrrrrrrrrrrr │ QUIT                    ║
╚═════════════════════════╧═════════════════════════╧═════════════════════════╝






)";
// Nine rows of entries end the frame on row 19 and the shadow on row 20. The rows below stay
// untouched, and the highlight is on entry 2 * 9 + 2 = 20.
constexpr const char* kThreeColumnsOf30AtRow9Attrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// The largest menu with the widest entries. "QUIT" is 4 wide in a cell of 23, which leaves 19
// blanks: 9 go in front and 10 behind, with the margin of one on each side added to both. The two
// cells after it are blank.
constexpr const char* kFullThreeColumnsOf76Centred = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝

╔═════════════════════════╤═════════════════════════╤═════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaa │ E17 qqqqqqqqqqqqqqqqqqq │ E33 ggggggggggggggggggg ║
║ E02 bbbbbbbbbbbbbbbbbbb │ E18 rrrrrrrrrrrrrrrrrrr │ E34 hhhhhhhhhhhhhhhhhhh ║
║ E03 ccccccccccccccccccc │ E19 sssssssssssssssssss │ E35 iiiiiiiiiiiiiiiiiii ║
║ E04 ddddddddddddddddddd │ E20 ttttttttttttttttttt │ E36 jjjjjjjjjjjjjjjjjjj ║
║ E05 eeeeeeeeeeeeeeeeeee │ E21 uuuuuuuuuuuuuuuuuuu │ E37 kkkkkkkkkkkkkkkkkkk ║
║ E06 fffffffffffffffffff │ E22 vvvvvvvvvvvvvvvvvvv │ E38 lllllllllllllllllll ║
║ E07 ggggggggggggggggggg │ E23 wwwwwwwwwwwwwwwwwww │ E39 mmmmmmmmmmmmmmmmmmm ║
║ E08 hhhhhhhhhhhhhhhhhhh │ E24 xxxxxxxxxxxxxxxxxxx │ E40 nnnnnnnnnnnnnnnnnnn ║
║ E09 iiiiiiiiiiiiiiiiiii │ E25 yyyyyyyyyyyyyyyyyyy │ E41 ooooooooooooooooooo ║
║ E10 jjjjjjjjjjjjjjjjjjj │ E26 zzzzzzzzzzzzzzzzzzz │ E42 ppppppppppppppppppp ║
║ E11 kkkkkkkkkkkkkkkkkkk │ E27 aaaaaaaaaaaaaaaaaaa │ E43 qqqqqqqqqqqqqqqqqqq ║
║ E12 lllllllllllllllllll │ E28 bbbbbbbbbbbbbbbbbbb │ E44 rrrrrrrrrrrrrrrrrrr ║
║ E13 mmmmmmmmmmmmmmmmmmm │ E29 ccccccccccccccccccc │ E45 sssssssssssssssssss ║
║ E14 nnnnnnnnnnnnnnnnnnn │ E30 ddddddddddddddddddd │          QUIT           ║
║ E15 ooooooooooooooooooo │ E31 eeeeeeeeeeeeeeeeeee │                         ║
║ E16 ppppppppppppppppppp │ E32 fffffffffffffffffff │                         ║
╚═════════════════════════╧═════════════════════════╧═════════════════════════╝
)";
// The frame takes rows 8 to 25, so there is no row for the lower shadow, while the one in column
// 80 is complete from row 9 down. The highlight is on entry 2 * 16 + 2 = 34.
constexpr const char* kFullThreeColumnsOf76CentredAttrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttfhhhhhhhhhhhhhhhhhhhhhhhhhfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
ftttttttttttttttttttttttttftttttttttttttttttttttttttftttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
)";

// The widths come in pairs around each limit: 75 and 76 for one column, 36 and 37 for two, 23 and
// 24 for three. In each pair the first just fits with its shadow, and the second loses either the
// shadow column or its last character. The remaining cases put wide entries together with
// centring, full columns and the other starting row.
INSTANTIATE_TEST_SUITE_P(
    Widths, WideMenuTest,
    ::testing::Values(
        WideCase{"OneColumnOf75", 13, 75, false, 1, kOneColumnOf75, kOneColumnOf75Attrs},
        WideCase{"OneColumnOf76LosesTheShadowColumn", 13, 76, false, 1,
                 kOneColumnOf76LosesTheShadowColumn, kOneColumnOf76LosesTheShadowColumnAttrs},
        WideCase{"TwoColumnsOf36", 20, 36, false, 2, kTwoColumnsOf36, kTwoColumnsOf36Attrs},
        WideCase{"TwoColumnsOf37", 20, 37, false, 2, kTwoColumnsOf37, kTwoColumnsOf37Attrs},
        WideCase{"TwoColumnsOf76Centred", 25, 76, true, 2, kTwoColumnsOf76Centred,
                 kTwoColumnsOf76CentredAttrs},
        WideCase{"ThreeColumnsOf23", 44, 23, false, 3, kThreeColumnsOf23, kThreeColumnsOf23Attrs},
        WideCase{"ThreeColumnsOf24", 44, 24, false, 3, kThreeColumnsOf24, kThreeColumnsOf24Attrs},
        WideCase{"ThreeColumnsOf30AtRow9", 26, 30, false, 3, kThreeColumnsOf30AtRow9,
                 kThreeColumnsOf30AtRow9Attrs},
        WideCase{"FullThreeColumnsOf76Centred", 45, 76, true, 3, kFullThreeColumnsOf76Centred,
                 kFullThreeColumnsOf76CentredAttrs}),
    [](const auto& info) { return std::string(info.param.name); });

// The first title has this width and the other two lines are short, so the first one alone decides
// the size of the box.
struct WideTitleCase {
  int width;
  const char* text;   // the main screen's picture
  const char* attrs;  // and its attributes'
};
void PrintTo(const WideTitleCase& c, std::ostream* os) {
  *os << c.width << " wide";
}

// A suite of its own, because the menu stays the same here and the title box is what varies.
class WideTitleTest : public MainMenuTest, public ::testing::WithParamInterface<WideTitleCase> {};

// The widest titles stand on rows 2 to 6 from column 1, whole; at 76 the box
// takes all 80 columns and its shadow's column falls off the screen. The
// menu of "One" and "QUIT" stands under it, where it always was.
TEST_P(WideTitleTest, TitleBoxStaysOnRowsTwoToSix) {
  // Reuses the entry texts, so that a title cut at its end would show up as a missing letter.
  const std::string title = WideEntry(1, GetParam().width);
  // Written by hand because WriteBook has fixed titles. The two blank lines are the sound and the
  // centring, and the file simply ends after its only entry; the menu still holds just "One" and
  // "QUIT", so the blank lines WriteBook adds are not needed where no file name follows.
  dir.Write("bbok.cfg", title + "\r\nSecond\r\nBy\r\n\r\n\r\nOne\r\n");
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(GetParam().text, GetParam().attrs, support::kStartLegend);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

// The box is 79 wide and starts at column 38 - 37 = 1. "Second" leaves 75 - 6 = 69 blanks, 34 in
// front and 35 behind, and "By" leaves 73, split into 36 and 37; the margin of one on each side
// comes on top.
constexpr const char* kTitleOf75 = R"(

╔═════════════════════════════════════════════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║
║                                   Second                                    ║
║                                     By                                      ║
╚═════════════════════════════════════════════════════════════════════════════╝


                                   ╔══════╗
                                   ║ One  ║
                                   ║ QUIT ║
                                   ╚══════╝













)";
// The title's shadow has column 80 and row 7. The menu below keeps its place and its colours, as
// its box is worked out from its own entries.
constexpr const char* kTitleOf75Attrs = R"(
................................................................................
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
ftttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
...................................ffffffff.....................................
...................................fhhhhhhfs....................................
...................................fttttttfs....................................
...................................ffffffffs....................................
....................................ssssssss....................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";
// At 76 the short lines divide evenly: 35 blanks on either side of "Second" and 37 on either side
// of "By". The first line is still shown whole.
constexpr const char* kTitleOf76 = R"(

╔══════════════════════════════════════════════════════════════════════════════╗
║ E01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ║
║                                    Second                                    ║
║                                      By                                      ║
╚══════════════════════════════════════════════════════════════════════════════╝


                                   ╔══════╗
                                   ║ One  ║
                                   ║ QUIT ║
                                   ╚══════╝













)";
// As in the menu of one wide column, the border reaches column 80 and the shadow beside the box is
// left out, while the row below it stays.
constexpr const char* kTitleOf76Attrs = R"(
................................................................................
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
.sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
................................................................................
...................................ffffffff.....................................
...................................fhhhhhhfs....................................
...................................fttttttfs....................................
...................................ffffffffs....................................
....................................ssssssss....................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// The two widths are the last one with room for the whole shadow and the one that takes up every
// column.
INSTANTIATE_TEST_SUITE_P(Widths, WideTitleTest,
                         ::testing::Values(WideTitleCase{75, kTitleOf75, kTitleOf75Attrs},
                                           WideTitleCase{76, kTitleOf76, kTitleOf76Attrs}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "Wide";
                         });

TEST_F(MainMenuTest, TheFortyFifthEntryOpensItsOwnFile) {
  WriteNumberedBook(45);  // three columns of 16 rows: entry 45 is row 13 of the third
  // The right arrow moves by a whole column of 16 rows: from entry 1 to 17 and then to 33. Twelve
  // times Down from there gives 45, the last one before "QUIT".
  Extended(77);
  Extended(77);
  for (int i = 0; i < 12; ++i) Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // The number of the entry and the name that belongs to it are checked separately, because a slip
  // by one in the list of names would leave this number right and open a different file.
  EXPECT_EQ(shell::SelectedEntry, 45);
  // The file does not exist, so the box that reports it reveals which name was looked up. The
  // blank after the name makes sure that it ends there. No key closes the box, so it is still on
  // the screen when the run stops.
  EXPECT_NE(ScreenText().find("CANNOT READ FILE: e45.txt "), std::string::npos);
}

// Width 26: the corner at column 38 - 13, the text from column 27.
constexpr const char* kCentredTitles = R"(

                        ╔════════════════════════════╗
                        ║           Short            ║
                        ║ A much longer second title ║
                        ║            Mid             ║
                        ╚════════════════════════════╝


                                   ╔══════╗
                                   ║ One  ║
                                   ║ QUIT ║
                                   ╚══════╝













)";
// The box is as wide as the longest of the three titles, whichever line that is: 26 + 4 = 30 cells
// from column 25, with the shadow one column further to the right.
constexpr const char* kCentredTitlesAttrs = R"(
................................................................................
........................ffffffffffffffffffffffffffffff..........................
........................fttttttttttttttttttttttttttttfs.........................
........................fttttttttttttttttttttttttttttfs.........................
........................fttttttttttttttttttttttttttttfs.........................
........................ffffffffffffffffffffffffffffffs.........................
.........................ssssssssssssssssssssssssssssss.........................
................................................................................
...................................ffffffff.....................................
...................................fhhhhhhfs....................................
...................................fttttttfs....................................
...................................ffffffffs....................................
....................................ssssssss....................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

TEST_F(MainMenuTest, TitlesStandCentredAsOneBlockAtRowTwoOnTheClearedScreen) {
  // The line for centring is blank, and the titles are centred all the same; that setting concerns
  // the menu's entries. "Short" has 21 blanks to share out, 10 in front and 11 behind.
  dir.Write("bbok.cfg", "Short\r\nA much longer second title\r\nMid\r\n\r\n\r\nOne\r\n");
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(kCentredTitles, kCentredTitlesAttrs, support::kStartLegend);
}

// Width 12 at column 32: "B" and "QUIT" centred, the odd blank behind.
constexpr const char* kCentredEntries = R"(

                             ╔══════════════════╗
                             ║      Title       ║
                             ║ The second title ║
                             ║        By        ║
                             ╚══════════════════╝


                               ╔══════════════╗
                               ║ A long entry ║
                               ║      B       ║
                               ║     QUIT     ║
                               ╚══════════════╝












)";
// The menu's box is 16 cells wide from column 38 - 6 = 32. The highlight fills the whole inner
// width of 14, whatever the length of the entry and however it is placed.
constexpr const char* kCentredEntriesAttrs = R"(
................................................................................
.............................ffffffffffffffffffff...............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................fttttttttttttttttttfs..............................
.............................ffffffffffffffffffffs..............................
..............................ssssssssssssssssssss..............................
................................................................................
...............................ffffffffffffffff.................................
...............................fhhhhhhhhhhhhhhfs................................
...............................fttttttttttttttfs................................
...............................fttttttttttttttfs................................
...............................ffffffffffffffffs................................
................................ssssssssssssssss................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

TEST_F(MainMenuTest, CentredEntriesAreCentredInTheirBox) {
  // One entry is long and one is a single letter, so the centring can be seen: "B" has 5 blanks in
  // front and 6 behind, and "QUIT" has 4 on either side.
  WriteBook({{"A long entry", "B"}, {"a.txt", "b.txt"}, true});
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(kCentredEntries, kCentredEntriesAttrs, support::kStartLegend);
}

TEST_F(MainMenuTest, TheHighlightStartsOnTheFirstEntry) {
  WriteNumberedBook(5);
  // A selection left over from elsewhere is planted before the start. If the program did not set
  // its own, the highlight would come up on the fourth entry.
  kit::TextList.selection = 4;
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(kit::TextList.selection, 1);
  // The entries are 8 wide, so the box is at column 34 and column 35 is the first cell inside it.
  // Entry 1 is on row 10; the next check looks at row 13, where entry 4 stands and where the
  // highlight would be if the planted value had survived.
  EXPECT_EQ(AttrAt(35, 10), kBar);
  EXPECT_EQ(AttrAt(35, 13), kBoxText);
}

// ---------------------------------------------------------------- leaving

struct LeaveCase {
  const char* label;
  // The probe is passed along with the fixture because it is a protected member, and a lambda
  // outside the class could not reach it. The script only queues input; nothing happens until the
  // program is run.
  std::function<void(MainMenuTest&, ProbeHost&)> script;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.label;
}

// Every way of leaving has to end alike, so the checks are written once and only the input
// differs.
class MenuLeaveTest : public MainMenuTest, public ::testing::WithParamInterface<LeaveCase> {};

// The result is compared with 0 directly: an empty optional does not equal 0, so a program that
// was still waiting would fail here as well as one with another exit code. The first tone shows
// that the opening sweep rises from 100 Hz, and the last 60 that the closing one falls.
TEST_P(MenuLeaveTest, EndsWithTheFallingSweepABlankScreenAndExitCodeZero) {
  WriteNumberedBook(3);
  GetParam().script(*this, probe);
  EXPECT_EQ(RunProgramEntry(), 0);
  EXPECT_EQ(support::ToneFrequencies(probe.tones).front(), 100);  // the opening sweep
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
  ExpectBlankShutdownScreen();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenuLeaveTest,
    ::testing::Values(LeaveCase{"Esc", [](MainMenuTest& t, ProbeHost&) { t.Key(27); }},
                      LeaveCase{"RightButton",
                                [](MainMenuTest& t, ProbeHost& h) {
                                  // The driver has to be reported as present before the program
                                  // starts, since the script runs ahead of it; the pointer's
                                  // buttons would otherwise have nothing to come through.
                                  h.driverPresent = true;
                                  const std::uint64_t at = t.NextKeyTime();
                                  // The slot is taken from the keys' time line, so the click
                                  // arrives while the menu is waiting. The button goes down at
                                  // that time and up again 50 ms later, which makes it one
                                  // complete click.
                                  h.PointerButtons(at, false, true);
                                  h.PointerButtons(at + 50, false, false);
                                }},
                      LeaveCase{"EnterOnQuit",
                                [](MainMenuTest& t, ProbeHost&) {
                                  t.Extended(72);  // up from the first entry wraps to "QUIT"
                                  t.Key(13);
                                }},
                      LeaveCase{"DownToQuit",
                                [](MainMenuTest& t, ProbeHost&) {
                                  // The book has three entries, so three times Down leads from
                                  // entry 1 to the fourth line, which is "QUIT". It is the same
                                  // line that the case before reaches by wrapping upwards.
                                  for (int i = 0; i < 3; ++i) t.Extended(80);
                                  t.Key(13);
                                }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainMenuTest, WithSoundOffTheProgramEndsSilently) {
  // The fourth line of the configuration turns the sound off. The record has to be completely
  // empty, so the opening sweep, the menu and the closing sweep must all respect it.
  WriteBook({{"One"}, {"one.txt"}, false, "no sound"});
  Esc();
  EXPECT_EQ(RunProgramEntry(), 0);
  EXPECT_TRUE(probe.tones.empty());
}

// The box uses the same rule for its place as the titles do: its text is 40 wide, so it starts at
// column 38 - 20 = 18. The second line is shorter and stands at the left, because there is no
// configuration that could ask for centring.
constexpr const char* kNoConfiguration = R"(









                 ╔══════════════════════════════════════════╗
                 ║ Cannot find BBOK.CFG, an essential file. ║
                 ║ Press any key to return to DOS...        ║
                 ╚══════════════════════════════════════════╝












)";
// The only box on the screen, without a title box above it or a menu, since both take their text
// from the file that is missing.
constexpr const char* kNoConfigurationAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
.................ffffffffffffffffffffffffffffffffffffffffffff...................
.................fttttttttttttttttttttttttttttttttttttttttttfs..................
.................fttttttttttttttttttttttttttttttttttttttttttfs..................
.................ffffffffffffffffffffffffffffffffffffffffffffs..................
..................ssssssssssssssssssssssssssssssssssssssssssss..................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// No book is written, and the directory is empty. The first run has no key and stops at the box so
// that its picture can be compared; the second one presses a key to see how the program ends.
TEST_F(MainMenuTest, NoConfigurationShowsTheBoxThenEndsBlankWithOne) {
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(kNoConfiguration, kNoConfigurationAttrs, support::kStartLegend);

  // The program keeps its state in globals, which the first run has used. They have to be put back
  // to their starting values before the entry point is called a second time in the same process.
  support::ResetProgramState();
  Key('x');
  // Exit code 1 tells this end apart from a normal one, which gives 0. It also ends without the
  // falling sweep, as the next check shows.
  EXPECT_EQ(RunProgramEntry(), 1);
  EXPECT_TRUE(probe.tones.empty());
  ExpectBlankShutdownScreen();
}

// ---------------------------------------------------------------- the menu again

TEST_F(MainMenuTest, ALetterShowsTheSameMenuAgainWithTheHighlightKept) {
  // The letter has no meaning in the menu. It must neither open anything nor move the highlight,
  // which is on the second entry when the letter arrives.
  WriteNumberedBook(4);
  Down();
  Key('x');
  ASSERT_FALSE(RunProgramEntry().has_value());
  // Kept for the comparison at the end, since the second run draws over the screen.
  const std::string again = ScreenText();
  EXPECT_EQ(kit::TextList.selection, 2);
  // Entry 2 is on row 11 and entry 1 on row 10. Both are checked, because a redraw that forgot to
  // remove the old highlight would leave two of them.
  EXPECT_EQ(AttrAt(35, 11), kBar);
  EXPECT_EQ(AttrAt(35, 10), kBoxText);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);  // the title box was not drawn again
  // The key was sent as a small letter and is kept as a capital. This also proves that the letter
  // was really read, and that the run did not stop before it.
  EXPECT_EQ(kit::LastKey, 'X');

  // The same screen as before the letter.
  support::ResetProgramState();
  // The reset above deals with the program's state, while the record of tones belongs to the
  // probe, so it is emptied here.
  probe.tones.clear();
  // The second run gets the Down and no letter, which makes its screen the one that the letter was
  // pressed on. Equal text in both runs means that the letter changed nothing visible.
  Down();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(ScreenText(), again);
}

TEST_F(MainMenuTest, EnterOnABlankFillerEntryOpensNothing) {
  WriteNumberedBook(14);  // 15 entries with "QUIT": two columns and a blank 16th
  // The first entry is highlighted at the start, and going up from it wraps to the last cell of
  // the grid. That is the blank 16th cell and not "QUIT", which is the 15th.
  Up();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // The selection stays on the blank cell after Enter, so the menu has come back as it was. No
  // program was run and no error box is up, as the two checks after this one show.
  EXPECT_EQ(kit::TextList.selection, 16);
  EXPECT_TRUE(probe.runs.empty());
  EXPECT_EQ(ScreenText().find("CANNOT READ FILE"), std::string::npos);
  // Entry 16 is the last of the right column: row 9 + 8, its bar from 29 + 12.
  EXPECT_EQ(AttrAt(41, 17), kBar);
  // The title box's text lies in columns 32 to 47, 16 cells for the longest title. "Title" has 5
  // blanks in front and 6 behind. Finding it here shows that the screen was not cleared, as it
  // would be for an entry that opens something.
  EXPECT_EQ(RowText(3, 32, 47), "     Title      ");
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

// ---------------------------------------------------------------- read errors

struct ReadErrorCase {
  const char* label;
  // The name also appears in the first line of the box, so it has to match the picture given
  // below.
  std::string fileName;  // as written in the configuration
  bool centered;
  const char* text;  // the read-error box over the cleared screen
};
void PrintTo(const ReadErrorCase& c, std::ostream* os) {
  *os << c.label;
}

// The read-error box's colours, whatever it says.
constexpr const char* kReadErrorAttrs = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
....................fffffffffffffffffffffffffffffffffffffff.....................
....................ftttttttttttttttttttttttttttttttttttttfs....................
....................ftttttttttttttttttttttttttttttttttttttfs....................
....................ftttttttttttttttttttttttttttttttttttttfs....................
....................fffffffffffffffffffffffffffffffffffffffs....................
.....................sssssssssssssssssssssssssssssssssssssss....................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// Both tests of this suite need the same book and the same directory on the disk, which the helper
// prepares so that they differ only in the keys.
class ReadErrorTest : public MainMenuTest, public ::testing::WithParamInterface<ReadErrorCase> {
 protected:
  void WriteErrorBook() {
    // Made for every case, although only one of them names it. A directory exists and yet cannot
    // be read as a chapter, so it must end in the same box as a missing file.
    std::filesystem::create_directory(dir.path() / "folder");
    WriteBook({{"The chapter"}, {GetParam().fileName}, GetParam().centered});
  }
};

// No key is queued after Enter, so the run stops with the box on the screen. The colours are the
// same for every case because the second line, 35 wide, sets the size of the box: no name used
// here makes the first line longer than that.
TEST_P(ReadErrorTest, ShowsTheCentredBoxAfterTheRisingSweep) {
  WriteErrorBook();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_SCREEN(GetParam().text, kReadErrorAttrs, support::kStartLegend);
  // The last sweep recorded is the rising one. The falling sweep comes only when the box is
  // closed, so finding it here would mean that the box did not wait.
  EXPECT_EQ(LastTones(probe.tones), Sweep(true));
  EXPECT_EQ(probe.tones.size(), 60u + 1u + 60u);  // opening, the menu's click, the box's sweep
}

// Continues the previous test by one key. The falling sweep answers the rising one, and then the
// menu is drawn again with its highlight on the entry that failed.
TEST_P(ReadErrorTest, EscOnTheBoxGoesBackToTheMenu) {
  WriteErrorBook();
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
  // The entry is 11 wide, so its box starts at column 38 - 5 = 33 and its text at column 35. Being
  // the widest entry it fills its cell, so centring does not move it and the columns hold for
  // every case.
  EXPECT_EQ(RowText(10, 35, 45), "The chapter");
  EXPECT_EQ(AttrAt(34, 10), kBar);
  // The box of the error is gone and the screen was cleared for it, so the title box and the menu
  // have both been drawn and saved anew. A count of three would mean that something was left on
  // the stack.
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
  // A chapter that could not be opened must not leave its file variable open, since the next entry
  // chosen uses the same one.
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

// Three lines 35 wide: the corner at column 21, row 10; the title box is gone.
constexpr const char* kMissing = R"(









                    ╔═════════════════════════════════════╗
                    ║ CANNOT READ FILE: missing.txt       ║
                    ║ Perhaps it is missing or misplaced. ║
                    ║ Press any key to return to menu.    ║
                    ╚═════════════════════════════════════╝











)";
// With centring on, the first line of 29 has 6 blanks to share, 3 on either side, and the last one
// of 32 has 3, split into 1 and 2. The middle line fills the box and does not move.
constexpr const char* kMissingCentred = R"(









                    ╔═════════════════════════════════════╗
                    ║    CANNOT READ FILE: missing.txt    ║
                    ║ Perhaps it is missing or misplaced. ║
                    ║  Press any key to return to menu.   ║
                    ╚═════════════════════════════════════╝











)";
// The wording is the same as for a missing file; the box makes no difference between a name that
// is not there and one that is a directory.
constexpr const char* kDirectory = R"(









                    ╔═════════════════════════════════════╗
                    ║ CANNOT READ FILE: folder            ║
                    ║ Perhaps it is missing or misplaced. ║
                    ║ Press any key to return to menu.    ║
                    ╚═════════════════════════════════════╝











)";
// The box keeps its width because the second line decides it, so the first line is the label alone
// with blanks after it.
constexpr const char* kEmptyName = R"(









                    ╔═════════════════════════════════════╗
                    ║ CANNOT READ FILE:                   ║
                    ║ Perhaps it is missing or misplaced. ║
                    ║ Press any key to return to menu.    ║
                    ╚═════════════════════════════════════╝











)";

// The cases differ in why the file cannot be read and in whether the book centres its text; the
// sounds and the colours are expected to be the same throughout.
INSTANTIATE_TEST_SUITE_P(Files, ReadErrorTest,
                         ::testing::Values(ReadErrorCase{"Missing", "missing.txt", false, kMissing},
                                           ReadErrorCase{"MissingCentred", "missing.txt", true,
                                                         kMissingCentred},
                                           ReadErrorCase{"Directory", "folder", false, kDirectory},
                                           ReadErrorCase{"EmptyName", "", false, kEmptyName}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- long names

struct LongNameCase {
  const char* label;
  std::string fileName;                  // as written in the configuration
  std::vector<std::string> createFiles;  // each holds its own name as its one line
  // Texts with a newline on both sides must fill a whole row, so that a short name is not found
  // inside a longer one that begins in the same way. For a program this is the name it has to be
  // started with.
  std::string shown;                     // row 1 of the chapter, or the box's first line
  // Most cases open a text, so they leave this out and get zero; the one that names a program
  // gives 1.
  std::size_t runs = 0;
};
void PrintTo(const LongNameCase& c, std::ostream* os) {
  *os << c.label;
}

// A file name in the old form has at most 12 characters, 8 + 1 + 3. The suite covers what happens
// to lines beyond that length and that nothing changes for those within it.
class LongNameTest : public MainMenuTest, public ::testing::WithParamInterface<LongNameCase> {};

// A file-name line longer than 12 characters opens whole where its cut
// names nothing; a book of short names is read as it always was.
TEST_P(LongNameTest, OpensTheWholeNameOnlyWhereTheCutNamesNothing) {
  const LongNameCase& c = GetParam();
  // Each file has its own name on its second line. Whichever file is opened, the screen then tells
  // which one it was, and this matters where two of them could be meant.
  for (const std::string& name : c.createFiles) dir.Write(name, "#!/bin/sh\n" + name + "\n");
  WriteBook({{"The entry"}, {c.fileName}});
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.runs.size(), c.runs);
  // The page or the box may be shown at any wait, so the record of all waits is searched. The
  // final screen is added to the message to help when the text is not found.
  if (c.runs == 0) {
    EXPECT_TRUE(probe.Showed(c.shown)) << ScreenText();
  } else {
    // The program gets its whole name and no further arguments. The cut form, which would be
    // "long-program", must not turn up here.
    EXPECT_EQ(probe.runs[0].argv, std::vector<std::string>{c.shown});
  }
}

// The first 12 characters of "chapter-one-long.txt" are "chapter-one-". If a file has that name,
// in small letters or capitals, it is opened even though the whole name exists too; only otherwise
// is the whole name tried. If neither is there, the box shows the cut name. "one.txt" with six
// blanks has 13 characters, and the blanks do not count as part of the name. "CHAPTER1.TXT" has
// exactly 12, so nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    Names, LongNameTest,
    ::testing::Values(
        LongNameCase{"OnlyTheWholeNameIsThere",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt"},
                     "chapter-one-long.txt"},
        LongNameCase{"TheCutIsThereToo",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt", "chapter-one-"},
                     "\nchapter-one-\n"},
        LongNameCase{"TheCutInOtherCaseIsThere",
                     "chapter-one-long.txt",
                     {"chapter-one-long.txt", "CHAPTER-ONE-"},
                     "\nCHAPTER-ONE-\n"},
        LongNameCase{
            "NeitherIsThere", "chapter-one-long.txt", {}, "CANNOT READ FILE: chapter-one-"},
        LongNameCase{"TheWholeNameInOtherCase",
                     "Chapter-One-Long.TXT",
                     {"chapter-one-long.txt"},
                     "chapter-one-long.txt"},
        LongNameCase{"BlanksAfterAShortName", "one.txt      ", {"one.txt"}, "\none.txt\n"},
        LongNameCase{"AProgramByItsWholeName",
                     "long-program.exe",
                     {"long-program.exe"},
                     "long-program.exe",
                     1},
        LongNameCase{"ADosBookIsUnchanged", "CHAPTER1.TXT", {"chapter1.txt"}, "\nchapter1.txt\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- programs

// Sets PATH for one test and puts the old value back.
class PathTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The pointer leads into the environment, which the tests change with setenv. The value is
    // therefore copied into a string at once and not kept as a pointer.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    // The counter goes on from one test to the next, so each test remembers where it started and
    // looks only at the difference.
    swapsBefore = platform::SwapVectorsCount();
    // Both directories exist in every test, so a case only has to put a file into one of them, and
    // a case that names neither still has a search path of real directories.
    for (const char* d : {"other", "bin"}) std::filesystem::create_directories(dir.path() / d);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a search path left behind would change the
    // tests that run later. It is put back before the base class takes down its own part.
    setenv("PATH", savedPath_.c_str(), 1);
    MainMenuTest::TearDown();
  }
  // Builds absolute paths from names relative to the book and joins them with colons, in the order
  // in which they are to be searched. The colon goes only between two parts, because an empty part
  // at either end has a meaning of its own for many programs that read PATH.
  void SetPath(const std::vector<std::string>& dirs) {
    std::string list;
    for (const auto& d : dirs) list += (list.empty() ? "" : ":") + (dir.path() / d).string();
    setenv("PATH", list.c_str(), 1);
  }
  // A file, or a directory when the name ends in '/'.
  void Make(const std::string& name) {
    // A case that needs no file passes an empty name. The check also protects back() on the next
    // line, which may not be called on an empty string.
    if (name.empty()) return;
    if (name.back() == '/') {
      // A directory that has the name of a program serves to show that the search does not take it
      // for one.
      std::filesystem::create_directories(dir.path() / name);
    } else {
      // The contents begin like a shell script and not like a DOS program, so the file counts as a
      // native program and is expected to run directly and not through DOSBox.
      dir.Write(name, "#!/bin/sh\necho hello\n");
    }
  }

  int swapsBefore = 0;

 private:
  std::string savedPath_;
};

struct ProgramCase {
  const char* label;
  std::string fileName;                  // as written in the configuration
  std::vector<std::string> createFiles;  // relative to the book
  // A bare name stands for a program in the book itself, and a name with a directory for one found
  // along PATH. The test reads this difference from the slash.
  std::string expectPath;                // relative to the book
  // The single argument expected after the program, or empty where there must be none. For a batch
  // file it is "/c" joined to the name without a blank.
  std::string expectTail;
};
void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.label;
}

class ProgramRunTest : public PathTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramRunTest, RunsWhatTheSearchFindsWithTheScreenClearedInBoxColours) {
  const ProgramCase& c = GetParam();
  // "other" is searched before "bin". The files of each case are in only one of the two, so both
  // places are shown to be looked at.
  SetPath({"other", "bin"});
  // Needed for the case whose batch file is in a subdirectory; the others do not use it.
  std::filesystem::create_directories(dir.path() / "sub");
  for (const std::string& name : c.createFiles) Make(name);
  // The program is the second entry on purpose. The highlight starts on the first, so finding it
  // on the second afterwards shows that it was kept and not merely set anew.
  WriteBook({{"First", "The program"}, {"first.txt", c.fileName}});
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 1u);
  // A program in the book is started by its bare name, while one found along PATH is started by
  // its full path. The expected first argument follows from whether the case's path has a slash in
  // it.
  const bool inBook = c.expectPath.find('/') == std::string::npos;
  std::vector<std::string> argv{inBook ? c.expectPath : (dir.path() / c.expectPath).string()};
  if (!c.expectTail.empty()) argv.push_back(c.expectTail);
  EXPECT_EQ(probe.runs[0].argv, argv);
  // While it ran: a blank screen in the box colours, the vectors swapped once.
  EXPECT_EQ(probe.screenAtRun, std::string(24, '\n'));
  // The text shows only that the screen was blank; this shows the colour it was cleared in, which
  // is that of box text and not that of the page.
  EXPECT_EQ(probe.attrAtRun, kBoxText);
  // One swap before the program starts and a second after it returns. The first count was taken in
  // the middle of the run, so it has to be 1, and the count at the end has to be 2.
  EXPECT_EQ(probe.swapsAtRun - swapsBefore, 1);
  EXPECT_EQ(platform::SwapVectorsCount() - swapsBefore, 2);
  // This has to hold before the subtraction on the next line, since the count is unsigned and a
  // smaller one would wrap round. An ASSERT is used because the rest would have no meaning without
  // those tones.
  ASSERT_GE(probe.tonesAtRun, 60u);
  // The 60 tones just before the run are the rising sweep, and the 60 from the run on are the
  // falling one. The sweeps therefore enclose the program and do not overlap with it.
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun - 60), Sweep(true));
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun), Sweep(false));
  // The menu is back with the highlight on the program's entry.
  EXPECT_EQ(kit::TextList.selection, 2);
  // Entry 2 is on row 11. "The program" is 11 wide, so its text takes columns 35 to 45 and the
  // highlight begins one column before it.
  EXPECT_EQ(RowText(11, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 11), kBar);
  EXPECT_FALSE(probe.Showed("CANNOT READ FILE"));
}

// Programs are found in the book first and then along PATH, whatever the case of their ending. A
// batch file needs command.com, which gets "/c" and the name as one argument; if the batch file is
// on the disk its spelling there is used, with "SUB\\Go.Bat" becoming sub/go.bat, and if it is not
// the name is passed on as written, as for BACKUP.BAT.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramRunTest,
    ::testing::Values(
        ProgramCase{"ExeInTheBook", "tool.exe", {"tool.exe"}, "tool.exe", ""},
        ProgramCase{"SmallLettersAlongPath", "tool.exe", {"bin/tool.exe"}, "bin/tool.exe", ""},
        ProgramCase{"MixedCaseCom", "Tool.Com", {"bin/Tool.Com"}, "bin/Tool.Com", ""},
        ProgramCase{"CapitalExe", "TOOL.EXE", {"other/TOOL.EXE"}, "other/TOOL.EXE", ""},
        ProgramCase{"BatchThroughCommandCom",
                    "run.bat",
                    {"bin/command.com"},
                    "bin/command.com",
                    "/crun.bat"},
        ProgramCase{"BatchNotOnTheDisk",
                    "BACKUP.BAT",
                    {"other/command.com"},
                    "other/command.com",
                    "/cBACKUP.BAT"},
        // The interpreter opens the name as it stands, so it gets the disk's spelling.
        ProgramCase{"BatchInCapitalsOnTheDiskInSmall",
                    "RUN.BAT",
                    {"bin/command.com", "run.bat"},
                    "bin/command.com",
                    "/crun.bat"},
        ProgramCase{"BatchInASubdirectory",
                    "SUB\\Go.Bat",
                    {"bin/command.com", "sub/go.bat"},
                    "bin/command.com",
                    "/csub/go.bat"}),
    [](const auto& info) { return std::string(info.param.label); });

struct MissingProgramCase {
  const char* label;
  std::string fileName;
  std::string createFile;
  // What the fake host returns for the run. It matters only in the case that gets as far as a run,
  // where 2 stands for a start that failed.
  int runResult;
  // Tells apart the two ways to the same box: 0 where the search found nothing to start, and 1
  // where something was started and the result reported a failure.
  std::size_t runs;
};
void PrintTo(const MissingProgramCase& c, std::ostream* os) {
  *os << c.label;
}

// Needs the search path of PathTest, because most of the cases are about what is, or is not, found
// along it.
class MissingProgramTest : public PathTest,
                           public ::testing::WithParamInterface<MissingProgramCase> {};

TEST_P(MissingProgramTest, ShowsTheReadErrorBoxNamingTheEntrysFileThenTheMenu) {
  const MissingProgramCase& c = GetParam();
  SetPath({"bin"});
  Make(c.createFile);
  // The fake host keeps this value and hands it back when a program is run, so it has to be set
  // before the entry point is called.
  probe.runResult = c.runResult;
  WriteBook({{"The program"}, {c.fileName}});
  Enter();
  // The Esc closes the error box. Without it the run would stop there, and the checks on the last
  // sweep and on the menu would have nothing to look at.
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.runs.size(), c.runs);
  // The box names the file as the configuration has it, also for the batch file where command.com
  // is what is missing. The box is gone by the end, so it is looked for among the recorded waits.
  EXPECT_TRUE(probe.Showed("CANNOT READ FILE: " + c.fileName + " "));
  EXPECT_TRUE(probe.Showed("Perhaps it is missing or misplaced."));
  // Both swaps take place even where nothing was started, so they stay in balance on every path
  // through the failed run.
  EXPECT_EQ(platform::SwapVectorsCount() - swapsBefore, 2);
  // Opening, click, the sweep before the run, the sweep after the box.
  ASSERT_EQ(probe.tones.size(), 60u + 1u + 60u + 60u);
  // The 60 opening tones and one click take up the indexes 0 to 60, so the sweep before the run
  // starts at 61 and the one after the box at 61 + 60 = 121. The box itself adds no sweep, unlike
  // the one for a chapter that cannot be read, which brings its own.
  EXPECT_EQ(TonesFrom(probe.tones, 61), Sweep(true));
  EXPECT_EQ(TonesFrom(probe.tones, 121), Sweep(false));
  EXPECT_EQ(RowText(10, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 10), kBar);
}

// The four ways to fail: no such file, a batch file without an interpreter to run it, a directory
// named like a program, and a program that is there but does not start. No DOSBox is on the search
// path here, so the batch file has nowhere else to go.
INSTANTIATE_TEST_SUITE_P(
    Programs, MissingProgramTest,
    ::testing::Values(MissingProgramCase{"NotFound", "gone.exe", "", 0, 0},
                      MissingProgramCase{"NoCommandCom", "run.bat", "run.bat", 0, 0},
                      MissingProgramCase{"OnlyADirectory", "dir.com", "bin/dir.com/", 0, 0},
                      MissingProgramCase{"StartFails", "tool.exe", "tool.exe", 2, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- DOS programs

// Bytes of a DOS program: the .COM ends through DOS at once; the .EXE has
// the DOS signature.
const std::string kDosCom("\xb8\x00\x4c\xcd\x21", 5);
// The length is given because the bytes contain zeros; a string built from the pointer alone would
// end at the first of them, after three bytes.
const std::string kDosExe("MZ\x90\x00\x03\x00", 6);
// The literal is split after the first byte because a hex escape takes in every hex digit that
// follows it, and the letter E is one. Written together, the escape would no longer mean a single
// byte 0x7f. Neighbouring literals are joined only after the escapes have been read.
const std::string kElf(
    "\x7f"
    "ELF\x02\x01\x01",
    7);

// A book with DOSBox (a stand-in) along PATH and a display for its window;
// the display settings of the caller are put back afterwards.
class DosProgramTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    for (const char* name : kDisplayVariables) {
      const char* value = std::getenv(name);
      // An optional keeps a variable that was not set apart from one set to an empty text. The two
      // are put back differently, one by removing it and the other by setting it.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      // Removing all three makes the result independent of the desktop on which the tests run;
      // otherwise a variable of the caller could stand in for a display that the test has taken
      // away.
      unsetenv(name);
    }
    setenv("DISPLAY", ":0", 1);
    // Overrides whatever PATH the machine has, so a DOSBox installed there is not found. The base
    // class saved the old value in its own SetUp, which is why that has to run first.
    SetPath({"bin"});
    Executable("bin/dosbox");
  }
  void TearDown() override {
    // Goes through exactly what SetUp saved, so every variable that was removed gets its old state
    // again, whatever the test did to it in between. PATH is left to the base class.
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    PathTest::TearDown();
  }
  void Executable(const std::string& name) {
    dir.Write(name, "#!/bin/sh\n");
    // The owner's execute bit makes the file count as a program that can be started. Its contents
    // do not matter, since the fake host only records the run.
    std::filesystem::permissions(dir.path() / name, std::filesystem::perms::owner_all);
  }
  // The arguments expected after the path of DOSBox. Each -c gives one command to its shell, and
  // they run in order: the current directory becomes drive C, C becomes the current drive, the
  // program starts, and EXIT closes DOSBox once the program has ended. -noautoexec keeps the
  // user's own start-up commands out.
  static std::vector<std::string> DosBox(const std::string& command) {
    return {"-noautoexec", "-c", "MOUNT C .", "-c", "C:", "-c", command, "-c", "EXIT"};
  }

  // Kept in one list so that saving and removing always cover the same variables. A further
  // variable that can give DOSBox a display would have to be added here.
  static constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY",
                                                      "SDL_VIDEODRIVER"};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct DosCase {
  const char* label;
  std::string fileName;                                    // as written in the configuration
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  // In DOS spelling: capitals, with a backslash between directory and name. This is the command
  // typed at the prompt of DOSBox, so it differs from the file name in the configuration and on
  // the disk.
  std::string command;                                     // what DOSBox is told to start
};
void PrintTo(const DosCase& c, std::ostream* os) {
  *os << c.label;
}

// The files on the disk contain the bytes that tell a DOS program from a native one, which is why
// they are given for each case.
class DosRunTest : public DosProgramTest, public ::testing::WithParamInterface<DosCase> {};

TEST_P(DosRunTest, RunsInDosBoxWithTheBookAsDriveC) {
  const DosCase& c = GetParam();
  // For the case with a program in a subdirectory, which has to reach DOSBox as SUB\\T-1.COM.
  std::filesystem::create_directories(dir.path() / "sub");
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  WriteBook({{"First", "The program"}, {"first.txt", c.fileName}});
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 1u);
  // DOSBox is started by its full path, as anything found along PATH is. The commands follow it,
  // with only the one that starts the program changing from case to case.
  std::vector<std::string> argv{(dir.path() / "bin/dosbox").string()};
  for (const std::string& a : DosBox(c.command)) argv.push_back(a);
  EXPECT_EQ(probe.runs[0].argv, argv);
  EXPECT_TRUE(probe.runs[0].outputKept) << "DOSBox's log stays off the terminal";
  EXPECT_EQ(probe.swapsAtRun - swapsBefore, 1);
  // The picture drops trailing blanks, so 25 empty rows are joined by 24 newlines. This is what a
  // completely blank screen looks like as text.
  EXPECT_EQ(probe.screenAtRun, std::string(24, '\n'));
  // The falling sweep starts directly after DOSBox returns, just as it does after a native
  // program, so the user notices no difference in the way back to the menu.
  EXPECT_EQ(TonesFrom(probe.tones, probe.tonesAtRun), Sweep(false));
  EXPECT_EQ(RowText(11, 35, 45), "The program");
  EXPECT_EQ(AttrAt(34, 11), kBar);
  EXPECT_FALSE(probe.Showed("CANNOT READ FILE"));
}

// An .EXE is known by its signature, and a .COM file has none, so any .COM that is not a native
// program goes to DOSBox, even an empty one. Batch files come here when no command.com is found;
// they are started with CALL, because in DOS a batch file run without it does not return to the
// commands after it, and EXIT would not be reached. The spelling on the disk plays no part, as DOS
// names are given in capitals.
INSTANTIATE_TEST_SUITE_P(
    Programs, DosRunTest,
    ::testing::Values(
        DosCase{"ExeWithTheDosSignature", "game.exe", {{"game.exe", kDosExe}}, "GAME.EXE"},
        DosCase{"ComOfDosCode", "Tool.Com", {{"tool.com", kDosCom}}, "TOOL.COM"},
        DosCase{"EmptyCom", "NOTHING.COM", {{"nothing.com", ""}}, "NOTHING.COM"},
        DosCase{"ComInASubdirectory", "SUB\\T-1.COM", {{"sub/t-1.com", kDosCom}}, "SUB\\T-1.COM"},
        DosCase{
            "BatchWithoutCommandCom", "RUN.BAT", {{"run.bat", "@echo off\r\n"}}, "CALL RUN.BAT"},
        DosCase{
            "BatchSpeltOtherwiseOnTheDisk", "setup.bat", {{"SeTuP.bAt", ""}}, "CALL SETUP.BAT"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DosProgramTest, LinuxProgramsAndCommandComKeepRunningAsThey) {
  // The ending says DOS but the contents are those of a Linux program. The contents decide, so it
  // is run directly, although DOSBox is available on the search path.
  dir.Write("tool.com", kElf);
  dir.Write("run.bat", "");
  // With command.com in reach a batch file goes to it as before. DOSBox is second choice for batch
  // files and is used only when there is no command.com.
  Executable("bin/command.com");
  WriteBook({{"Linux", "Batch"}, {"tool.com", "RUN.BAT"}});
  Enter();
  // After the first program the menu comes back with the highlight on entry 1, so one Down is
  // enough to get to the batch file.
  Down();
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  ASSERT_EQ(probe.runs.size(), 2u);
  // The first run uses the bare name because the program is in the book. The second one shows the
  // full path of the interpreter and the batch file in the spelling of the disk, with small
  // letters.
  EXPECT_EQ(probe.runs[0].argv, std::vector<std::string>{"tool.com"});
  EXPECT_EQ(probe.runs[1].argv,
            (std::vector<std::string>{(dir.path() / "bin/command.com").string(), "/crun.bat"}));
}

struct DosRefusalCase {
  const char* label;
  std::string fileName;
  std::vector<std::pair<std::string, std::string>> files;
  // Changes the environment after the files have been written and before the program starts. It
  // may be empty for cases where the files alone are the reason for the refusal.
  std::function<void()> setting;
  std::string dosboxLog;
  // One in the single case where DOSBox does start and then reports that it cannot go on; zero
  // wherever the refusal comes before anything is run.
  std::size_t runs;
};
void PrintTo(const DosRefusalCase& c, std::ostream* os) {
  *os << c.label;
}

class DosRefusalTest : public DosProgramTest,
                       public ::testing::WithParamInterface<DosRefusalCase> {};

TEST_P(DosRefusalTest, ShowsTheReadErrorBox) {
  const DosRefusalCase& c = GetParam();
  std::filesystem::create_directories(dir.path() / "bin");
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  // An empty function tests false and is skipped; calling it would throw.
  if (c.setting) c.setting();
  // The output that the fake run hands back. No failing result is set in this test, so where the
  // box appears after a run, it is this text that tells the program that DOSBox did not get its
  // window.
  probe.runOutput = c.dosboxLog;
  WriteBook({{"The program"}, {c.fileName}});
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // The box alone does not show why it came. The number of runs tells a refusal beforehand from a
  // DOSBox that was started and gave up.
  EXPECT_EQ(probe.runs.size(), c.runs);
  EXPECT_TRUE(probe.Showed("CANNOT READ FILE: " + c.fileName + " "));
  EXPECT_EQ(RowText(10, 35, 45), "The program");
}

// Points the search path at a directory that does not exist, so nothing at all is found along it.
// The fixture puts the old value back.
void NoDosBoxOnPath() {
  setenv("PATH", "/nonexistent", 1);
}
void NoDisplay() {
  // Names the variables again because the list in the fixture is protected and a free function
  // cannot reach it. The two lists have to stay the same, or one display would be left over.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
}

// A DOS program must be in the book itself, as the book is drive C, so one found only along PATH
// is refused. Its name must also be one that DOS can take: a blank, a second dot or a percent
// sign, which the command line of DOS treats specially, is enough to refuse it. A batch file that
// is not on the disk is refused here, while with command.com it would have been passed on.
INSTANTIATE_TEST_SUITE_P(
    Programs, DosRefusalTest,
    ::testing::Values(
        DosRefusalCase{"NoDosBox", "game.com", {{"game.com", kDosCom}}, NoDosBoxOnPath, "", 0},
        DosRefusalCase{"NoDisplay", "game.com", {{"game.com", kDosCom}}, NoDisplay, "", 0},
        DosRefusalCase{"DosBoxCannotOpenItsWindow",
                       "game.com",
                       {{"game.com", kDosCom}},
                       nullptr,
                       "DOSBox version 0.74-3\n---\nExit to error: Can't init SDL\n",
                       1},
        DosRefusalCase{"OnlyAlongPath", "game.exe", {{"bin/game.exe", kDosExe}}, nullptr, "", 0},
        DosRefusalCase{"BatchNotThere", "gone.bat", {}, nullptr, "", 0},
        DosRefusalCase{"NotAShortName", "my game.com", {{"my game.com", kDosCom}}, nullptr, "", 0},
        DosRefusalCase{"TwoDots", "a.b.com", {{"a.b.com", kDosCom}}, nullptr, "", 0},
        DosRefusalCase{"ACommandCharacter", "go%1.bat", {{"go%1.bat", ""}}, nullptr, "", 0},
        DosRefusalCase{"DosBoxOnlyInTheBook",
                       "game.com",
                       {{"game.com", kDosCom}, {"dosbox", "#!/bin/sh\n"}},
                       [] {
                         // The relative name works because the current directory is the book's.
                         // The file is made executable so that its permissions cannot be the
                         // reason why it is not used.
                         std::filesystem::permissions("dosbox", std::filesystem::perms::owner_all);
                         setenv("PATH", ":/nonexistent:", 1);  // empty parts are not "."
                       },
                       "",
                       0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- the configuration as an entry

TEST_F(MainMenuTest, AConfigurationEntryBringsTheMenuStraightBack) {
  // The entry names the configuration itself. It is not opened as a chapter; the program reads it
  // again and goes back to the menu.
  WriteBook({{"Settings", "Other"}, {"bbok.cfg", "other.txt"}});
  Enter();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_EQ(probe.tones.size(), 60u + 1u);  // the opening sweep and the menu's click
  // The menu is waited on before and after the Enter, but the record leaves out a picture equal to
  // the one before it. A count of one therefore means that the second menu was identical and that
  // no other screen with a wait came between them.
  EXPECT_EQ(probe.waits.size(), 1u);        // nothing else was shown
  EXPECT_EQ(RowText(10, 36, 43), "Settings");
  EXPECT_EQ(AttrAt(35, 10), kBar);
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
}

// The configuration is there when the program starts and is deleted while it runs, so only the
// second reading fails. The box and the exit code are the same as when it is missing from the
// beginning, but by then the program knows the settings of the book.
TEST_F(MainMenuTest, AConfigurationEntryEndsTheProgramWhenTheFileHasGone) {
  WriteBook({{"Settings"}, {"bbok.cfg"}, true});
  // The time is needed twice, for the key and for the hook that waits for it, so the slot is taken
  // by hand and not through Enter.
  const std::uint64_t enterAt = NextKeyTime();
  probe.KeyAt(enterAt, 13);
  // Closes the box about the missing file. It comes two seconds after the Enter, when the box is
  // already waiting.
  Key(' ');
  // The capture by reference is sound because the program is run inside this same function, while
  // the local time and the fixture still exist.
  probe.afterPoll = [&] {
    // The hook runs after every poll, so it tries to remove the file again and again once the time
    // has come; removing a file that is already gone just returns false. Before that time the file
    // has to stay, since the program needs it to show its menu.
    if (probe.now >= enterAt) std::filesystem::remove(dir.path() / "bbok.cfg");
  };
  EXPECT_EQ(RunProgramEntry(), 1);
  // Centred in the box since the book centres its entries.
  EXPECT_TRUE(probe.Showed("Cannot find BBOK.CFG, an essential file."));
  // The second line is 33 wide in a box of 40, so 7 blanks are shared out as 3 in front and 4
  // behind. Without a book to read, the box has this line at the left.
  EXPECT_TRUE(probe.Showed("   Press any key to return to DOS...    "));
  EXPECT_EQ(probe.tones.size(), 60u + 1u);  // no sweep on the way out
  ExpectBlankShutdownScreen();
}

// ---------------------------------------------------------------- chapters

class MenuChapterTest : public MainMenuTest {
 protected:
  // One chapter is longer than a screen and one has two lines, so tests can tell from the screen
  // which was opened. The third file is only named in the book and does not exist; the tests using
  // this book do not open it.
  void WriteChapters() {
    dir.WriteNumberedLines("one.txt", 30);
    dir.Write("two.txt", "Second chapter\r\nits second line\r\n");
    WriteBook({{"One", "Two", "Three"}, {"one.txt", "two.txt", "three.txt"}});
  }
};

TEST_F(MenuChapterTest, TheHighlightComesBackOnTheChapterJustRead) {
  WriteChapters();
  // The second entry is chosen because the highlight starts on the first; one that returned to the
  // start would be noticed.
  Down();
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // Both lines have to stand on neighbouring rows and fill them, which shows that the file was
  // opened as a chapter and from its beginning.
  EXPECT_TRUE(probe.Showed("Second chapter\nits second line\n"));
  EXPECT_EQ(kit::TextList.selection, 2);
  // Entries 5 wide: the box at column 36, the text from 38.
  EXPECT_EQ(AttrAt(37, 11), kBar);
  EXPECT_EQ(RowText(11, 38, 40), "Two");
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
  // The block of lines belongs to the chapter being read. Leaving it has to give the block back
  // and clear the pointer, so that nothing uses the old block while the menu is up.
  EXPECT_EQ(shell::LineWindow.lines, nullptr);
}

TEST_F(MenuChapterTest, ChaptersVisitedAgainAndAgainLeaveNothingBehind) {
  WriteChapters();
  // A first run without keys stops at the menu. The memory in use at this point is the measure for
  // the second run, which stops at the same place after its visits.
  ASSERT_FALSE(RunProgramEntry().has_value());
  const std::size_t atTheMenu = platform::PoolBytesInUse();

  support::ResetProgramState();
  // Several visits are made so that a block lost on each would add up, and so that the second and
  // third start from what an earlier one has left behind.
  for (int visit = 0; visit < 3; ++visit) {
    Enter();
    Esc();
  }
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.Showed("Line 1\nLine 2\n"));
  // Equal and not merely close: anything a visit allocates has to be returned by the time the menu
  // is back. The saved screens are checked as well, since each of them takes memory of its own.
  EXPECT_EQ(platform::PoolBytesInUse(), atTheMenu);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 2);
}

struct ViewerExitCase {
  const char* label;
  // Takes only the fixture, because all the ways out of a chapter are keys and the probe itself is
  // not needed.
  std::function<void(MainMenuTest&)> leave;
};
void PrintTo(const ViewerExitCase& c, std::ostream* os) {
  *os << c.label;
}

// Builds on the chapters of MenuChapterTest and adds the parameter, so one body covers every way
// of leaving.
class ViewerExitTest : public MenuChapterTest,
                       public ::testing::WithParamInterface<ViewerExitCase> {};

TEST_P(ViewerExitTest, LeavingAChapterAnyWayShowsTheMenuAgain) {
  WriteChapters();
  Enter();
  // Queues the leaving keys after the Enter that opens the chapter, so they reach the viewer and
  // not the menu. An Esc in the menu would end the program, and the run would then have an exit
  // code.
  GetParam().leave(*this);
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.Showed("Line 1\n"));
  EXPECT_EQ(RowText(10, 38, 40), "One");
  EXPECT_EQ(AttrAt(37, 10), kBar);
  // The way back from a chapter sounds the falling sweep whichever key was used, so no exit takes
  // a shorter path past it.
  EXPECT_EQ(LastTones(probe.tones), Sweep(false));
}

// The third case is a command of two keys: Ctrl-K, which arrives as character 11 since K is the
// 11th letter, and then x. They are sent as separate keys with two seconds between them, so the
// first has to be remembered until the second arrives.
INSTANTIATE_TEST_SUITE_P(Ways, ViewerExitTest,
                         ::testing::Values(ViewerExitCase{"Esc",
                                                          [](MainMenuTest& t) { t.Key(27); }},
                                           ViewerExitCase{"Q", [](MainMenuTest& t) { t.Key('q'); }},
                                           ViewerExitCase{"CtrlKX",
                                                          [](MainMenuTest& t) {
                                                            t.Key(11);
                                                            t.Key('x');
                                                          }}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuChapterTest, PageColoursStayForTheMenuWhileTheBarColoursGoBack) {
  WriteChapters();
  // The four colour keys go to the chapter and not to the menu. They come between the Enter that
  // opens it and the Esc that leaves it, and each changes one of the four colours by a single
  // step, with 15 going round to 0.
  Enter();
  Extended(77);  // right arrow: page background 1 -> 2
  Extended(64);  // F6: page text 15 -> 0
  Extended(66);  // F8: bar background 15 -> 0
  Extended(68);  // F10: bar text 0 -> 1
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  // The page colours changed in the chapter are still set, while the bar's two have their old
  // values 0 and 15 again. The chapter's changes to the bar thus stay in the chapter, and the
  // menu's highlight looks as it always does.
  EXPECT_EQ(kit::ColorScheme.textFg, 0);
  EXPECT_EQ(kit::ColorScheme.textBg, 2);
  EXPECT_EQ(kit::ColorScheme.barFg, 0);
  EXPECT_EQ(kit::ColorScheme.barBg, 15);
  // Text 0 on background 2 is 2 * 16 + 0 = 0x20. Two opposite corners are looked at, both outside
  // the boxes, to show that the whole background behind the menu was drawn in the new colours.
  EXPECT_EQ(AttrAt(1, 1), 0x20);
  EXPECT_EQ(AttrAt(80, 25), 0x20);
  // The highlight is still 0 on 15, shown as 0x70, which confirms on the screen what the two
  // values of the scheme say.
  EXPECT_EQ(AttrAt(37, 10), kBar);
}

struct TextNameCase {
  const char* label;
  // Each name contains the letters of a program ending without being a program's name, so it lies
  // just outside the rule that the program tests rely on.
  std::string fileName;
};
void PrintTo(const TextNameCase& c, std::ostream* os) {
  *os << c.label;
}

class TextNameTest : public MenuChapterTest, public ::testing::WithParamInterface<TextNameCase> {};

// The file exists and has readable words in it. Opening it as a chapter shows them, while taking
// it for a program would leave an entry in the record of runs, so both sides of the decision are
// checked.
TEST_P(TextNameTest, OpensAsTextNotAsAProgram) {
  dir.Write(GetParam().fileName, "Plain words\r\n");
  WriteBook({{"Entry"}, {GetParam().fileName}});
  Enter();
  Esc();
  ASSERT_FALSE(RunProgramEntry().has_value());
  EXPECT_TRUE(probe.runs.empty());
  EXPECT_TRUE(probe.Showed("Plain words\n"));
}

// To count as a program a name needs something before the dot, so ".exe" and ".BAT" with their
// four characters are texts, and so is "com" with three. Only the last ending counts, which makes
// "a.exe.txt" a text, and without a dot "readexe" has no ending at all.
INSTANTIATE_TEST_SUITE_P(Names, TextNameTest,
                         ::testing::Values(TextNameCase{"FourCharacters", ".exe"},
                                           TextNameCase{"FourCapitals", ".BAT"},
                                           TextNameCase{"ThreeCharacters", "com"},
                                           TextNameCase{"OtherEnding", "a.exe.txt"},
                                           TextNameCase{"NoDot", "readexe"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
