// Fuzzes the chapter viewer as a whole: random chapter bytes and a random key
// script on the fake host, with the line window's invariants checked every
// time the viewer waits for input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>

#include "fuzz_common.h"
#include "kit/state.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace {

void CheckWindow() {
  const auto& w = shell::LineWindow;
  if ((w.moreAfter != 0) != (w.last == shell::OpenEndMark)) std::abort();
  if (w.moreBefore != 0) {
    if (w.fileLineAtEnd <= 400 || (w.fileLineAtEnd - 400) % 300 != 0) std::abort();
  }
  if (w.moreAfter == 0 && (w.last < 0 || w.last >= 400)) std::abort();
  if (w.current < 0 || w.current > 401) std::abort();
  const int filled = w.moreAfter != 0 ? 400 : w.last;
  for (int i = 1; i <= filled; ++i)
    if (w.lines[i - 1].length > 79) std::abort();
}

// Checks the window whenever the program waits for a key or the pointer.
class CheckingHost : public support::FakeHost {
 public:
  void PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) override {
    if (timeoutMs != 0) CheckWindow();
    support::FakeHost::PollInput(keys, timeoutMs);
  }
};

}  // namespace

// Input: one byte n, then n key bytes, then the chapter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t keyCount = std::min<std::size_t>(data[0], size - 1);
  static const std::string chapter = fuzz::ScratchFile("chapter.txt");
  fuzz::WriteFile(chapter, data + 1 + keyCount, size - 1 - keyCount);

  CheckingHost host;
  for (std::size_t i = 0; i < keyCount; ++i) host.KeyAt(i * 7, data[1 + i]);
  host.printerAcceptsBytes = static_cast<long>(size % 97) * 13;
  platform::SetHost(&host);
  support::ResetProgramState();
  kit::KitStartup();
  kit::SoundOn = 0;
  platform::AssignFile(shell::ChapterFile, chapter);
  platform::ResetFile(shell::ChapterFile);
  if (platform::IoResult() != 0) std::abort();
  shell::LineWindow.lines =
      static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  shell::FirstScreenPending = 1;
  kit::LastKey = kit::NoKeyMark;
  try {
    shell::ViewChapter();
  } catch (const support::ScriptEnded&) {
  }
  CheckWindow();
  support::ResetProgramState();
  platform::SetHost(nullptr);
  return 0;
}
