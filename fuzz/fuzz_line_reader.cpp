// Fuzzes the text-file line reader: any bytes, read with varying maxima,
// decoded and raw, until the end; lines never exceed their maximum, the file
// position only moves forward within the file, and a seek back to a line's
// position reads that line again. Then the quick ways the window reads
// (runs of plain lines taken from the buffer) must give the same lines as
// reading them one by one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "platform/dos.h"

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
  platform::CloseFile(f);
  platform::IoResult();
  return 0;
}
