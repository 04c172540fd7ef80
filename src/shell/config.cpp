// Reading the book's configuration file, "bbok.cfg", into the book record.
// Lines are taken by their position: three titles, the sound and centring
// options, 45 entry slots, then one file name for each entry found.
#include "shell/config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/boxes.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/dos_names.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "shell/state.h"

namespace shell {
namespace {

// A whole file name is read up to the longest path the system takes.
constexpr std::size_t kWholeNameBytes = 4096;
constexpr std::size_t kNarrowestTitle = 4;

// Pads a title with blanks, one behind and then one in front in turn, so the
// extra blank of an odd difference goes behind.
void PadTitle(FixedString<kWidestTitle>& title, std::size_t width) {
  while (title.size() < width) {
    title.push_back(' ');
    if (title.size() < width) title.push_front(' ');
  }
}

void ReadTitles() {
  for (int i = 1; i <= 3; ++i) {
    platform::ReadLine(ChapterFile, WorkLine);
    BookConfig.titles[i] = WorkLine.view();
  }
  PadTitles();
}

// The option lines must match their literals exactly, case and blanks alike.
void ReadOptions() {
  platform::ReadLine(ChapterFile, WorkLine);
  kit::SoundOn = WorkLine == "no sound" ? 0 : 1;
  platform::ReadLine(ChapterFile, WorkLine);
  BookConfig.centerEntries = WorkLine == "center";
}

// Every non-empty slot is the next entry; "QUIT" follows the last one.
void ReadEntries() {
  int count = 0;
  for (int slot = 1; slot <= kMostChapters; ++slot) {
    platform::ReadLine(ChapterFile, WorkLine);
    if (!WorkLine.empty()) BookConfig.entries[++count] = WorkLine.view();
  }
  BookConfig.entries[count + 1] = "QUIT";
  BookConfig.entryCount = static_cast<std::uint8_t>(count + 1);
}

// File names are kept as the bytes written, so a name is opened as it stands
// on the disk whatever its character set; a longer line's whole name is
// kept beside its cut.
void ReadFileNames() {
  std::string line;
  for (int k = 1; k < BookConfig.entryCount; ++k) {
    platform::ReadLineBytes(ChapterFile, kWholeNameBytes, line);
    BookConfig.fileNames[k] = line;
    WholeFileNames[k] = WholeFileName(line);
  }
}

}  // namespace

std::string WholeFileName(std::string_view line) {
  if (line.size() <= kFileNameLength) return "";
  const std::size_t end = line.find_last_not_of(" \t");
  const std::string_view whole = line.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (whole == line.substr(0, kFileNameLength)) return "";
  return std::string(whole);
}

bool NamesAFile(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  struct stat st;
  return ::lstat(platform::ResolveDosName(name).c_str(), &st) == 0;
}

std::string ChosenFileName(std::string_view cut, std::string_view whole) {
  if (whole.empty() || NamesAFile(cut) || !NamesAFile(whole)) return std::string(cut);
  return std::string(whole);
}

void PadTitles() {
  std::size_t width = kNarrowestTitle;
  for (int i = 1; i <= 3; ++i) width = std::max(width, BookConfig.titles[i].size());
  for (int i = 1; i <= 3; ++i) PadTitle(BookConfig.titles[i], width);
}

void OpenConfigFile() {
  platform::AssignFile(ChapterFile, "bbok.cfg");
  platform::ResetFile(ChapterFile);
  if (platform::IoResult() == 0) return;
  kit::SetListLines(
      {"Cannot find BBOK.CFG, an essential file.", "Press any key to return to DOS..."});
  kit::ShowMessageBox(-1, 1);
  kit::KitShutdown(1);  // the book could not be read: not a normal end
}

void LoadBookConfig() {
  OpenConfigFile();
  ReadTitles();
  ReadOptions();
  ReadEntries();
  ReadFileNames();
  platform::CloseFile(ChapterFile);
  platform::IoResult();
}

}  // namespace shell
