// The chapter's 400-line window: filling it from the start, sliding it 300
// lines forward or back, the early first page, and the texts of row 25.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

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
// Without a check, the look-ahead's count of the chapter (look_ahead.h)
// says how many there are, and they are not read at all.
std::int64_t PassWholeShifts(RunCheck check, const void* context);

// While set, the shifts leave typed keys waiting instead of discarding them:
// for shifts made in a wait, on behalf of a key acted on before it.
void KeepTypedKeysWhileShifting(bool keep);

// The back shift remembers the file positions of at most this many window
// starts (thinned to every other one when full). Tests lower it; the table
// is forgotten.
void SetLineAnchorLimit(int entries);
// How many window starts are remembered now.
int RememberedLineStarts();

}  // namespace shell
