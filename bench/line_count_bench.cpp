// The line count that End needs, over a chapter of 1 GiB in the page cache:
// read in place through guarded mappings or copied with pread, on the
// calling thread alone or spread over helper threads; and, for the ratio End
// / cat, the file read as cat reads it (128 KiB at a time, into a buffer) in
// the same process. Also the program's own policy: the helpers it would
// start on this machine now.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "platform/io_result.h"
#include "platform/text/line_count.h"
#include "platform/text/processor.h"
#include "platform/text_file.h"

namespace {

// Prose lines of 40 to 75 characters with CR LF, as bench/chapters.py writes
// them.
const std::string& ChapterPath() {
  static const std::string path =
      bench::ProseChapter("folio-bench-count.txt", std::uint64_t{1} << 30);
  return path;
}

std::uint64_t ChapterBytes() {
  static const std::uint64_t bytes = std::filesystem::file_size(ChapterPath());
  return bytes;
}

// Warm the file into the page cache once, as a second End finds it.
void Warm() {
  static const bool warmed = [] {
    std::vector<char> buffer(1 << 20);
    const int fd = ::open(ChapterPath().c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return true;
  }();
  benchmark::DoNotOptimize(warmed);
}

// Arguments: reads in place (1) or copied (0); helper threads.
void CountLines(benchmark::State& state) {
  Warm();
  platform::SetLineCountReads(state.range(0) != 0 ? platform::LineCountReads::InPlace
                                                  : platform::LineCountReads::Copied);
  platform::TextFile f;
  platform::AssignFile(f, ChapterPath());
  platform::ResetFile(f);
  platform::IoResult();
  std::uint64_t lines = 0;
  for (auto _ : state) {
    platform::LineCount count;
    platform::BeginLineCount(count, f, 0, 300, 0);
    platform::SpreadLineCount(count, static_cast<int>(state.range(1)), 16 << 20, true);
    platform::FinishLineCount(count);
    if (platform::StateOf(count) != platform::LineCountState::Done) state.SkipWithError("failed");
    lines = platform::ResultOf(count).lines;
  }
  platform::SetLineCountReads(platform::LineCountReads::InPlace);
  platform::CloseFile(f);
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ChapterBytes()));
}

// The file read as cat reads it, 128 KiB at a time into a buffer.
void ReadAsCat(benchmark::State& state) {
  Warm();
  std::vector<char> buffer(128 << 10);
  for (auto _ : state) {
    const int fd = ::open(ChapterPath().c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ChapterBytes()));
}

BENCHMARK(CountLines)
    ->ArgsProduct({{1, 0}, {0, 1, 3, 7}})
    ->ArgNames({"in_place", "helpers"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAsCat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("processors free at start",
                              std::to_string(platform::ProcessorsFree()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::RemoveWrittenFiles();
}
