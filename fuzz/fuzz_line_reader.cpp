// Fuzzes the text-file line reader: any bytes, read with varying maxima,
// decoded and raw, until the end; lines never exceed their maximum, the file
// position only moves forward within the file, and a seek back to a line's
// position reads that line again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/dos.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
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
  platform::CloseFile(f);
  platform::IoResult();
  return 0;
}
