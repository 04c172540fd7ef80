// Reading "bbok.cfg": lines by position, title padding, the option literals,
// entries with gaps and their file names, and the box for a missing file.
#include "shell/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using support::AttrAt;
using support::CharAt;
using support::RowText;

using Lines = std::vector<std::string>;

// The line end follows the last line too. Tests that need a file stopping in mid-line write their
// text out themselves.
std::string Joined(const Lines& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// A whole configuration: titles, options, entry slots (the rest of the 45
// empty) and the file names from line 51 on.
Lines ConfigLines(const Lines& titles, const std::string& sound, const std::string& center,
                  const Lines& slots, const Lines& names) {
  // Position decides what a line means: 1 to 3 are titles, 4 the sound, 5 the centring, 6 to 50
  // the entry slots, and the file names follow from 51.
  Lines lines = titles;
  lines.push_back(sound);
  lines.push_back(center);
  for (std::size_t i = 0; i < 45; ++i) lines.push_back(i < slots.size() ? slots[i] : "");
  lines.insert(lines.end(), names.begin(), names.end());
  return lines;
}

// For tests about entries and names: both option lines are empty, which leaves sound on and
// centring off.
std::string Titled(const Lines& slots, const Lines& names) {
  return Joined(ConfigLines({"Title", "Sub", "By"}, "", "", slots, names));
}

class ConfigTest : public support::HostTest {
 protected:
  void SetUp() override {
    // The override hides the base class's SetUp, so it is called by hand, before the kit starts.
    HostTest::SetUp();
    kit::KitStartup();
  }
  // May be called repeatedly in one test: the file is written over and loaded into the same
  // globals, so a load must also undo what the last one set.
  void Load(const std::string& text) {
    dir.Write("bbok.cfg", text);
    shell::LoadBookConfig();
  }
  // Titles, entries and file names count from 1.
  std::string Title(int i) const { return shell::BookConfig.titles[i].str(); }
  std::string Entry(int i) const { return shell::BookConfig.entries[i].str(); }
  std::string FileName(int i) const { return shell::BookConfig.fileNames[i].str(); }

  support::TempDir dir;
};

struct PaddingCase {
  Lines titles;
  Lines padded;
};

// The common width is that of the longest title, at least 4 and at most 76. An odd blank goes to
// the right: "ab" in 7 has 2 before and 3 after, "t" in 76 has 37 and 38.
TEST_F(ConfigTest, TitlesArePaddedToOneWidthOfAtLeastFour) {
  const std::string longTitle(90, 'x');
  const std::vector<PaddingCase> cases = {
      {{"ab", "", "abcdefg"}, {"  ab   ", "       ", "abcdefg"}},
      {{"a", "bb", "ccc"}, {" a  ", " bb ", "ccc "}},
      {{"", "", ""}, {"    ", "    ", "    "}},
      {{"abcd", "ab", "abc"}, {"abcd", " ab ", "abc "}},
      {{longTitle, "t", ""},
       {std::string(76, 'x'), std::string(37, ' ') + "t" + std::string(38, ' '),
        std::string(76, ' ')}},
  };
  for (const auto& c : cases) {
    Load(Joined(ConfigLines(c.titles, "", "", {"One"}, {"one.txt"})));
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(Title(i), c.padded[static_cast<std::size_t>(i - 1)])
          << "title " << i << " of \"" << c.titles[0] << "\"";
  }
}

struct OptionCase {
  std::string line4;
  std::string line5;
  int soundOn;
  bool centerEntries;
};

// Case, blanks at either end and doubled blanks all make a line miss its literal, and it then
// counts as the default.
TEST_F(ConfigTest, OptionLinesMatchOnlyTheirExactLiterals) {
  const std::vector<OptionCase> cases = {
      {"no sound", "center", 0, true},
      {"No sound", "Center", 1, false},
      {"no sound ", "center ", 1, false},
      {" no sound", " center", 1, false},
      {"", "", 1, false},
      {"sound", "centre", 1, false},
      {"NO SOUND", "CENTER", 1, false},
      {"no  sound", "centered", 1, false},
  };
  for (const auto& c : cases) {
    // Neither 0 nor 1, so the check below passes only if the load wrote the value itself.
    kit::SoundOn = 7;
    Load(Joined(ConfigLines({"T", "T", "T"}, c.line4, c.line5, {}, {})));
    EXPECT_EQ(kit::SoundOn, c.soundOn) << '"' << c.line4 << '"';
    EXPECT_EQ(shell::BookConfig.centerEntries, c.centerEntries) << '"' << c.line5 << '"';
  }
}

// Names pair with entries by count and not by slot: slot 3 is the second entry and takes the
// second name, slot 45 the third. A name beyond the last entry is left unused.
TEST_F(ConfigTest, EntriesAfterEmptySlotsPairWithTheNextFileNames) {
  Lines slots(45, "");
  slots[0] = "One";
  slots[2] = "Two";
  slots[44] = "Last slot";
  Load(Titled(slots, {"one.txt", "two.txt", "last.txt", "ignored.txt"}));
  ASSERT_EQ(shell::BookConfig.entryCount, 4);
  EXPECT_EQ(Entry(1), "One");
  EXPECT_EQ(Entry(2), "Two");
  EXPECT_EQ(Entry(3), "Last slot");
  EXPECT_EQ(Entry(4), "QUIT");
  EXPECT_EQ(FileName(1), "one.txt");
  EXPECT_EQ(FileName(2), "two.txt");
  EXPECT_EQ(FileName(3), "last.txt");
}

// Only a line of no characters is a gap. Blanks make an entry, which uses up a file name like any
// other.
TEST_F(ConfigTest, ALineOfBlanksIsAnEntry) {
  Load(Titled({"   ", "", "Two"}, {"blank.txt", "two.txt"}));
  ASSERT_EQ(shell::BookConfig.entryCount, 3);
  EXPECT_EQ(Entry(1), "   ");
  EXPECT_EQ(FileName(1), "blank.txt");
  EXPECT_EQ(Entry(2), "Two");
}

TEST_F(ConfigTest, FortyFiveEntriesGiveFortySixWithQuitAndLineFiftyOneStartsTheNames) {
  Lines slots, names;
  for (int k = 1; k <= 45; ++k) {
    slots.push_back("Entry " + std::to_string(k));
    names.push_back('f' + std::to_string(k) + ".txt");
  }
  // A 46th entry written after the slots is read as the first file name.
  names.insert(names.begin(), "Entry 46");
  Load(Titled(slots, names));
  ASSERT_EQ(shell::BookConfig.entryCount, 46);
  EXPECT_EQ(Entry(45), "Entry 45");
  EXPECT_EQ(Entry(46), "QUIT");
  EXPECT_EQ(FileName(1), "Entry 46");
  EXPECT_EQ(FileName(2), "f1.txt");
  EXPECT_EQ(FileName(45), "f44.txt");
}

// Entries are cut to 76 characters and file names to 12, so the 14 of "abcdefghij.txt" lose their
// last two.
TEST_F(ConfigTest, LongEntriesAndFileNamesAreCut) {
  Load(Titled({std::string(80, 'e'), "Two"}, {"abcdefghij.txt", "twelve12.txt"}));
  EXPECT_EQ(Entry(1), std::string(76, 'e'));
  EXPECT_EQ(FileName(1), "abcdefghij.t");
  EXPECT_EQ(FileName(2), "twelve12.txt");
}

// Beside each cut name, the whole line where it is longer, without the
// blanks at its end.
TEST_F(ConfigTest, TheWholeNameOfALongerLineIsKeptBesideItsCut) {
  // An empty whole name means that the cut one says it all. "one.txt" with six blanks is 13
  // characters, too long for the 12, so its whole name is kept without the blanks, while
  // "twelve12.txt" with two blanks loses nothing but them.
  Load(Titled({"A", "B", "C", "D"},
              {"chapter-one-long.txt  ", "twelve12.txt", "one.txt      ", "twelve12.txt  "}));
  EXPECT_EQ(FileName(1), "chapter-one-");
  EXPECT_EQ(shell::WholeFileNames[1], "chapter-one-long.txt");
  EXPECT_EQ(shell::WholeFileNames[2], "") << "a name of 12 characters fits";
  EXPECT_EQ(FileName(3), "one.txt     ");
  EXPECT_EQ(shell::WholeFileNames[3], "one.txt");
  EXPECT_EQ(shell::WholeFileNames[4], "") << "its whole name is its cut";
}

TEST_F(ConfigTest, ThreeTitleLinesAloneGiveOnlyQuit) {
  // Both options start at the opposite of their defaults, to show that lines missing from the file
  // still reset them.
  kit::SoundOn = 0;
  shell::BookConfig.centerEntries = true;
  Load("First\r\nSecond\r\nThird");
  EXPECT_EQ(shell::BookConfig.entryCount, 1);
  EXPECT_EQ(Entry(1), "QUIT");
  EXPECT_EQ(kit::SoundOn, 1);
  EXPECT_FALSE(shell::BookConfig.centerEntries);
  EXPECT_EQ(Title(2), "Second");
}

TEST_F(ConfigTest, TheFileIsClosedAfterLoading) {
  Load(Titled({"One"}, {"one.txt"}));
  // The configuration is read through the same file variable as the chapters, so it must be closed
  // before one is opened.
  EXPECT_FALSE(platform::IsOpen(shell::ChapterFile));
  EXPECT_EQ(platform::IoResult(), 0);
}

TEST_F(ConfigTest, EveryLineEndReadsTheSame) {
  const Lines lines = ConfigLines({"Title", "", "By"}, "no sound", "center", {"One", "", "Two"},
                                  {"one.txt", "two.txt"});
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    Load(Joined(lines, end));
    // Five blanks, the width of "Title". If "\r\n" counted as two line ends, this title and all
    // the positions after it would shift.
    EXPECT_EQ(Title(2), "     ");
    EXPECT_EQ(kit::SoundOn, 0);
    EXPECT_TRUE(shell::BookConfig.centerEntries);
    EXPECT_EQ(shell::BookConfig.entryCount, 3);
    EXPECT_EQ(FileName(2), "two.txt");
  }
}

// Entries are for display and are converted to code page 437. File names must match the names on
// disk, so their bytes stay untouched.
TEST_F(ConfigTest, UnicodeTitlesAndEntriesAreShownInTheScreenCharactersButNamesStayAsWritten) {
  const std::string uUmlaut = "\xC3\x9C", eAcute = "\xC3\xA9";
  Load(Titled({uUmlaut + "ber Caf" + eAcute}, {"caf" + eAcute + ".txt"}));
  // "\x9A" stands in a string of its own because the b after it is a hexadecimal digit and would
  // join the escape.
  EXPECT_EQ(Entry(1), std::string("\x9A") + "ber Caf\x82");
  EXPECT_EQ(FileName(1), "caf" + eAcute + ".txt");
}

TEST_F(ConfigTest, UnicodeTitleWidthCountsCharacters) {
  // "Café" is 5 bytes but 4 characters, and the last title 3 bytes but 1. Counting bytes would
  // make the width 5 and not 4.
  Load(Joined(ConfigLines({"Caf\xC3\xA9", "ab", "\xE2\x95\x90"}, "", "", {}, {})));
  EXPECT_EQ(Title(1), "Caf\x82");
  EXPECT_EQ(Title(2), " ab ");
  EXPECT_EQ(Title(3), " \xCD  ");
}

// What Notepad saves: a byte-order mark before the first title.
TEST_F(ConfigTest, AByteOrderMarkBeforeTheFirstTitleIsNotShown) {
  Load("\xEF\xBB\xBF" +
       Joined(ConfigLines({"Caf\xC3\xA9", "ab", "cd"}, "no sound", "", {"One"}, {"one.txt"})));
  EXPECT_EQ(Title(1), "Caf\x82");
  // Four characters: the three bytes of the mark neither show nor widen the titles.
  EXPECT_EQ(shell::BookConfig.titles[1].size(), 4u);
  EXPECT_EQ(kit::SoundOn, 0);
  EXPECT_EQ(FileName(1), "one.txt");
}

// Runs the body and gives the exit code, or -1 when it waited for more input.
template <typename F>
int ExitCodeOf(F&& body) {
  // The program's exit and the end of the key script both arrive as exceptions, which is how a
  // test gets control back from code that would not return.
  try {
    body();
  } catch (const support::ExitCalled& e) {
    return e.code;
  } catch (const support::ScriptEnded&) {
    return -1;
  }
  // The body returned by itself, without exiting or running out of keys; kept apart from -1 so
  // that a test can tell the two.
  return -2;
}

TEST_F(ConfigTest, MissingFileShowsACentredBoxAndEndsWithOneAfterAKey) {
  // No key is scripted, so the run stops while the box waits and leaves it on the screen for the
  // checks below.
  EXPECT_EQ(ExitCodeOf([] { shell::LoadBookConfig(); }), -1);
  // 40 characters wide, two lines: the frame's corner at column 18, row 10.
  EXPECT_EQ(CharAt(18, 10), 201);
  // The opposite corner: 40 columns of text from 20 to 59, a blank and a frame column on either
  // side, and text on rows 11 and 12 between the frame's rows 10 and 13.
  EXPECT_EQ(CharAt(61, 13), 188);
  EXPECT_EQ(RowText(11, 20, 59), "Cannot find BBOK.CFG, an essential file.");
  EXPECT_EQ(RowText(12, 20, 59), "Press any key to return to DOS...       ");
  EXPECT_EQ(AttrAt(20, 11), 0x2F);

  // Timed after the present moment, so that the key comes once the second box is up.
  host.KeyAt(host.now + 1000, 'x');
  EXPECT_EQ(ExitCodeOf([] { shell::LoadBookConfig(); }), 1) << "a book not read is no normal end";
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
    // ASSERT stops at the first wrong cell; EXPECT could report up to 2000 of them.
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(AttrAt(column, row), 0x0F);
  }
  EXPECT_TRUE(host.tones.empty());
}

TEST_F(ConfigTest, MissingFileBoxCentresItsLinesWhenTheListCentres) {
  // The box follows the kit's own list setting and not the book's option, which cannot be known
  // without the file. The 33 characters leave 7 blanks of 40, 3 before and 4 after.
  kit::TextList.centerLines = 1;
  EXPECT_EQ(ExitCodeOf([] { shell::OpenConfigFile(); }), -1);
  EXPECT_EQ(RowText(12, 20, 59), "   Press any key to return to DOS...    ");
}

TEST_F(ConfigTest, ConfigFileNamedInCapitalsIsFound) {
  dir.Write("BBOK.CFG", Titled({"One"}, {"one.txt"}));
  shell::LoadBookConfig();
  // One entry and QUIT. Had the file not been found, the load would have ended in the box instead
  // of returning.
  EXPECT_EQ(shell::BookConfig.entryCount, 2);
}

}  // namespace
