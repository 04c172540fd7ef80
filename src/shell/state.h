// The book shell's program-wide state: the book record, the one text file
// and the scratch line. The chapter's line window keeps its own
// (shell/window/line_window.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_string.h"
#include "platform/one_based.h"
#include "platform/text_file.h"

namespace shell {

using platform::FixedString;

// The characters a title keeps.
constexpr std::size_t kWidestTitle = 76;
// The characters of a file-name line that fileNames keeps.
constexpr std::size_t kFileNameLength = 12;
// The entry slots of bbok.cfg: the most chapters a book holds.
constexpr int kMostChapters = 45;

struct BookConfigRecord {
  platform::OneBased<FixedString<kWidestTitle>, 3> titles;
  bool centerEntries = false;
  std::uint8_t entryCount = 0;
  platform::OneBased<FixedString<76>, kMostChapters + 1> entries;  // and "QUIT"
  platform::OneBased<FixedString<kFileNameLength>, kMostChapters> fileNames;
};

extern BookConfigRecord BookConfig;
extern platform::TextFile ChapterFile;
extern FixedString<255> WorkLine;
extern std::int16_t SelectedEntry;
extern std::uint16_t AutoScrollDelay;
extern std::int16_t searchShowFrom;
extern std::int16_t searchShowAfter;
// The chapters of a book made from text files named on the command line, in
// the order given (entry k reads BookFiles[k - 1]); empty for a book read
// from its bbok.cfg.
extern std::vector<std::string> BookFiles;
// For a book of the text files of a directory named on the command line
// without a bbok.cfg: the directory's own name, which its titles show;
// empty when the files were named one by one.
extern std::string BookFilesDirectory;
// The whole file-name line of entry k, trailing blanks removed, where it
// is longer than the 12 characters that fileNames[k] keeps; empty where it
// is not. It is opened only when fileNames[k] names no file.
extern platform::OneBased<std::string, kMostChapters> WholeFileNames;
// What row 25 says in place of the status line until the viewer's next key
// (how a print ended); empty for nothing.
extern FixedString<80> StatusNotice;

// Tests: every shell variable back to zero, the line window's too
// (ResetLineWindow), the chapter file closed.
void ResetShellState();

}  // namespace shell
