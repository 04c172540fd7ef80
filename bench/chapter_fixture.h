// Opening a chapter for a benchmark as the main menu does, on a silent fake
// host; chapters of prose written for a run and removed after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/host.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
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

// The files written for this run, removed when it ends.
inline std::vector<std::string>& WrittenFiles() {
  static std::vector<std::string> files;
  return files;
}
inline void RemoveWrittenFiles() {
  for (const std::string& f : WrittenFiles()) std::filesystem::remove(f);
}

// About `bytes` of prose lines of 40 to 75 characters with CR LF, as
// bench/chapters.py writes them, and a last line of its own; written once a
// run.
inline std::string ProseChapter(const std::string& name, std::uint64_t bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  static const char* const kWords[] = {"the",    "reader",  "turns", "a",   "page", "and",
                                       "then",   "another", "while", "the", "rain", "falls",
                                       "softly", "on",      "roofs", "of",  "the",  "old"};
  std::string block;
  for (int i = 0; block.size() < (1 << 20); ++i) {
    std::string line;
    for (int k = 0; k < 7 + i % 6; ++k) (line += kWords[(i * 7 + k) % 18]) += ' ';
    block += line + "\r\n";
  }
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t n = 0; n + block.size() <= std::max<std::uint64_t>(bytes, block.size());
       n += block.size())
    out << block;
  out << "The last line of the chapter.\r\n";
  WrittenFiles().push_back(path);
  return path;
}

}  // namespace bench
