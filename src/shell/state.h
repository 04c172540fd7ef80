// The book shell's program-wide state: the book record, the chapter's line
// window, the one text file and the scratch line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checked.h"
#include "platform/fixed_string.h"
#include "platform/one_based.h"
#include "platform/text_file.h"

namespace shell {

using platform::FixedString;

struct BookConfigRecord {
  platform::OneBased<FixedString<76>, 3> titles;
  bool centerEntries = false;
  std::uint8_t entryCount = 0;
  platform::OneBased<FixedString<76>, 46> entries;
  platform::OneBased<FixedString<12>, 45> fileNames;
};

// One window slot: a length byte and 80 characters, 81 bytes.
struct LineSlot {
  std::uint8_t length;
  char chars[80];

  std::string_view view() const { return {chars, length}; }
  void assign(std::string_view s) {
    length = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), 80));
    std::memcpy(chars, s.data(), length);
  }
};
static_assert(sizeof(LineSlot) == 81);

constexpr int kWindowSlots = 400;
constexpr std::size_t kLineBlockBytes = kWindowSlots * sizeof(LineSlot);  // 32400
constexpr std::int16_t OpenEndMark = 30000;

// The run of 400 consecutive chapter lines held in memory.
// Chapter line numbers (fileLineAtEnd) are 64-bit, so any file size works.
struct LineWindowRecord {
  LineSlot* lines = nullptr;  // the 32400-byte block from the pool; slots 1 to 400
  std::int16_t current = 0;
  std::int16_t last = 0;
  std::int64_t fileLineAtEnd = 0;
  std::uint8_t moreBefore = 0;
  std::uint8_t moreAfter = 0;
  std::int16_t backShift = 0;

  LineSlot& slot(int i) {
    FOLIO_CHECK(lines != nullptr && i >= 1 && i <= kWindowSlots);
    return lines[i - 1];
  }
};

extern BookConfigRecord BookConfig;
extern LineWindowRecord LineWindow;
extern std::uint8_t FirstScreenPending;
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
extern platform::OneBased<std::string, 45> WholeFileNames;
// What row 25 says in place of the status line until the viewer's next key
// (how a print ended); empty for nothing.
extern FixedString<80> StatusNotice;

// Tests: every shell variable back to zero, the chapter file closed.
void ResetShellState();

}  // namespace shell
