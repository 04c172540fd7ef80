// The book shell's program-wide variables.
#include "shell/state.h"

#include "shell/window/chapter_stamp.h"
#include "shell/window/end_walk.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "shell/window/slot_text.h"

namespace shell {

BookConfigRecord BookConfig;
LineWindowRecord LineWindow;
std::uint8_t FirstScreenPending = 0;
platform::TextFile ChapterFile;
FixedString<255> WorkLine;
std::int16_t SelectedEntry = 0;
std::uint16_t AutoScrollDelay = 0;
std::int16_t searchShowFrom = 0;
std::int16_t searchShowAfter = 0;
std::vector<std::string> BookFiles;
std::string BookFilesDirectory;
platform::OneBased<std::string, 45> WholeFileNames;
FixedString<80> StatusNotice;

void ResetShellState() {
  BookConfig = {};
  LineWindow = {};
  FirstScreenPending = 0;
  StopLookAhead();
  DropEndWalk();
  ForgetChapterStamp();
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
  ClearSlotTexts(1, kWindowSlots);
}

}  // namespace shell
