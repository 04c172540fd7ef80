// Fuzzes the text-file line reader: any bytes, read with varying maxima,
// decoded and raw, until the end; lines never exceed their maximum, the file
// position only moves forward within the file, and a seek back to a line's
// position reads that line again. Then the quick ways the window reads
// (runs of plain lines taken from the buffer) must give the same lines as
// reading them one by one, and so must the line count (on this thread and
// with helper threads) and the last lines found from the end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "platform/io_result.h"
#include "platform/text/line_count.h"
#include "platform/text_file.h"

namespace {

// Names the broken check before the abort, so a crash report says which.
#define Check(ok) CheckAt((ok), #ok, __LINE__)
void CheckAt(bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_line_reader.cpp:%d: check failed: %s\n", line, what);
  std::abort();
}

struct SeenLine {
  std::uint64_t position;
  std::size_t max;
  std::string text;
};

// Reads the next line one of three ways, chosen by its number.
void ReadOne(platform::TextFile& f, std::size_t i, std::string& line) {
  static const std::size_t maxima[] = {0, 1, 12, 76, 79, 255};
  const std::size_t max = maxima[i % 6];
  if (i % 7 == 3) {
    platform::SkipLine(f);
    line.clear();
  } else if (i % 5 == 4) {
    platform::ReadLineBytes(f, max, line);
    Check(line.size() <= max);
  } else {
    platform::ReadLine(f, max, line);
    Check(line.size() <= max);
  }
}

// Every decoded line of 255 characters at most, read again from its position.
void CheckSeeksBack(platform::TextFile& f, const std::vector<SeenLine>& seen) {
  std::string line;
  for (const SeenLine& s : seen) {
    platform::SeekFile(f, s.position);
    platform::ReadLine(f, s.max, line);
    Check(line == s.text);
  }
}

// The lines as the window stores them (cut to 79), read one by one.
std::vector<std::string> LinesOneByOne(platform::TextFile& f) {
  std::vector<std::string> lines;
  std::string line;
  platform::SeekFile(f, 0);
  while (!platform::AtEof(f)) {
    platform::ReadLine(f, 255, line);
    lines.push_back(line.substr(0, 79));
  }
  return lines;
}

// The same through runs of plain lines of `run` at most, then single plain
// lines, then ReadLine for the rest.
std::vector<std::string> LinesInRuns(platform::TextFile& f, std::size_t run) {
  std::vector<std::string> lines;
  std::vector<std::string_view> views(run);
  std::string line;
  std::string_view view;
  platform::SeekFile(f, 0);
  while (!platform::AtEof(f)) {
    const std::size_t n = platform::TakePlainLines(f, views.data(), run);
    for (std::size_t i = 0; i < n; ++i) lines.emplace_back(views[i].substr(0, 79));
    if (n > 0) continue;
    if (platform::TakePlainLine(f, view)) {
      lines.emplace_back(view.substr(0, 79));
      continue;
    }
    platform::ReadLine(f, 255, line);
    lines.push_back(line.substr(0, 79));
  }
  return lines;
}

// Where each line starts, read one by one from the top.
std::vector<std::uint64_t> LineStarts(platform::TextFile& f) {
  std::vector<std::uint64_t> starts;
  std::string line;
  platform::SeekFile(f, 0);
  while (!platform::AtEof(f)) {
    starts.push_back(platform::FilePosition(f));
    platform::ReadLine(f, 255, line);
  }
  return starts;
}

// The line count from the line `from` on, counted on this thread in small
// steps or with helper threads, agrees with the lines read one by one.
void CheckCount(platform::TextFile& f, const std::uint8_t* data, std::size_t size,
                const std::vector<std::uint64_t>& starts, std::size_t from, bool helpers) {
  const std::uint64_t at = from < starts.size() ? starts[from] : platform::FilePosition(f);
  platform::LineCount count;
  Check(platform::BeginLineCount(count, f, at, 7, from % 7));
  if (helpers) platform::SpreadLineCount(count, 3, 1 + size % 97, from % 2 == 0);
  while (platform::StepLineCount(count, 1 + size % 1000)) {
  }
  Check(platform::StateOf(count) == platform::LineCountState::Done);
  const platform::LineCountResult& r = platform::ResultOf(count);
  const std::uint64_t lines = from < starts.size() ? starts.size() - from : 0;
  Check(r.lines == lines);
  const auto* z = static_cast<const std::uint8_t*>(std::memchr(data, 26, size));
  Check(r.end == (z != nullptr ? static_cast<std::uint64_t>(z - data) : size));
  const bool open = r.end > at && data[r.end - 1] != '\r' && data[r.end - 1] != '\n';
  Check(r.ends == lines - (open ? 1 : 0));
  for (const platform::LineMark& m : r.marks) {
    Check(m.position >= at && m.position < r.end && m.line >= 1 && m.line <= r.ends);
    Check(data[m.position] == '\r' || data[m.position] == '\n');
    // The mark ends the line its number says.
    Check(starts[from + m.line - 1] <= m.position);
    if (m.line < lines) Check(starts[from + m.line] > m.position);
  }
}

// The last lines found from the end start where the reader starts them (a
// fuzz input fits in the one block read from the end, so a Ctrl-Z anywhere
// is seen).
void CheckLastLines(platform::TextFile& f, const std::vector<std::uint64_t>& starts) {
  for (std::size_t count = 1; count <= starts.size() + 1 && count <= 40; ++count) {
    std::uint64_t start = 0;
    const bool found = platform::FindLastLines(f, count, std::uint64_t{1} << 20, start);
    Check(found == (count <= starts.size()));
    if (found) Check(start == starts[starts.size() - count]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("chapter.txt");
  fuzz::WriteFile(path, data, size);
  platform::TextFile f;
  platform::AssignFile(f, path);
  platform::ResetFile(f);
  Check(platform::IoResult() == 0);
  std::vector<SeenLine> seen;
  std::string line;
  std::uint64_t position = 0;
  for (std::size_t i = 0; i < size + 2; ++i) {
    ReadOne(f, i, line);
    const std::uint64_t before = position;
    position = platform::FilePosition(f);
    Check(position >= before && position <= size);
    if (i % 4 == 0 && seen.size() < 64) {
      platform::ReadLine(f, 255, line);
      seen.push_back({position, 255, line});
      position = platform::FilePosition(f);
    }
    if (platform::AtEof(f)) break;
  }
  CheckSeeksBack(f, seen);
  const std::vector<std::string> one = LinesOneByOne(f);
  const std::uint64_t end = platform::FilePosition(f);
  Check(LinesInRuns(f, 1 + size % 400) == one && platform::FilePosition(f) == end);
  const std::vector<std::uint64_t> starts = LineStarts(f);
  CheckCount(f, data, size, starts, 0, false);
  CheckCount(f, data, size, starts, size % 5, size % 3 == 0);
  CheckLastLines(f, starts);
  platform::CloseFile(f);
  platform::IoResult();
  return 0;
}
