// Shared by the search and print tests: a chapter opened in a temporary
// directory as the main menu opens it, keys typed at chosen times, and a
// host that can snapshot the screen whenever a tone starts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"

namespace chapter_test {

// The fake host, and what the screen held each time a tone began; with
// `watchPrinting`, row 25 as each present showed it and the times at which
// the program looked for keys without waiting.
class WatchingHost : public support::FakeHost {
 public:
  bool snapshotTones = false;
  std::vector<std::string> screenAtTone;
  void ToneOn(int hz) override {
    if (snapshotTones) screenAtTone.push_back(support::ScreenText());
    FakeHost::ToneOn(hz);
  }
  bool watchPrinting = false;
  std::vector<std::string> row25Shown;
  std::vector<std::uint64_t> row25ShownAt;
  std::vector<std::size_t> takenAtRow25;  // bytes the printer had taken by then
  std::vector<std::uint64_t> keyLooks;
  void Present(const platform::ScreenView& screen) override {
    FakeHost::Present(screen);
    if (watchPrinting && (row25Shown.empty() || row25Shown.back() != ShownRow(25))) {
      row25Shown.push_back(ShownRow(25));
      row25ShownAt.push_back(now);
      const std::size_t held = PrinterHeld();
      takenAtRow25.push_back(printJobs.empty() ? 0 : printJobs.back().bytes.size() - held);
    }
  }
  void PollInput(platform::Input& input, int timeoutMs) override {
    if (watchPrinting && timeoutMs == 0) keyLooks.push_back(now);
    FakeHost::PollInput(input, timeoutMs);
  }
  // When set, every printer job fails with these words.
  std::string jobFailure;
  platform::PrinterStatus PrinterEnd(int waitMs, std::string& reason) override {
    const platform::PrinterStatus ended = FakeHost::PrinterEnd(waitMs, reason);
    if (jobFailure.empty() || ended != platform::PrinterStatus::Done) return ended;
    printJobs.back().state = JobState::Failed;
    reason = jobFailure;
    return platform::PrinterStatus::Failed;
  }
};

// "Line 1" ... "Line N", CR LF after each; the lines in `marked` end in
// " Needle".
inline std::string NumberedChapter(int count, const std::vector<int>& marked = {}) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Line " + std::to_string(i);
    for (int m : marked)
      if (m == i) text += " Needle";
    text += "\r\n";
  }
  return text;
}

inline std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(80, ' ');
  return row;
}

constexpr std::string_view kStatusText =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit. ";
constexpr std::string_view kLoadingText =
    "                      Loading file, please wait one moment";

// Shifts as the viewer makes them: forward with the bottom line past slot
// 375, back with it at slot 24.
inline void Forward() {
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
}
inline void Back() {
  shell::LineWindow.current = 24;
  shell::ShiftWindowBack();
}

// The kit started, a chapter open with its window loaded, and a key script
// whose steps come one after another, never before the host's present time.
// Public, so that tables of cases can drive it.
class ChapterTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::SetHost(&host);
    support::ResetProgramState();
    kit::KitStartup();
  }
  void TearDown() override {
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }

  void Open(const std::string& text, const std::string& name = "CHAPTER.TXT") {
    dir.Write(name, text);
    platform::AssignFile(shell::ChapterFile, name);
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
    shell::LineWindow.lines =
        static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(shell::LineWindow.lines, nullptr);
    shell::LoadChapterStart();
    scriptAt = host.now;
  }

  // The first page on rows 1 to 24, as the viewer shows it after opening.
  void ShowFirstPage() {
    shell::FirstScreenPending = 1;
    shell::DrawFirstScreen();
    host.tones.clear();
  }

  // The time of the next step, `gapMs` after the one before it.
  std::uint64_t Next(std::uint64_t gapMs) {
    scriptAt = std::max(scriptAt, host.now) + gapMs;
    return scriptAt;
  }
  // Lets time pass in the script, e.g. past a sweep that opens a box, since
  // keys typed before a box opens are thrown away.
  void Pause(std::uint64_t ms) { Next(ms); }
  void Type(std::string_view keys, std::uint64_t gapMs = 10) {
    for (char c : keys) host.KeyAt(Next(gapMs), static_cast<std::uint8_t>(c));
  }
  void TypeExtended(std::uint8_t scan, std::uint64_t gapMs = 10) {
    host.ExtendedAt(Next(gapMs), scan);
  }
  void MovePointer(int dx, int dy, std::uint64_t gapMs = 10) {
    host.driverPresent = true;
    host.PointerBy(Next(gapMs), dx, dy);
  }
  // A button pressed and released 5 ms later.
  void ClickPointer(bool left, bool right, std::uint64_t gapMs = 10) {
    host.driverPresent = true;
    host.PointerButtons(Next(gapMs), left, right);
    host.PointerButtons(Next(5), false, false);
  }

  std::string SlotText(int slot) const { return std::string(shell::LineWindow.slot(slot).view()); }
  std::string CurrentLine() const { return SlotText(shell::LineWindow.current); }
  static bool PageWindowInForce() {
    const platform::TextWindow w = platform::CurrentWindow();
    return w.left == 1 && w.top == 1 && w.right == 80 && w.bottom == 24;
  }

  WatchingHost host;
  support::TempDir dir;
  std::uint64_t scriptAt = 0;
};

}  // namespace chapter_test
