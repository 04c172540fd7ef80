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
// says how many there are, and they are not read at all. A changed chapter
// that the window cannot read on in passes nothing and is left to the
// forward shift, which the caller makes next, to rebuild the window.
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

// The back shift remembers the file positions of at most this many window
// starts (thinned to every other one when full). Tests lower it; the table
// is forgotten.
void SetLineAnchorLimit(int entries);
// How many window starts are remembered now.
int RememberedLineStarts();

}  // namespace shell
