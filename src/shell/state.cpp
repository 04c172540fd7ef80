// The book shell's program-wide variables.
#include "shell/state.h"

#include "shell/window/line_window.h"

namespace shell {

BookConfigRecord BookConfig;
platform::TextFile ChapterFile;
FixedString<255> WorkLine;
std::int16_t SelectedEntry = 0;
std::uint16_t AutoScrollDelay = 0;
std::int16_t searchShowFrom = 0;
std::int16_t searchShowAfter = 0;
std::vector<std::string> BookFiles;
std::string BookFilesDirectory;
platform::OneBased<std::string, kMostChapters> WholeFileNames;
FixedString<80> StatusNotice;

// The window is reset first: the helper threads of its count may still be
// reading the chapter file that is closed here.
void ResetShellState() {
  BookConfig = {};
  ResetLineWindow();
  platform::CloseFile(ChapterFile);
  platform::IoResult();
  ChapterFile.name.clear();
  WorkLine.clear();
  SelectedEntry = 0;
  AutoScrollDelay = 0;
  searchShowFrom = 0;
  searchShowAfter = 0;
  BookFiles.clear();
  BookFilesDirectory.clear();
  WholeFileNames = {};
  StatusNotice.clear();
}

}  // namespace shell
