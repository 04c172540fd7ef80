// Fuzzes the text-file line reader: any bytes, read with varying maxima,
// decoded and raw, until the end; lines never exceed their maximum.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_common.h"
#include "platform/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("chapter.txt");
  fuzz::WriteFile(path, data, size);
  platform::TextFile f;
  platform::AssignFile(f, path);
  platform::ResetFile(f);
  if (platform::IoResult() != 0) std::abort();
  static const std::size_t maxima[] = {0, 1, 12, 76, 79, 255};
  std::string line;
  for (std::size_t i = 0; i < size + 2; ++i) {
    const std::size_t max = maxima[i % 6];
    if (i % 7 == 3) {
      platform::SkipLine(f);
    } else if (i % 5 == 4) {
      platform::ReadLineBytes(f, max, line);
      if (line.size() > max) std::abort();
    } else {
      platform::ReadLine(f, max, line);
      if (line.size() > max) std::abort();
    }
    if (platform::AtEof(f)) break;
  }
  platform::CloseFile(f);
  platform::IoResult();
  return 0;
}
