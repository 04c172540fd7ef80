// Throughput of the text-file reader on large chapters: reading lines with a
// maximum, skipping lines, and an endless line with no line end; a first
// line of 50 MB read as the opening of a chapter reads it (its rest passed
// in a mapping of the file, and through the buffer) against one memchr pass
// over it; and the text scans, each copy, over a buffer in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "platform/text/text_scan.h"
#include "platform/text_file.h"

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

constexpr std::size_t kLongLineBytes = 50 << 20;

// A first line of 50 MB of words, then 1000 short lines.
const std::string& LongFirstLineFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "folio-bench-longfirst.txt").string();
    std::ofstream out(p, std::ios::binary);
    std::string words;
    while (words.size() < (1 << 20)) words += "an unbroken run of words that goes on and on ";
    words.resize(1 << 20);
    for (std::size_t n = 0; n < kLongLineBytes; n += words.size()) out << words;
    out << "\r\n";
    for (int i = 1; i <= 1000; ++i) out << "Short line " << i << " after the long one\r\n";
    written.push_back(p);
    return p;
  }();
  return path;
}

// The first line read as the window reads it, from a fresh open; the argument
// says whether its rest is passed in a mapping of the file (1) or read
// through the buffer (0).
void LongFirstLine(benchmark::State& state) {
  platform::TextFile f;
  std::string line;
  for (auto _ : state) {
    platform::AssignFile(f, LongFirstLineFile());
    platform::ResetFile(f);
    f.skimsLongLines = state.range(0) != 0;
    platform::ReadLine(f, 255, line);
    if (platform::FilePosition(f) != kLongLineBytes + 2) state.SkipWithError("not at line 2");
    platform::CloseFile(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLongLineBytes));
}

// One memchr pass over the same line, in a fresh mapping of the file.
void MemchrOverLongFirstLine(benchmark::State& state) {
  for (auto _ : state) {
    const int fd = ::open(LongFirstLineFile().c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(LongFirstLineFile()));
    void* m = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const void* end = std::memchr(m, '\n', size);
    benchmark::DoNotOptimize(end);
    ::munmap(m, size);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLongLineBytes));
}

// Each copy of the scans that pass long stretches, over 8 MiB of prose held
// in memory: line ends counted, the end of a line without one looked for.
void TextScans(benchmark::State& state) {
  const platform::TextScanCopy* copies[4];
  const std::size_t n = platform::TextScanCopies(copies, 4);
  if (static_cast<std::size_t>(state.range(0)) >= n) {
    state.SkipWithError("no such copy on this processor");
    return;
  }
  const platform::TextScanCopy& copy = *copies[state.range(0)];
  std::string text;
  while (text.size() < (8 << 20)) text += "The reader turns the page and the terminal answers.\r\n";
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::string flat(text.size(), 'x');
  const auto* flatData = reinterpret_cast<const std::uint8_t*>(flat.data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(copy.countLineEnds(data, text.size(), ~std::uint64_t{0}, false));
    benchmark::DoNotOptimize(copy.findLineStop(flatData, flatData + flat.size(), true));
  }
  state.SetLabel(copy.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * text.size()));
}

BENCHMARK(ReadLineProse)->Unit(benchmark::kMillisecond);
BENCHMARK(SkipLineProse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineBytesProse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLineEndless)->Unit(benchmark::kMillisecond);
BENCHMARK(LongFirstLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrOverLongFirstLine)->Unit(benchmark::kMillisecond);
BENCHMARK(TextScans)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : written) std::filesystem::remove(path);
}
