// Throughput of the text-file reader on large chapters: reading lines with a
// maximum, skipping lines, and an endless line with no line end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

constexpr std::size_t kChapterBytes = std::size_t{256} << 20;

std::vector<std::string> written;  // removed when the run ends

// Writes a chapter of about 256 MiB made of `unit` repeated.
std::string WriteChapter(const char* name, const std::string& unit) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream out(path, std::ios::binary);
  std::string block;
  while (block.size() < (1 << 20)) block += unit;
  for (std::size_t n = 0; n < kChapterBytes; n += block.size()) out << block;
  written.push_back(path);
  return path;
}

const std::string& ProseFile() {
  static const std::string path =
      WriteChapter("folio-bench-prose.txt",
                   "The reader turns the page and the terminal answers at once.\r\n"
                   "\tA second line, indented by a tab, a little longer than that one.\r\n"
                   "\r\n");
  return path;
}

const std::string& Utf8File() {
  static const std::string path =
      WriteChapter("folio-bench-utf8.txt",
                   "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 Caf\xC3\xA9 na\xC3\xAFve "
                   "\xC3\xBC\xC3\xB1 \xCE\xB1\xCE\xB2\xCF\x80 and plain words after them\n");
  return path;
}

const std::string& EndlessFile() {
  static const std::string path = WriteChapter("folio-bench-endless.txt", std::string(64, 'x'));
  return path;
}

template <typename Step>
void ScanFile(benchmark::State& state, const std::string& path, Step step) {
  platform::TextFile f;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    platform::AssignFile(f, path);
    platform::ResetFile(f);
    if (platform::IoResult() != 0) state.SkipWithError("cannot open");
    std::string line;
    while (!platform::AtEof(f)) step(f, line);
    bytes += platform::FilePosition(f);
    platform::CloseFile(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void ReadLineProse(benchmark::State& state) {
  ScanFile(state, ProseFile(),
           [](platform::TextFile& f, std::string& l) { platform::ReadLine(f, 255, l); });
}
void SkipLineProse(benchmark::State& state) {
  ScanFile(state, ProseFile(), [](platform::TextFile& f, std::string&) { platform::SkipLine(f); });
}
void ReadLineUtf8(benchmark::State& state) {
  ScanFile(state, Utf8File(),
           [](platform::TextFile& f, std::string& l) { platform::ReadLine(f, 255, l); });
}
void ReadLineBytesProse(benchmark::State& state) {
  ScanFile(state, ProseFile(),
           [](platform::TextFile& f, std::string& l) { platform::ReadLineBytes(f, 255, l); });
}

// The endless line: read within its maximum, the rest skipped; the peak
// resident size must not grow with the line.
void ReadLineEndless(benchmark::State& state) {
  ScanFile(state, EndlessFile(),
           [](platform::TextFile& f, std::string& l) { platform::ReadLine(f, 255, l); });
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(ReadLineProse)->Unit(benchmark::kMillisecond);
BENCHMARK(SkipLineProse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineBytesProse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineEndless)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : written) std::filesystem::remove(path);
}
