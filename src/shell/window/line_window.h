// The chapter's 400-line window: filling it from the start, sliding it 300
// lines forward or back, the early first page, and the texts of row 25.
//
// A chapter file that changes while it is open. The window notes the file's
// stamp (which file, its size and times) whenever it opens the chapter.
// While the stamp is unchanged the window is exactly as the shifts make it.
// It looks at the stamp before each key the viewer acts on and each
// autoscroll step (FollowChangedChapter), before a pass over whole shifts,
// and where a forward shift meets the chapter's end. A changed stamp drops
// the line starts remembered and what the file has buffered (a count of the
// chapter as it was is not used: a count knows its own stamp); then:
// - Where the file still holds what the window read, where it read it (no
//   other file is under the chapter's name, and the line read last is there,
//   unchanged, ending where the file stands: a file grown, or cut after the
//   window's lines), the window reads on from there: a window that had met
//   the chapter's end reads on past its last line. A chapter removed from
//   its directory is read on in the file open until the window reopens it.
// - Otherwise (cut before the window's end, rewritten, or another file put
//   under its name) the window is rebuilt from the chapter as its name
//   holds it now, as the walk from the chapter's start leaves it with
//   the line that stood in slot `current` there, or the chapter's last line
//   where the chapter now ends before it. A forward shift's rebuild leaves
//   `current` there, not 300 lower; End's walk then goes on to the real end.
// - A back shift reopens the chapter by name: a changed stamp drops the
//   starts before they are used, and a reread that finds fewer lines than
//   the window needs rebuilds it as above, at the line at `current`.
// So from the first key after a change no page shows a line the file no
// longer holds or a blank row where it has a line, and Page Up and Home go
// on as on the changed file opened afresh. Until that key the page shows
// the lines as they were read; a change in the middle of one piece of work
// (a search's scan) is seen where it next passes whole shifts or meets the
// chapter's end. A file rewritten in place that keeps the window's last
// line where it was, unchanged, is taken as grown: what lies before that
// line is not read again.
//
// This is the window's one header: the viewer, the search, the print command
// and the main menu include it. The folder's other headers are the window's
// own rooms (look_ahead.h, line_anchors.h, end_walk.h, slot_text.h,
// chapter_stamp.h), included only inside the folder and by their tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/checked.h"

namespace shell {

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
// A shift slides the window by this many lines; the window only ever starts
// at chapter lines 300k + 1.
constexpr int kShiftLines = 300;
// The page: screen rows 1 to 24, the line of slot `current` on the last.
constexpr std::int16_t kPageRows = 24;
// The window shifts forward once `current` is past this slot.
constexpr std::int16_t kShiftAbove = 375;
// The most of a line a slot keeps: no stored line reaches the 80th column.
constexpr std::size_t kStoredMax = 79;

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

extern LineWindowRecord LineWindow;
extern std::uint8_t FirstScreenPending;
// Whether any slot may hold text (see SlotText): false from a clear of the
// whole window until a text is set, so that a code page chapter's window
// pays nothing for them.
extern bool SlotTextsHeld;

void LoadChapterStart();
void ShiftWindowForward();
void ShiftWindowBack();
void DrawFirstScreen();
void ShowLoadingLine();
void ShowStatusLine();
// Row 25 shows `text` in the status line's colours, in its place.
void ShowBarLine(std::string_view text);

// Clears a run of plain lines, whole in memory from the start of `bytes` on
// with their line ends between them: true when none of them can matter to
// the caller.
using RunCheck = bool (*)(std::string_view bytes, const void* context);

// Called where the window is about to shift forward (the current slot past
// 375): slides it on by whole shifts without storing their lines, as long as
// each shift's 300 lines are read in full and `check` (when given) clears
// them. The window is then filled as that many shifts would have left it, the
// current slot unchanged, ready for the next shift. Returns the shifts passed.
// Without a check, the look-ahead's count of the chapter says how many there
// are, and they are not read at all. A changed chapter that the window cannot
// read on in passes nothing and is left to the forward shift, which the
// caller makes next, to rebuild the window.
std::int64_t PassWholeShifts(RunCheck check, const void* context);

// The window set right for the chapter as it is now, when it changed since
// the window read it (see the top of this header); the loading line shows
// meanwhile. The viewer calls it before each key acts.
void FollowChangedChapter();
// How many times the window has been rebuilt for a changed chapter: a page
// drawn before a rebuild is not the window's any more.
std::uint64_t WindowRebuilds();

// While set, the shifts leave typed keys waiting instead of discarding them:
// for shifts made in a wait, on behalf of a key acted on before it.
void KeepTypedKeysWhileShifting(bool keep);

// Draws the page that ends at slot `current`: the viewer's, handed to the
// window where it must draw a page itself.
using PageDrawer = void (*)();

// The End key's walk to the chapter's last line (end_walk.h). Where the
// chapter beyond the window is long and not counted yet, the page that ends
// with its last line is drawn at once with `drawPage`, read from the end of
// the file, the loading line under it; the walk is completed in the reader's
// wait once the count is in (the page then drawn again with `drawPage`), or
// by SettleEndWalk before the next key acts.
void WalkToEnd(PageDrawer drawPage);
// The viewer calls it for each key it reads, before acting on it: a walk
// waiting for its count is completed first.
void SettleEndWalk();

// The viewer calls it as it closes the chapter: the count of the chapter
// beyond the window (look_ahead.h) ends and is forgotten.
void CloseLineWindow();

// The text of a slot whose line is UTF-8 beyond ASCII, the line's own bytes
// behind the columns the slot keeps; empty for any other (slot_text.h).
std::string_view SlotText(int slot);
// Writes the slot's line where the cursor stands: its characters as text
// where it has any, else its bytes.
void WriteSlot(int slot);

// Every variable of the window back as at program load: the record, the
// flag, the look-ahead, the remembered starts, End's walk, the slots' texts,
// the chapter's stamp and the limits tests set.
void ResetLineWindow();

}  // namespace shell
