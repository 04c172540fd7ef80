// The line window and the search on chapters of the same prose in three
// forms: code page 437 bytes, UTF-8 whose letters the code page has (the
// same screen, but the lines keep their text for the search), and UTF-8 in
// Greek, Cyrillic and Japanese (the screen carries the text). Each form is
// timed loading the window, shifting it 300 lines on, drawing a page and
// searching the whole chapter for an ASCII phrase and for one beyond ASCII
// that are in no line. Runs on the fake host.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "chapter_fixture.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/search.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_window.h"
#include "support/fake_host.h"

namespace {

constexpr std::size_t kChapterBytes = std::size_t{32} << 20;

struct Form {
  const char* name;
  std::array<const char*, 4> lines;
};

// Each form's lines; the chapter repeats them to about 32 MiB.
const Form kForms[] = {
    {"code page 437",
     {"Der Leser bl\x84ttert um, und die Stra\xe1"
      "e liegt im Regen vor dem Caf\x82.",
      "\xe0 und \xe1 stehen im Text, \x94 und \x81 in den W\x94rtern, die er liest.",
      "Eine dritte Zeile, etwas l\x84nger als die vorige, mit Gro\xe1"
      "buchstaben darin.",
      "Und eine vierte, die das Kapitel auff\x81llt, bis es gro\xe1 genug ist."}},
    {"UTF-8, letters of the code page",
     {"Der Leser blättert um, und die Straße liegt im Regen vor dem Café.",
      "α und ß stehen im Text, ö und ü in den Wörtern, die er liest.",
      "Eine dritte Zeile, etwas länger als die vorige, mit Großbuchstaben darin.",
      "Und eine vierte, die das Kapitel auffüllt, bis es groß genug ist."}},
    {"UTF-8, Greek, Cyrillic, Japanese",
     {"Ο αναγνώστης γυρίζει τη σελίδα και η βροχή πέφτει στους δρόμους.",
      "Читатель переворачивает страницу, а дождь стучит по крыше.",
      "読者はページをめくり、雨は静かに屋根に落ちる。",
      "Και μια τέταρτη γραμμή, για να γεμίσει το κεφάλαιο ως το τέλος."}},
};

std::array<std::string, 3> paths;

const std::string& ChapterOf(int form) {
  std::string& path = paths[static_cast<std::size_t>(form)];
  if (!path.empty()) return path;
  path = (std::filesystem::temp_directory_path() /
          ("folio-bench-scripts-" + std::to_string(form) + ".txt"))
             .string();
  std::string block;
  while (block.size() < (1 << 20)) {
    for (const char* line : kForms[form].lines) (block += line) += "\r\n";
  }
  std::ofstream out(path, std::ios::binary);
  for (std::size_t n = 0; n < kChapterBytes; n += block.size()) out << block;
  return path;
}

void Open(support::FakeHost& host, int form) {
  bench::OpenChapterFile(host, ChapterOf(form));
  shell::LoadChapterStart();
}

void Close() {
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

// What the window's slots keep beside the block, in bytes of text.
double TextBytes() {
  std::size_t n = 0;
  for (int i = 1; i <= shell::kWindowSlots; ++i) n += shell::SlotText(i).size();
  return static_cast<double>(n);
}

void LoadWindow(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  support::FakeHost host;
  Open(host, form);
  for (auto _ : state) shell::LoadChapterStart();
  state.SetLabel(kForms[form].name);
  state.counters["text_bytes"] = TextBytes();
  state.SetItemsProcessed(state.iterations() * shell::kWindowSlots);
  Close();
}

void ShiftForward(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  support::FakeHost host;
  Open(host, form);
  std::int64_t shifts = 0;
  for (auto _ : state) {
    if (shell::LineWindow.moreAfter == 0) {
      state.PauseTiming();
      shell::LoadChapterStart();
      state.ResumeTiming();
    }
    shell::LineWindow.current = 376;
    shell::ShiftWindowForward();
    ++shifts;
  }
  state.SetLabel(kForms[form].name);
  state.SetItemsProcessed(shifts * 300);
  Close();
}

void DrawPage(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  support::FakeHost host;
  Open(host, form);
  shell::LineWindow.current = 24;
  for (auto _ : state) {
    shell::DrawPage();
    platform::PresentScreen();
  }
  state.SetLabel(kForms[form].name);
  Close();
}

// The whole chapter searched for a phrase in no line; the closing message
// answered by a key. range(1): 0 an ASCII phrase, 1 one beyond ASCII.
void SearchChapter(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  const bool beyondAscii = state.range(1) != 0;
  support::FakeHost host;
  Open(host, form);
  for (auto _ : state) {
    state.PauseTiming();
    shell::LoadChapterStart();
    kit::AnswerChars = beyondAscii ? U"ΣΤΟ ΤΈΛΟΣ ΤΟΥ ΔΡΌΜΟΥ" : U"AT THE END OF THE ROAD";
    kit::AnswerText.clear();
    for (char32_t c : kit::AnswerChars) kit::AnswerText.push_back(c < 0x80 ? char(c) : '\xFE');
    host.KeyAt(host.now + 1, ' ');
    state.ResumeTiming();
    shell::ScanForPhrase();
  }
  state.SetLabel(std::string(kForms[form].name) +
                 (beyondAscii ? ", Greek phrase" : ", ASCII phrase"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChapterBytes));
  Close();
}

BENCHMARK(LoadWindow)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShiftForward)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawPage)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchChapter)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& p : paths) {
    if (!p.empty()) std::filesystem::remove(p);
  }
}
