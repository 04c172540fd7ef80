// The program's entry, its main loop, the main menu and the opening or
// running of the entry chosen there.
#include "shell/main_menu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/menus.h"
#include "kit/screen_stack.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/dos_programs.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "shell/config.h"
#include "shell/file_book.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

// The column of a box of width w centred on the main screen. Width 76 starts
// at column 1, its shadow's column past the right edge: column 0 would hand
// the box to the kit's centring, which moves it down over the rows below.
std::int16_t CentredColumn(int w) {
  return static_cast<std::int16_t>(std::max(1, 38 - w / 2));
}

// The three titles, centred as one block, on rows 2 to 6.
void ShowTitleBox() {
  kit::SetListLines({BookConfig.titles[1], BookConfig.titles[2], BookConfig.titles[3]});
  kit::TextList.centerLines = 1;
  kit::MeasureList();
  kit::ShowListBox(CentredColumn(kit::TextList.width), 2);
}

// Entries too wide for their columns are cut, before any centring, so that
// every column shows under the title box and nothing falls off the screen.
void FillEntryList() {
  kit::TextList.centerLines = BookConfig.centerEntries ? 1 : 0;
  const std::size_t widest = WidestEntry(MenuColumns(BookConfig.entryCount));
  for (int i = 1; i <= kit::TextList.lines.size(); ++i) {
    if (i <= BookConfig.entryCount) {
      kit::TextList.lines[i] = BookConfig.entries[i].view().substr(0, widest);
    } else {
      kit::TextList.lines[i].clear();
    }
  }
}

void ShowEntryMenu() {
  kit::MeasureList();
  const int w = kit::TextList.width;
  switch (MenuColumns(BookConfig.entryCount)) {
    case 1:
      kit::MenuOneColumn(CentredColumn(w), 9);
      break;
    case 2:
      kit::MenuTwoColumns(static_cast<std::int16_t>(37 - w), 9);
      break;
    default:
      kit::MenuThreeColumns(static_cast<std::int16_t>(35 - (3 * w) / 2),
                            BookConfig.entryCount <= 39 ? 9 : 8);
      break;
  }
}

// Opens the chapter and hands it to the viewer with the line store in place.
void OpenChapter(std::string_view name) {
  platform::AssignFile(ChapterFile, name);
  platform::ResetFile(ChapterFile);
  void* block = platform::IoResult() == 0 ? platform::GetMem(kLineBlockBytes) : nullptr;
  if (block == nullptr) {
    platform::CloseFile(ChapterFile);
    platform::IoResult();
    kit::OpenSound();
    ShowReadError();
    return;
  }
  LineWindow.lines = static_cast<LineSlot*>(block);
  FirstScreenPending = 1;
  ViewChapter();
  LineWindow.lines = nullptr;
  platform::FreeMem(block, kLineBlockBytes);
}

// A batch file runs through the command interpreter found along PATH, with
// "/c" and the file's name joined as its tail: the name as it is spelt on the
// disk, since the interpreter opens it as it stands. Without an interpreter
// it runs in DOSBox.
int StartBatch(std::string_view name, const std::string& list) {
  const std::string interpreter = platform::FSearch("command.com", list);
  if (interpreter.empty()) return platform::ExecInDosBox(name);
  return platform::Exec(interpreter, "/c" + platform::ResolveDosName(name));
}

// Starts the entry's program found along PATH: a Linux program as it is, a
// DOS program in DOSBox. A search that found nothing means nothing started.
int StartProgram(std::string_view name, EntryKind kind) {
  const std::string list = platform::GetEnv("PATH");
  if (kind == EntryKind::Batch) return StartBatch(name, list);
  const std::string path = platform::FSearch(name, list);
  if (path.empty()) return platform::kIoFileNotFound;
  if (platform::IsDosProgram(path)) return platform::ExecInDosBox(name);
  return platform::Exec(path, "");
}

void RunProgram(std::string_view name, EntryKind kind) {
  platform::ClrScr();
  kit::OpenSound();
  platform::SwapVectors();
  const int error = StartProgram(name, kind);
  platform::SwapVectors();
  if (error != 0) {
    ShowReadError();
  } else {
    kit::CloseSound();
  }
  kit::DrainKeys();
}

}  // namespace

// One, two or three columns by the number of entries.
int MenuColumns(int entryCount) {
  return entryCount <= 14 ? 1 : (entryCount <= 26 ? 2 : 3);
}

// The widest entry whose menu frame lies on the 80 columns: each column of
// entries takes its width and a blank on either side, the frame and the
// dividers one cell each. That is 76 in one column, 36 in two, 23 in three.
std::size_t WidestEntry(int columns) {
  return static_cast<std::size_t>((platform::kScreenColumns - 1 - 3 * columns) / columns);
}

EntryKind KindOf(std::string_view name) {
  if (name.size() <= 4) return EntryKind::Text;
  std::string ending;
  for (char c : name.substr(name.size() - 4)) ending.push_back(static_cast<char>(kit::UpCase(c)));
  if (ending == ".BAT") return EntryKind::Batch;
  if (ending == ".EXE" || ending == ".COM") return EntryKind::Program;
  return EntryKind::Text;
}

void ProgramEntry() {
  kit::KitStartup();
  kit::TextList.selection = 1;
  kit::LastKey = kit::NoKeyMark;
  if (BookFiles.empty()) {
    LoadBookConfig();
  } else {
    MakeFileBook();
  }
  kit::OpenSound();
  while (kit::LastKey != kit::kEsc) {
    kit::ColorScheme.barBg = 15;
    kit::ColorScheme.barFg = 0;
    FirstScreenPending = 1;
    MainMenuRound();
  }
  kit::CloseSound();
  kit::KitShutdown();
}

void MainMenuRound() {
  kit::ClearFullScreen();
  ShowTitleBox();
  do {
    FillEntryList();
    ShowEntryMenu();
  } while (kit::LastKey != kit::kEnter && kit::LastKey != kit::kEsc);
  if (kit::LastKey == kit::kEsc) return;
  if (kit::TextList.selection == BookConfig.entryCount) {
    kit::CloseSound();
    kit::KitShutdown();
  }
  SelectedEntry = kit::TextList.selection;
  kit::PopScreen();
  // A selection past the entries is a blank filler of the column menus.
  if (kit::TextList.selection <= BookConfig.entryCount) OpenEntry();
}

void OpenEntry() {
  kit::LastKey = kit::NoKeyMark;
  // Every file of a book made from files is a chapter, whatever its name.
  if (!BookFiles.empty()) {
    OpenChapter(BookFiles[SelectedEntry - 1]);
    return;
  }
  const std::string cut = BookConfig.fileNames[SelectedEntry].str();
  if (cut == "bbok.cfg") {
    OpenConfigFile();
    platform::CloseFile(ChapterFile);
    platform::IoResult();
    return;
  }
  // A name longer than 12 characters opens whole where its cut names nothing.
  const std::string name = ChosenFileName(cut, WholeFileNames[SelectedEntry]);
  const EntryKind kind = KindOf(name);
  if (kind == EntryKind::Text) {
    OpenChapter(name);
  } else {
    RunProgram(name, kind);
  }
}

void ShowReadError() {
  kit::ClearFullScreen();
  // A book made from files names the file as its entry shows it.
  const std::string name = BookFiles.empty() ? BookConfig.fileNames[SelectedEntry].str()
                                             : BookConfig.entries[SelectedEntry].str();
  const std::string first = "CANNOT READ FILE: " + name;
  kit::SetListLines(
      {first, "Perhaps it is missing or misplaced.", "Press any key to return to menu."});
  kit::ShowMessageBox(1, -1);
  kit::CloseSound();
  kit::DrainKeys();
}

}  // namespace shell
