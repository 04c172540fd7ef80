// The chapter's line window on a long chapter: filling it from the start, the
// forward and back shifts near the start and far into the chapter, the End
// walk through the viewer, End on chapters of 1 MiB to 1 GiB (before and
// after the look-ahead has counted them), and drawing a page. Runs on the
// fake host, so no time goes to a terminal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "chapter_fixture.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/host.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace {

constexpr std::int64_t kChapterLines = 1'200'000;
std::string written;
std::uint64_t chapterBytes = 0;

// "Line 0000001 ..." prose lines of 50 to 70 characters, CR LF after each.
const std::string& ChapterPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "folio-bench-window.txt").string();
    static const char* const kWords[] = {"the",  "reader",  "turns", "a",    "page",  "and",
                                         "then", "another", "while", "rain", "falls", "softly"};
    std::ofstream out(p, std::ios::binary);
    std::string block;
    for (std::int64_t i = 1; i <= kChapterLines; ++i) {
      std::string n = std::to_string(i);
      block += "Line " + std::string(7 - n.size(), '0') + n;
      for (int k = 0; k < 8 + static_cast<int>(i % 4); ++k) (block += ' ') += kWords[(i + k) % 12];
      block += "\r\n";
      if (block.size() > (1 << 20)) {
        out << block;
        chapterBytes += block.size();
        block.clear();
      }
    }
    out << block;
    chapterBytes += block.size();
    written = p;
    return p;
  }();
  return path;
}

// The long chapter open as the main menu opens it, on a silent fake host.
void OpenChapter(support::FakeHost& host) {
  bench::OpenChapterFile(host, ChapterPath());
  shell::FirstScreenPending = 0;
  kit::LastKey = kit::NoKeyMark;
}

void CloseChapter() {
  shell::SetLineAnchorLimit(1 << 30);
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

// The shifts as the viewer calls them: forward with the bottom line past slot
// 375, back with it at slot 24.
void Forward() {
  shell::LineWindow.current = 376;
  shell::ShiftWindowForward();
}
void Back() {
  shell::LineWindow.current = 24;
  shell::ShiftWindowBack();
}

// Loads the chapter and shifts forward until slot 400 holds chapter line `line`.
void WindowEndingAt(std::int64_t line) {
  shell::LoadChapterStart();
  while (shell::LineWindow.fileLineAtEnd < line && shell::LineWindow.moreAfter != 0) Forward();
}

void LoadChapterStart(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  for (auto _ : state) shell::LoadChapterStart();
  state.SetItemsProcessed(state.iterations() * shell::kWindowSlots);
  CloseChapter();
}

// Forward from the window that ends at the argument's line; a back shift out
// of the timing brings it back each time.
void ShiftWindowForward(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  WindowEndingAt(state.range(0));
  for (auto _ : state) {
    Forward();
    state.PauseTiming();
    Back();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 300);
  CloseChapter();
}

// Back from the window that ends at the argument's line (the second argument,
// when not 0, caps the table of remembered line starts, as a chapter of many
// million lines fills it); a forward shift out of the timing undoes it.
void ShiftWindowBack(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  if (state.range(1) != 0) shell::SetLineAnchorLimit(static_cast<int>(state.range(1)));
  WindowEndingAt(state.range(0));
  for (auto _ : state) {
    Back();
    state.PauseTiming();
    Forward();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * shell::kWindowSlots);
  CloseChapter();
}

// The End key in the viewer: the walk through the whole chapter, one slot at
// a time, the window sliding on every 300 lines. Esc then leaves.
void EndWalk(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  for (auto _ : state) {
    state.PauseTiming();
    platform::ResetFile(shell::ChapterFile);
    platform::IoResult();
    kit::LastKey = kit::NoKeyMark;
    host.ExtendedAt(host.now + 1000, 79);
    host.KeyAt(host.now + 2000, 27);
    state.ResumeTiming();
    shell::ViewChapter();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chapterBytes));
  CloseChapter();
}

// --- End on chapters of 1 MiB, 100 MiB and 1 GiB (the argument, in MiB) ---

const std::string& ProseOf(std::int64_t mib) {
  static std::map<std::int64_t, std::string> paths;
  auto [it, made] = paths.try_emplace(mib);
  if (made)
    it->second = bench::ProseChapter("folio-bench-end-" + std::to_string(mib) + ".txt",
                                     static_cast<std::uint64_t>(mib) << 20);
  return it->second;
}

void OpenProse(support::FakeHost& host, std::int64_t mib) {
  bench::OpenChapterFile(host, ProseOf(mib));
  shell::FirstScreenPending = 0;
  kit::LastKey = kit::NoKeyMark;
}

// End pressed on the first page before the look-ahead has counted anything:
// until its page is there (the page from the end, or the walk where the
// count is quick), and, as EndFirstUntilWalked, until the window holds what
// the walk gives (the count, on helper threads where processors are free,
// and the walk, in the waits that follow).
void EndFirst(benchmark::State& state, bool untilWalked) {
  support::FakeHost host;
  OpenProse(host, state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    shell::StopLookAhead();
    shell::LoadChapterStart();
    shell::LineWindow.current = 24;
    state.ResumeTiming();
    shell::WalkToEnd(&shell::DrawPage);
    while (untilWalked && platform::RunIdleWork()) {
    }
    state.PauseTiming();
    shell::SettleEndWalk();
    state.ResumeTiming();
  }
  CloseChapter();
}
void EndFirstUntilPage(benchmark::State& state) {
  EndFirst(state, false);
}
void EndFirstUntilWalked(benchmark::State& state) {
  EndFirst(state, true);
}

// End on the chapter counted before (the look-ahead done, or an End before
// it): the walk, reading only its last windows.
void EndCounted(benchmark::State& state) {
  support::FakeHost host;
  OpenProse(host, state.range(0));
  shell::LoadChapterStart();
  while (platform::RunIdleWork()) {
  }
  for (auto _ : state) {
    state.PauseTiming();
    shell::LoadChapterStart();  // the count of the unchanged chapter is kept
    shell::LineWindow.current = 24;
    state.ResumeTiming();
    shell::WalkToEnd(&shell::DrawPage);
  }
  CloseChapter();
}

// One page drawn into the screen buffer, as after every key in the viewer.
void DrawPage(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  shell::LoadChapterStart();
  platform::Window(1, 1, 80, 24);
  for (auto _ : state) {
    shell::LineWindow.current = 200;
    shell::DrawPage();
    benchmark::DoNotOptimize(platform::ScreenMemory(platform::kColorSegment));
  }
  CloseChapter();
}

BENCHMARK(LoadChapterStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShiftWindowForward)->Arg(700)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShiftWindowBack)
    ->Args({700, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1024})
    ->Args({kChapterLines, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EndWalk)->Unit(benchmark::kMillisecond);
// A fixed number of rounds for End before a count: each also completes the
// walk, untimed.
BENCHMARK(EndFirstUntilPage)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EndFirstUntilWalked)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EndCounted)->Arg(1)->Arg(100)->Arg(1024)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawPage)->Unit(benchmark::kMicrosecond);

// Without timing, for counting instructions with callgrind
// (--toggle-collect='shell::ShiftWindowBack()'): `shifts` back shifts from
// the window that ends at `line`, each undone by a forward shift.
void RunBackShifts(std::int64_t line, int shifts) {
  support::FakeHost host;
  OpenChapter(host);
  WindowEndingAt(line);
  for (int i = 0; i < shifts; ++i) {
    Back();
    Forward();
  }
  CloseChapter();
}

// The same for `shifts` back shifts in a row, up the chapter from the
// window that ends at `line`, with the table of remembered line starts
// capped at `anchorLimit` entries, as a chapter of many million lines fills it.
void RunBackShiftsUp(std::int64_t line, int shifts, int anchorLimit) {
  support::FakeHost host;
  OpenChapter(host);
  shell::SetLineAnchorLimit(anchorLimit);
  WindowEndingAt(line);
  for (int i = 0; i < shifts; ++i) Back();
  CloseChapter();
}

}  // namespace

int main(int argc, char** argv) {
  // window_bench --back-shifts LINE COUNT, or --back-shifts-up LINE COUNT
  // LIMIT: the back shifts alone, untimed.
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "--back-shifts" && argc == 4) || (mode == "--back-shifts-up" && argc == 5)) {
    if (argc == 4) RunBackShifts(std::stoll(argv[2]), std::stoi(argv[3]));
    if (argc == 5) RunBackShiftsUp(std::stoll(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]));
    std::filesystem::remove(written);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!written.empty()) std::filesystem::remove(written);
  bench::RemoveWrittenFiles();
}
