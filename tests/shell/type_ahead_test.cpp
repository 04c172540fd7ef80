// Keys that arrive together, through the whole program on the fake host's
// clock: what comes in a wait, or during work shorter than 16 ms, is taken
// in order, as if typed one by one; what comes during longer work (a window
// shift, a cue, a program run) is dropped by the next drain. In the viewer,
// the main menu, the search box and the message boxes; keys, extended keys,
// UTF-8 text and the pointer alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kit/edit_line.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using support::RowText;

// What the user does at a virtual time: key bytes, wheel notches, a move of
// the pointer (which installs the driver), or characters typed that the
// keyboard never had, each a key of its own as the terminal gives it.
struct Act {
  std::uint64_t at;
  std::string keys = "";
  int notches = 0;
  int moveDy = 0;
  std::u32string typed = U"";
};

struct TypeAheadCase {
  const char* name;
  bool sound;
  std::vector<Act> script;
  std::string want;           // where the program waits at the end, and what it shows
  std::uint64_t runMs = 100;  // how long the program entry runs
};
void PrintTo(const TypeAheadCase& c, std::ostream* os) {
  *os << c.name;
}

// The book: a chapter of 2000 lines, a program, a file that is missing.
void WriteBook(support::TempDir& dir, bool sound) {
  std::string text = "Type-ahead\r\n\r\n\r\n" + std::string(sound ? "" : "no sound") + "\r\n\r\n";
  const std::vector<std::string> entries = {"Chapter", "Program", "Missing", "Other"};
  for (std::size_t i = 0; i < 45; ++i) text += (i < entries.size() ? entries[i] : "") + "\r\n";
  text += "chapter.txt\r\nrun.exe\r\nmissing.txt\r\nother.txt\r\n";
  dir.Write("bbok.cfg", text);
  // Lines of 100 bytes: a window shift reads from the disk.
  std::string chapter;
  for (int i = 1; i <= 2000; ++i) {
    const std::string line = "Line " + std::to_string(i);
    chapter += line + std::string(98 - line.size(), ' ') + "\r\n";
  }
  dir.Write("chapter.txt", chapter);
  dir.WriteNumberedLines("other.txt", 30);
  dir.Write("run.exe", "#!/bin/sh\n");
  std::filesystem::permissions(dir.path() / "run.exe", std::filesystem::perms::owner_all);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Where the program waits, from the screen, and what it shows there.
std::string Observed(const support::FakeHost& host) {
  const std::string screen = support::ScreenText();
  std::string where;
  if (screen.find("What are you looking for?") != std::string::npos) {
    where = "search '" + Utf8(kit::EditedChars()) + "'";
  } else if (screen.find("You have selected the Print option") != std::string::npos) {
    where = "print question";
  } else if (screen.find("CANNOT READ FILE") != std::string::npos) {
    where = "read error";
  } else if (screen.find("HELP SCREEN") != std::string::npos) {
    where = "help";
  } else if (RowText(25).find("[F1] for Help") != std::string::npos ||
             RowText(25).find("Printing done") != std::string::npos) {
    where = "viewer " + Trimmed(RowText(24));
  } else {
    where = "menu entry " + std::to_string(kit::TextList.selection);
  }
  if (!host.printJobs.empty()) where += ", printed " + std::to_string(host.PrintedJobs().size());
  return where;
}

// The fake host, with the page's bottom row and row 25 at each wait, shown
// where a case fails.
class WaitLogHost : public support::FakeHost {
 public:
  void PollInput(platform::Input& input, int timeoutMs) override {
    if (timeoutMs != 0)
      waits += std::to_string(now) + " " + Trimmed(RowText(24)) + " | " +
               Trimmed(RowText(25)).substr(0, 30) + "\n";
    FakeHost::PollInput(input, timeoutMs);
  }
  std::string waits;
};

class KeysThatArriveTogether : public ::testing::TestWithParam<TypeAheadCase> {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    support::ResetProgramState();
  }
  void TearDown() override {
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }
  WaitLogHost host;
};

TEST_P(KeysThatArriveTogether, AreTakenInOrderUnlessTheyCameDuringLongWork) {
  const TypeAheadCase& c = GetParam();
  support::TempDir dir;
  WriteBook(dir, c.sound);
  host.ModelReadingTime(1000);
  host.runMs = c.runMs;
  for (const Act& in : c.script) {
    host.KeysAt(in.at, in.keys);
    if (in.notches != 0 || in.moveDy != 0) host.driverPresent = true;
    if (in.notches != 0) host.Wheel(in.at, in.notches);
    if (in.moveDy != 0) host.PointerBy(in.at, 0, in.moveDy);
    for (char32_t ch : in.typed) host.TypedCharAt(in.at, ch);
  }
  ASSERT_FALSE(support::RunProgramEntry().has_value());
  EXPECT_EQ(Observed(host), c.want) << host.waits;
}

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
const std::string kDown = std::string("\0P", 2);
const std::string kLeft = std::string("\0K", 2);
const std::string kPageDown = std::string("\0Q", 2);

std::string Times(const std::string& key, int n) {
  std::string keys = "";
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// The chapter opened from the menu at 2 s; its page waits from 2.5 s on.
// Then 15 Page Downs a second apart from 4 s, to line 369: the next one
// shifts the window, which reads for some 60 ms.
std::vector<Act> Opened(std::vector<Act> then, bool toTheShift = false) {
  std::vector<Act> script = {{2000, kEnter}};
  for (int i = 0; toTheShift && i < 15; ++i)
    script.push_back({4000 + 1000 * static_cast<std::uint64_t>(i), kPageDown});
  script.insert(script.end(), then.begin(), then.end());
  return script;
}

// The search box open from 4 s, and letters typed into it one by one.
std::vector<Act> InTheSearchBox(std::vector<Act> then, const std::string& typed = "") {
  std::vector<Act> script = Opened({{4000, "S"}});
  for (std::size_t i = 0; i < typed.size(); ++i)
    script.push_back({6000 + 100 * i, std::string(1, typed[i])});
  script.insert(script.end(), then.begin(), then.end());
  return script;
}

// The read-error box from 4 s: the third entry's file is missing.
std::vector<Act> AtTheReadError(std::vector<Act> then) {
  std::vector<Act> script = {{2000, kDown}, {3000, kDown}, {4000, kEnter}};
  script.insert(script.end(), then.begin(), then.end());
  return script;
}

INSTANTIATE_TEST_SUITE_P(
    Drains, KeysThatArriveTogether,
    ::testing::Values(
        // The viewer, with its click of 10 ms after each key.
        TypeAheadCase{"ViewerFourDownsInOneRead", true, Opened({{4000, Times(kDown, 4)}}),
                      "viewer Line 28"},
        TypeAheadCase{"ViewerDownDuringAClick", true, Opened({{4000, kDown}, {4005, kDown}}),
                      "viewer Line 26"},
        TypeAheadCase{"ViewerDownWithAShiftingPageDown", true,
                      Opened({{20000, kPageDown + kDown}}, true), "viewer Line 393"},
        TypeAheadCase{"ViewerDownDuringAShift", true,
                      Opened({{20000, kPageDown}, {20030, kDown}}, true), "viewer Line 392"},
        TypeAheadCase{
            "ViewerDownWithTheEnterThatOpens", true, {{2000, kEnter + kDown}}, "viewer Line 25"},
        // The rest of the chapter is counted in the wait that follows: keys
        // read between its steps came in the wait.
        TypeAheadCase{"ViewerDownsWhileTheCountRunsInAWait",
                      true,
                      {{2000, kEnter}, {2500, kDown}, {2510, kDown}},
                      "viewer Line 26"},
        TypeAheadCase{"ViewerDownDuringTheOpeningCues",
                      true,
                      {{2000, kEnter}, {2300, kDown}},
                      "viewer Line 24"},
        TypeAheadCase{"ViewerTwoWheelNotchesInOneRead", true, Opened({{4000, "", 2}}),
                      "viewer Line 30"},
        TypeAheadCase{"ViewerWheelNotchDuringAShift", true,
                      Opened({{20000, kPageDown}, {20030, "", 1}}, true), "viewer Line 392"},
        TypeAheadCase{"ViewerCtrlKAndXInOneRead", true, Opened({{4000, "\x0bx"}}), "menu entry 1"},
        // Ctrl-K came with the Page Down, x during its shift: Ctrl-K takes the Down.
        TypeAheadCase{"ViewerCtrlKKeptXDuringAShiftLost", true,
                      Opened({{20000, kPageDown + "\x0b"}, {20030, "x"}, {21000, kDown}}, true),
                      "viewer Line 393"},
        TypeAheadCase{"ViewerEscAndDownInOneRead", true, Opened({{4000, kEsc + kDown}}),
                      "menu entry 2"},
        // The help page waits for a key (WaitForKey): one that came with J closes it.
        TypeAheadCase{"HelpAndAKeyInOneRead", true, Opened({{4000, "jx"}}), "viewer Line 24"},
        TypeAheadCase{"HelpClosedByAnArrow", true, Opened({{4000, "j"}, {6000, kDown}}),
                      "viewer Line 24"},
        TypeAheadCase{"HelpClosedByTwoArrowsInOneRead", true,
                      Opened({{4000, "j"}, {6000, kDown + kDown}}), "viewer Line 25"},
        // The main menu, with its click and its opening sweep (0 to 168 ms).
        TypeAheadCase{"MenuTwoDownsInOneRead", true, {{2000, kDown + kDown}}, "menu entry 3"},
        TypeAheadCase{
            "MenuDownDuringItsClick", true, {{2000, kDown}, {2005, kDown}}, "menu entry 3"},
        TypeAheadCase{"MenuDownDuringTheOpeningSweep", true, {{50, kDown}}, "menu entry 1"},
        TypeAheadCase{
            "MenuPointerMoveDuringTheOpeningSweep", true, {{50, "", 0, 16}}, "menu entry 1"},
        TypeAheadCase{"MenuTwoWheelNotchesInOneRead", true, {{2000, "", 2}}, "menu entry 3"},
        // A program run of 100 ms is long work; one of 5 ms is not.
        TypeAheadCase{"MenuDownDuringAProgramRun",
                      false,
                      {{2000, kDown}, {4000, kEnter}, {4050, kDown}},
                      "menu entry 2"},
        TypeAheadCase{"MenuDownDuringAShortProgramRun",
                      false,
                      {{2000, kDown}, {4000, kEnter}, {4002, kDown}},
                      "menu entry 3",
                      5},
        TypeAheadCase{"MenuDownWithTheEnterThatRunsAProgram",
                      true,
                      {{2000, kDown}, {4000, kEnter + kDown}},
                      "menu entry 3"},
        // The read-error box; an arrow that closes it does not also move the menu.
        TypeAheadCase{"ReadErrorClosedByAnArrow", true, AtTheReadError({{6000, kDown}}),
                      "menu entry 3"},
        TypeAheadCase{"ReadErrorClosedByTwoArrowsInOneRead", true,
                      AtTheReadError({{6000, kDown + kDown}}), "menu entry 4"},
        TypeAheadCase{"ReadErrorAndAKeyWithTheEnter",
                      true,
                      {{2000, kDown}, {3000, kDown}, {4000, kEnter + "x"}},
                      "menu entry 3"},
        // The search box, which never loses a character typed.
        TypeAheadCase{"SearchSWithItsPhraseInOneRead", true, Opened({{4000, "Shello"}}),
                      "search 'hello'"},
        TypeAheadCase{
            "SearchCyrillicWithTheSInOneRead", true,
            Opened({{4000, "S"}, {.at = 4000, .typed = U"\u0437\u0434\u0440\u0430\u0432"}}),
            "search '\u0437\u0434\u0440\u0430\u0432'"},
        TypeAheadCase{"SearchLatinAndCyrillicInOrder", true,
                      InTheSearchBox({{6000, "a"},
                                      {.at = 6000, .typed = U"\u0437"},
                                      {6000, "b"},
                                      {.at = 6000, .typed = U"\u0438"}}),
                      "search 'a\u0437b\u0438'"},
        TypeAheadCase{"SearchUtf8InOneRead", true, InTheSearchBox({{6000, "k\x94ln"}}),
                      "search 'k\xc3\xb6ln'"},
        TypeAheadCase{"SearchNineBackspacesInOneRead", true,
                      InTheSearchBox({{8000, Times("\b", 9)}}, "abcdefghij"), "search 'a'"},
        TypeAheadCase{"SearchArrowBetweenLettersInOneRead", true,
                      InTheSearchBox({{6000, "a" + kLeft + "b"}}), "search 'ab'"},
        TypeAheadCase{"SearchLettersDuringTheReload", true, Opened({{4000, "S"}, {4020, "xy"}}),
                      "search 'xy'"},
        // The print question, a message box after the opening sweep.
        TypeAheadCase{"PrintQuestionPAndYInOneRead", true, Opened({{4000, "py"}}),
                      "viewer Line 24, printed 1"},
        TypeAheadCase{"PrintQuestionYDuringItsSweep", true, Opened({{4000, "p"}, {4050, "y"}}),
                      "print question"},
        // A letter the keyboard never had closes it as any other letter does.
        TypeAheadCase{"PrintQuestionClosedByACyrillicLetter", true,
                      Opened({{4000, "p"}, {.at = 6000, .typed = U"\u0436"}}), "viewer Line 24"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
