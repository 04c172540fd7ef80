// Fuzzes the configuration loader: any bbok.cfg gives a book record within
// its limits, "QUIT" last, titles of one common width.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz_common.h"
#include "kit/state.h"
#include "platform/host.h"
#include "platform/pool.h"
#include "shell/config.h"
#include "shell/state.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace {

void CheckBook() {
  const auto& book = shell::BookConfig;
  if (book.entryCount < 1 || book.entryCount > 46) std::abort();
  if (!(book.entries[book.entryCount] == "QUIT")) std::abort();
  const std::size_t width = book.titles[1].size();
  if (width < 4 || width > 76) std::abort();
  for (int i = 2; i <= 3; ++i)
    if (book.titles[i].size() != width) std::abort();
  for (int k = 1; k < book.entryCount; ++k)
    if (book.entries[k].empty() || book.fileNames[k].size() > 12) std::abort();
  if (platform::PoolBytesInUse() != 0 || kit::ScreenSaveStack.depth != 0) std::abort();
}

}  // namespace

// The loader reads bbok.cfg in the current directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::AbsoluteArtifactPaths(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteFile(fuzz::ScratchFile("bbok.cfg"), data, size);
  support::FakeHost host;
  platform::SetHost(&host);
  support::ResetProgramState();
  kit::KitStartup();
  fuzz::InScratchDir([] {
    try {
      shell::LoadBookConfig();
    } catch (const support::ExitCalled&) {
      std::abort();  // the file is there: nothing may end the program
    }
  });
  CheckBook();
  support::ResetProgramState();
  platform::SetHost(nullptr);
  return 0;
}
