// Speed of the phrase scan through a large chapter (the window sliding 300
// lines at a time, every line upper-cased once), of each copy of the
// phrase run scan over plain text in memory, and of printing a chapter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chapter_fixture.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/text/phrase_scan.h"
#include "shell/print_chapter.h"
#include "shell/search.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace {

constexpr std::size_t kChapterBytes = std::size_t{256} << 20;
std::string written;

// About 256 MiB of prose lines; no line holds the phrase searched for.
const std::string& ChapterPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "folio-bench-search.txt").string();
    std::ofstream out(p, std::ios::binary);
    std::string block;
    while (block.size() < (1 << 20))
      block +=
          "The reader turns the page and the terminal answers at once, line after line.\r\n"
          "A second line, a little longer than that one, with Capitals In It Here.\r\n"
          "\r\n";
    for (std::size_t n = 0; n < kChapterBytes; n += block.size()) out << block;
    written = p;
    return p;
  }();
  return path;
}

// A chapter open in its window, as the viewer has it, on a silent fake host.
void OpenChapter(support::FakeHost& host) {
  bench::OpenChapterFile(host, ChapterPath());
  shell::LoadChapterStart();
}

// The whole chapter scanned for a phrase that is in no line; the closing
// message is answered by a key.
void ScanWholeChapter(benchmark::State& state) {
  support::FakeHost host;
  OpenChapter(host);
  for (auto _ : state) {
    state.PauseTiming();
    shell::LoadChapterStart();
    kit::AnswerText = "A PHRASE THAT IS NOWHERE";
    host.KeyAt(host.now + 1, ' ');
    state.ResumeTiming();
    shell::ScanForPhrase();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChapterBytes));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

// The whole chapter copied to the printer (the fake keeps only the counts).
class CountingPrinter : public support::FakeHost {
 public:
  std::uint64_t bytes = 0;
  std::uint64_t writes = 0;
  bool PrinterBegin(std::string&) override { return true; }
  platform::PrinterStatus PrinterWrite(std::string_view& b, int, std::string&) override {
    bytes += b.size();
    ++writes;
    b = {};
    return platform::PrinterStatus::Done;
  }
  platform::PrinterStatus PrinterEnd(int, std::string&) override {
    return platform::PrinterStatus::Done;
  }
  void PrinterCancel() override {}
  std::uint64_t PrinterHeld() override { return 0; }
};

void PrintWholeChapter(benchmark::State& state) {
  CountingPrinter host;
  OpenChapter(host);
  for (auto _ : state) {
    host.KeyAt(host.now + 1, 'y');
    shell::PrintChapter();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(host.bytes));
  state.counters["host_writes"] =
      benchmark::Counter(static_cast<double>(host.writes), benchmark::Counter::kAvgIterations);
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

// Each copy of the run scan over 8 MiB of prose that does not hold the
// phrase (its first and last characters often stand where they could start
// it, as in "THE READER" against "the reader turns").
void PhraseRunScans(benchmark::State& state) {
  const platform::PhraseScanCopy* copies[4];
  const std::size_t n = platform::PhraseScanCopies(copies, 4);
  if (static_cast<std::size_t>(state.range(0)) >= n) {
    state.SkipWithError("no such copy on this processor");
    return;
  }
  std::string text;
  while (text.size() < (8 << 20))
    text += "The reader turns the page and the terminal answers at once, line after line.\r\n";
  const platform::PhraseToFind phrase = platform::PhraseOf("THE READERS");
  const platform::PhraseScanCopy& copy = *copies[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(copy.bytesHold(text, phrase));
  state.SetLabel(copy.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(ScanWholeChapter)->Unit(benchmark::kMillisecond);
BENCHMARK(PhraseRunScans)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintWholeChapter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!written.empty()) std::filesystem::remove(written);
}
