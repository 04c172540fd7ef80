// Opening a chapter for a benchmark as the main menu does, on a silent fake host.
#pragma once

#include <string>

#include "kit/state.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "shell/state.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace bench {

// The chapter named and open, the line block in place; nothing loaded yet.
inline void OpenChapterFile(support::FakeHost& host, const std::string& path) {
  platform::SetHost(&host);
  support::ResetProgramState();
  kit::KitStartup();
  kit::SoundOn = 0;
  platform::AssignFile(shell::ChapterFile, path);
  platform::ResetFile(shell::ChapterFile);
  platform::IoResult();
  shell::LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
}

}  // namespace bench
