// Passing whole shifts of the window without storing their lines (the End
// walk and the phrase scan do): the window ends as that many shifts one at a
// time leave it, with as many line starts remembered for the back shifts
// after it, and the passing stops where it must.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chapter_session.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "support/program.h"
#include "support/recipe.h"

namespace {

using chapter_test::Back;
using chapter_test::Forward;
using shell::LineWindow;

// Everything a shift can change, but the current slot.
struct Snapshot {
  int last;
  std::int64_t fileLineAtEnd;
  int moreBefore;
  int moreAfter;
  std::vector<std::string> slots;
  std::string workLine;
  std::string nextLine;
  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "{last " << s.last << ", fileLineAtEnd " << s.fileLineAtEnd << ", moreBefore "
      << s.moreBefore << ", moreAfter " << s.moreAfter << ", slot 1 \"" << s.slots[0]
      << "\", slot 400 \"" << s.slots[399] << "\", work line \"" << s.workLine << "\", next line \""
      << s.nextLine << "\"}";
}

Snapshot Take() {
  Snapshot s{LineWindow.last,
             LineWindow.fileLineAtEnd,
             LineWindow.moreBefore,
             LineWindow.moreAfter,
             {},
             std::string(shell::WorkLine.view()),
             {}};
  for (int i = 1; i <= shell::kWindowSlots; ++i) s.slots.emplace_back(LineWindow.slot(i).view());
  const std::uint64_t at = platform::FilePosition(shell::ChapterFile);
  platform::ReadLine(shell::ChapterFile, 255, s.nextLine);
  platform::SeekFile(shell::ChapterFile, at);
  return s;
}

std::string Numbered(int count, const char* end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) (text += "Line " + std::to_string(i)) += end;
  return text;
}

// Mostly plain, with a decoded line now and then, so that plain lines and
// lines that are not meet everywhere.
std::string Mixed(int count) {
  return support::MixedChapter(count, 1013);
}

struct PassCase {
  const char* name;
  support::TextRecipe text;
  std::string ops;     // F, B: shifts before the pass
  const char* refuse;  // with a check, the runs holding this are not passed
  int anchorLimit;
};
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

bool RunLacks(std::string_view bytes, const void* text) {
  return bytes.find(static_cast<const char*>(text)) == std::string_view::npos;
}

// The kit started and a chapter named, its window not loaded yet.
class WindowOnChapter : public support::HostTest {
 protected:
  void Start(const std::string& text, int anchorLimit) {
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
    shell::SetLineAnchorLimit(anchorLimit);
    dir.Write("c.txt", text);
    platform::AssignFile(shell::ChapterFile, "c.txt");
    kit::LastKey = kit::NoKeyMark;
  }
  void TearDown() override {
    shell::SetLineAnchorLimit(1 << 30);
    HostTest::TearDown();
  }
  // The chapter loaded afresh and shifted as `ops` says.
  static void Load(const std::string& ops) {
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    shell::LoadChapterStart();
    for (char op : ops) op == 'F' ? Forward() : Back();
  }
  static void RunWholeLookAhead() {
    while (platform::RunIdleWork()) {
    }
  }
  support::TempDir dir;
};

class PassWholeShifts : public WindowOnChapter, public ::testing::WithParamInterface<PassCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Start(support::Made(GetParam().text), GetParam().anchorLimit);
  }
  // The pass, the window after it and after the shift that follows (with
  // the starts remembered by then: the pass may have read on into that shift
  // and noted one), and after four back shifts through those starts.
  struct Outcome {
    std::int64_t passed;
    Snapshot afterPass, afterNext;
    int startsAfterNext;
    Snapshot afterBack;
    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* os) {
      *os << o.passed << " shifts passed, then ";
      PrintTo(o.afterPass, os);
      *os << ", after the next shift (" << o.startsAfterNext << " starts) ";
      PrintTo(o.afterNext, os);
      *os << ", after four back shifts ";
      PrintTo(o.afterBack, os);
    }
  };
  static Outcome PassAndShifts() {
    Outcome o{Pass(), Take(), {}, 0, {}};
    Forward();
    o.afterNext = Take();
    o.startsAfterNext = shell::RememberedLineStarts();
    for (int i = 0; i < 4; ++i) Back();
    o.afterBack = Take();
    return o;
  }
  static std::int64_t Pass() {
    LineWindow.current = 376;
    const char* refuse = GetParam().refuse;
    const std::int64_t passed = refuse == nullptr ? shell::PassWholeShifts(nullptr, nullptr)
                                                  : shell::PassWholeShifts(&RunLacks, refuse);
    EXPECT_EQ(LineWindow.current, 376);
    return passed;
  }
};

TEST_P(PassWholeShifts, EqualAsManyShiftsOneAtATime) {
  const PassCase& c = GetParam();
  Load(c.ops);
  const auto [passed, afterPass, afterNext, startsAfterNext, afterBack] = PassAndShifts();

  Load(c.ops);
  for (std::int64_t i = 0; i < passed; ++i) Forward();
  EXPECT_EQ(Take(), afterPass) << passed << " shifts passed";
  Forward();
  EXPECT_EQ(Take(), afterNext);
  EXPECT_EQ(shell::RememberedLineStarts(), startsAfterNext);
  for (int i = 0; i < 4; ++i) Back();
  EXPECT_EQ(Take(), afterBack);
}

// Without a check the pass goes as far as it may: the next shift meets the
// chapter's end. With one, the next shift reads the line refused, or meets
// the end, or a line that is not plain (those of Mixed hold a decoded UTF-8
// character).
TEST_P(PassWholeShifts, StopsOnlyWhereItMust) {
  const PassCase& c = GetParam();
  Load(c.ops);
  Pass();
  const std::int64_t from = LineWindow.fileLineAtEnd;
  Forward();
  const bool ended = LineWindow.moreAfter == 0 || platform::AtEof(shell::ChapterFile);
  if (c.refuse == nullptr) {
    EXPECT_TRUE(ended) << "stopped at the window after line " << from - 400;
    return;
  }
  std::string refusedLine = c.refuse;  // as a slot holds it, without its line end
  if (refusedLine.back() == '\r') refusedLine.pop_back();
  bool refused = false;
  bool notPlain = false;
  for (int i = 101; i <= 400; ++i) {
    const std::string_view line = LineWindow.slot(i).view();
    refused = refused || line.find(refusedLine) != std::string_view::npos;
    notPlain = notPlain || line.find('\x82') != std::string_view::npos;  // a decoded line
  }
  EXPECT_TRUE(ended || refused || notPlain) << "stopped at the window after line " << from - 400;
}

// The look-ahead passes the chapter while the reader waits for a key. A pass
// after it, whether it ran one step or to its end, ends as the pass without
// it, and so do the shifts after that, both ways.
TEST_P(PassWholeShifts, TheSameAfterTheLookAhead) {
  const PassCase& c = GetParam();
  Load(c.ops);
  shell::StopLookAhead();
  const Outcome without = PassAndShifts();
  for (const int steps : {1, 1 << 20}) {
    SCOPED_TRACE(steps == 1 ? "one step of the look-ahead" : "the whole look-ahead");
    Load(c.ops);
    for (int i = 0; i < steps && platform::RunIdleWork(); ++i) {
    }
    Outcome with = PassAndShifts();
    // A phrase scan stops early; the look-ahead may have remembered more.
    if (c.refuse != nullptr) with.startsAfterNext = without.startsAfterNext;
    EXPECT_EQ(with, without);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, PassWholeShifts,
    ::testing::Values(
        PassCase{"Plain", [] { return Numbered(30100); }, "", nullptr, 16384},
        PassCase{"PlainThinnedStarts", [] { return Numbered(30100); }, "", nullptr, 3},
        PassCase{"PlainFromAfterABackShift", [] { return Numbered(9000); }, "FFFB", nullptr, 16384},
        PassCase{"LoneLineFeeds", [] { return Numbered(5000, "\n"); }, "F", nullptr, 16384},
        PassCase{"LoneCarriageReturns", [] { return Numbered(5000, "\r"); }, "", nullptr, 16384},
        PassCase{"EndingWithTheWindow", [] { return Numbered(1000); }, "", nullptr, 16384},
        PassCase{"EndingOneLineOn", [] { return Numbered(1001); }, "", nullptr, 16384},
        PassCase{"EndingBeforeTheWindow", [] { return Numbered(999); }, "", nullptr, 16384},
        PassCase{"ShorterThanTwoShifts", [] { return Numbered(700); }, "", nullptr, 16384},
        PassCase{"LastLineWithoutAnEnd", [] { return Numbered(3999) + "Line 4000"; }, "", nullptr,
                 16384},
        PassCase{"CtrlZInside", [] { return Numbered(2500) + "\x1A" + Numbered(900); }, "", nullptr,
                 16384},
        PassCase{"Mixed", [] { return Mixed(20000); }, "", nullptr, 16384},
        PassCase{"MixedThinnedStarts", [] { return Mixed(20000); }, "FF", nullptr, 2},
        PassCase{"CheckedPlain", [] { return Numbered(30100); }, "", "Line 20001\r", 16384},
        PassCase{"CheckedFromAfterABackShift", [] { return Numbered(9000); }, "FFFFB",
                 "Line 7777\r", 16384},
        PassCase{"CheckedNothingRefused", [] { return Numbered(6000); }, "", "Never", 16384},
        PassCase{"CheckedMixed", [] { return Mixed(20000); }, "", "Line 15000", 16384},
        PassCase{"CheckedCtrlZInside", [] { return Numbered(2500) + "\x1A" + Numbered(900); }, "",
                 "Never", 16384}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- the chapter changed around the look-ahead ---

enum class Change { Grown, RewrittenSameSize, ReplacedSameSizeAndTimes };
struct ChangeCase {
  const char* name;
  Change change;
  bool beforeItOpens;  // else once it has passed the whole chapter
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class LookAheadOnAChangedChapter : public WindowOnChapter,
                                   public ::testing::WithParamInterface<ChangeCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Start(Numbered(5000), 16384);
  }
  // The same size with another count of lines: "Line 12\r\n" becomes
  // "Line 12\n\n" from line 2000 on.
  static std::string Rewritten() {
    std::string text = Numbered(1999);
    for (int i = 2000; i <= 5000; ++i) text += "Line " + std::to_string(i) + "\n\n";
    return text;
  }
  void Apply(Change change) {
    const std::filesystem::path path = dir.path() / "c.txt";
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (change == Change::Grown) dir.Write("c.txt", Numbered(5000) + Numbered(777, "\n"));
    if (change == Change::RewrittenSameSize) dir.Write("c.txt", Rewritten());
    if (change == Change::ReplacedSameSizeAndTimes) {
      dir.Write("new.txt", Rewritten());
      std::filesystem::rename(dir.path() / "new.txt", path);
    }
    // A modification time the old file had not, or (replaced) the very same.
    timespec times[2] = {before.st_atim, before.st_mtim};
    if (change == Change::RewrittenSameSize) times[1].tv_sec -= 5;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // End's pass and the shift after it, and the way back.
  std::vector<Snapshot> PassAndShifts(bool lookAhead) {
    const ChangeCase& c = GetParam();
    Load("");
    if (c.beforeItOpens) Apply(c.change);
    if (lookAhead) {
      RunWholeLookAhead();
    } else {
      shell::StopLookAhead();
    }
    if (!c.beforeItOpens) Apply(c.change);
    LineWindow.current = 376;
    shell::PassWholeShifts(nullptr, nullptr);
    std::vector<Snapshot> states{Take()};
    Forward();
    states.push_back(Take());
    for (int i = 0; i < 3; ++i) Back();
    states.push_back(Take());
    return states;
  }
};

// Whatever it has seen, a look-ahead at a chapter changed since is not used.
TEST_P(LookAheadOnAChangedChapter, EndsAsThePassWithoutIt) {
  const std::vector<Snapshot> without = PassAndShifts(false);
  dir.Write("c.txt", Numbered(5000));
  platform::AssignFile(shell::ChapterFile, "c.txt");
  EXPECT_EQ(PassAndShifts(true), without);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LookAheadOnAChangedChapter,
    ::testing::Values(ChangeCase{"GrownAfter", Change::Grown, false},
                      ChangeCase{"GrownBeforeItOpens", Change::Grown, true},
                      ChangeCase{"RewrittenAfter", Change::RewrittenSameSize, false},
                      ChangeCase{"ReplacedAfter", Change::ReplacedSameSizeAndTimes, false},
                      ChangeCase{"ReplacedBeforeItOpens", Change::ReplacedSameSizeAndTimes, true}),
    [](const auto& info) { return std::string(info.param.name); });

std::ptrdiff_t OpenDescriptors() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return std::distance(std::filesystem::begin(fds), std::filesystem::end(fds));
}

class LookAhead : public WindowOnChapter {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Start(Numbered(20000), 16384);
  }
};

// Its own reads leave the I/O result the program is about to read alone;
// the count of an unchanged chapter is kept when it is loaded again; and once
// stopped it leaves no work and no file open.
TEST_F(LookAhead, KeepsTheIoResultAndStopsClean) {
  Load("");
  platform::TextFile never;
  platform::CloseFile(never);  // not open: result 103 pending
  EXPECT_TRUE(platform::RunIdleWork());
  RunWholeLookAhead();
  EXPECT_EQ(platform::IoResult(), platform::kIoFileNotOpen);
  Load("");
  EXPECT_FALSE(platform::RunIdleWork()) << "the finished count of the unchanged chapter is kept";

  shell::StopLookAhead();
  Load("");
  EXPECT_TRUE(platform::RunIdleWork());
  shell::StopLookAhead();
  EXPECT_FALSE(platform::RunIdleWork());
  const auto descriptors = OpenDescriptors();
  shell::ResetShellState();
  EXPECT_EQ(OpenDescriptors(), descriptors - 1) << "only the chapter's own was open";
}

}  // namespace
