// The chapter's 400-line window: filling it from the start of the chapter,
// sliding it 300 lines forward or back, the early first page and the loading
// and status lines on row 25. The back shift finds its start through a small
// table of remembered file positions instead of rereading the chapter, and a
// pass over whole shifts takes from the look-ahead's count how many of them
// the chapter holds. A chapter changed under the window is followed: read on
// where it still holds what the window read, else the window is rebuilt.
#include "shell/window/line_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/chapter_stamp.h"
#include "shell/window/end_walk.h"
#include "shell/window/line_anchors.h"
#include "shell/window/look_ahead.h"
#include "shell/window/slot_text.h"

namespace shell {
namespace {

constexpr int kKeptSlots = kWindowSlots - kShiftLines;  // 100 slots survive a forward shift

constexpr std::string_view kLoadingText =
    "                      Loading file, please wait one moment";
constexpr std::string_view kStatusText =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit. ";
static_assert(kLoadingText.size() == 58);
static_assert(kStatusText.size() == 75);

std::string PassedLine;  // the bytes of a line passed one at a time
// A line read into a slot: what the slot shows of it, and its text.
std::string ReadShown, ReadText;
// Where the line that the window read last began: the line before the place
// the file stands at, the chapter's last line once its end is met.
std::uint64_t LastLineStart = 0;
bool keepTypedKeys = false;
bool rebuildDue = false;  // the next forward shift rebuilds the window
std::uint64_t rebuilds = 0;

// The chapter opened again at its start, as a back shift rereads it. True
// when it is not as the window read it (its starts are then forgotten
// before they are used); `now` is its stamp.
bool ReopenChapter(platform::FileStamp& now) {
  platform::ResetFile(ChapterFile);
  platform::IoResult();
  return ChapterStampChanged(now);
}

// Moves the chapter so that the next line read is chapter line
// linesBefore + 1: from the nearest known start at or before it, reading
// forward past the rest and noting the starts passed. A back shift has
// reopened the file at its start (`atStart`), as rereading it from the start
// would; a pass forward goes on with the file it has.
void PlaceBeforeLine(std::int64_t linesBefore, bool atStart) {
  const std::int64_t k = linesBefore / kShiftLines;
  std::uint64_t position = 0;
  std::uint64_t skip = 0;
  std::int64_t start = KnownStartBefore(k, position, skip);
  if (start > 0 || !atStart) platform::SeekFile(ChapterFile, position);
  if (skip > 0) {
    platform::SkipLines(ChapterFile, skip);
    NoteRecentStart(start, platform::FilePosition(ChapterFile));
  }
  for (; start < k; ++start) {
    platform::SkipLines(ChapterFile, kShiftLines);
    NoteRecentStart(start + 1, platform::FilePosition(ChapterFile));
  }
  platform::SkipLines(ChapterFile, static_cast<std::uint64_t>(linesBefore - k * kShiftLines));
}

// Copies a line of at most 80 bytes in 16-byte moves, the last one
// overlapping: the compiler's own copy of a short run of unknown length is a
// string instruction, slow to start for lines this short.
void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// The line cut to 79 characters, as LineSlot::assign stores it.
void StoreBytes(int slot, std::string_view line) {
  LineSlot& stored = LineWindow.slot(slot);
  const std::size_t n = std::min(line.size(), kStoredMax);
  stored.length = static_cast<std::uint8_t>(n);
  CopyShort(stored.chars, line.data(), n);
}

// The same with the line's text; a line that is not UTF-8 beyond ASCII has
// none.
void StoreInSlot(int slot, std::string_view line, std::string_view text) {
  StoreBytes(slot, line);
  SetSlotText(slot, text);
}

// Reads the next line of the chapter, chapter line `chapterLine`, into a slot,
// cut to 79 characters.
void ReadIntoSlot(int slot, std::int64_t chapterLine) {
  RememberLineStart(chapterLine, platform::FilePosition(ChapterFile));
  ReadWindowLine(ChapterFile, ReadShown, ReadText);
  WorkLine.assign(ReadShown);
  StoreInSlot(slot, ReadShown, ReadText);
  platform::BusyTick();
}

// Stores a run of plain lines taken from the file's buffer in slots from
// `slot` on, as reading them one at a time would: WorkLine ends with the last.
void StoreRun(int slot, std::int64_t linesBefore, const std::string_view* run, std::size_t n,
              std::uint64_t position) {
  for (std::size_t i = 0; i < n; ++i, ++slot) {
    const auto offset = static_cast<std::uint64_t>(run[i].data() - run[0].data());
    RememberLineStart(linesBefore + slot, position + offset);
    StoreBytes(slot, run[i]);
  }
  ClearSlotTexts(slot - static_cast<int>(n), slot - 1);  // plain lines have no text
  WorkLine.assign(run[n - 1]);
  platform::BusyTick();
}

// Reads the next chapter lines into slots `slot` to `to` (slot k holds
// chapter line linesBefore + k) and returns the slot after the last one
// filled: `to` + 1, or with `stopAtEnd` the first slot the chapter's end left
// empty. Runs of plain lines are copied straight from the file's buffer.
int FillSlots(int slot, int to, std::int64_t linesBefore, bool stopAtEnd) {
  constexpr std::size_t kRun = 64;
  std::string_view run[kRun];
  while (slot <= to) {
    if (stopAtEnd && platform::AtEof(ChapterFile)) break;
    const std::uint64_t position = platform::FilePosition(ChapterFile);
    const auto wanted = std::min(kRun, static_cast<std::size_t>(to - slot + 1));
    const std::size_t n = platform::TakePlainLines(ChapterFile, run, wanted);
    if (n == 0) {
      ReadIntoSlot(slot, linesBefore + slot);
      LastLineStart = position;
      ++slot;
      continue;
    }
    LastLineStart = position + static_cast<std::uint64_t>(run[n - 1].data() - run[0].data());
    StoreRun(slot, linesBefore, run, n, position);
    slot += static_cast<int>(n);
  }
  ClearSlotTexts(slot, to);  // the slots the chapter's end left keep no text
  return slot;
}

// The keys typed during the shift are lost when it was long work; LastKey
// keeps the last byte dropped. Unlike DrainKeys, no pointer wait and no
// NoKeyMark.
void DiscardTypedKeys() {
  if (keepTypedKeys) return;
  const platform::DroppedKeys dropped = platform::DropTypeAhead();
  if (!dropped.bytes.empty()) kit::LastKey = static_cast<std::uint8_t>(dropped.bytes.back());
}

// A line that cannot be taken from the buffer in place (it runs past what is
// read, or is not plain after its first 80 bytes): passed when those bytes,
// all a slot can show of it, are plain and `check` clears them.
bool PassOneLine(platform::TextFile& file, RunCheck check, const void* context) {
  constexpr std::size_t kLooked = 80;
  if (platform::AtEof(file)) return false;
  platform::ReadLineBytes(file, kLooked, PassedLine);
  for (const char c : PassedLine) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 27 || byte >= 0x80) return false;
  }
  return check(PassedLine, context);
}

// Passes the next `count` lines as read in full: by counting their line
// ends, or with `check`, in runs of plain lines that it clears.
bool PassLines(platform::TextFile& file, std::uint64_t count, RunCheck check, const void* context) {
  if (check == nullptr) return platform::SkipLines(file, count) == count;
  for (std::uint64_t done = 0; done < count;) {
    const platform::PlainRun run = platform::TakePlainRun(file, count - done);
    if (run.lines == 0) {
      if (!PassOneLine(file, check, context)) return false;
      ++done;
    } else {
      if (!check(run.bytes, context)) return false;
      done += run.lines;
    }
  }
  return true;
}

// Passes the 300 lines of `file` after chapter line `linesBefore`,
// remembering the start of the line 300k + 1 among them. False when they
// could not all be passed so.
bool PassShiftLines(platform::TextFile& file, std::int64_t linesBefore, RunCheck check,
                    const void* context) {
  const auto toStart =
      static_cast<std::uint64_t>((kShiftLines - linesBefore % kShiftLines) % kShiftLines);
  if (!PassLines(file, toStart, check, context) || platform::AtEof(file)) return false;
  RememberLineStart(linesBefore + static_cast<std::int64_t>(toStart) + 1,
                    platform::FilePosition(file));
  return PassLines(file, std::uint64_t{kShiftLines} - toStart, check, context);
}

void PageWindowInTextColors() {
  platform::Window(1, 1, 80, kPageRows);
  platform::TextColor(kit::ColorScheme.textFg);
  platform::TextBackground(kit::ColorScheme.textBg);
}

// Row 25 cleared in the bar background and the text written in `color`; then
// the page window in the text colours again, the cursor parked.
void ShowBarText(std::string_view text, int color) {
  platform::Window(1, 25, 80, 25);
  platform::TextColor(color);
  platform::TextBackground(kit::ColorScheme.barBg);
  platform::ClrScr();
  platform::Write(text);
  PageWindowInTextColors();
  kit::ParkCursor();
}

// The chapter line in slot `current`.
std::int64_t LineAtCurrent() {
  const LineWindowRecord& w = LineWindow;
  return (w.moreBefore != 0 ? w.fileLineAtEnd - kWindowSlots : 0) + w.current;
}

// The slots that hold chapter lines.
int SlotsHeld() {
  return LineWindow.moreAfter != 0 ? kWindowSlots : LineWindow.last;
}

// LoadChapterStart without row 25; the first page is drawn early only with
// `firstScreen`.
void FillFromStart(bool firstScreen) {
  LineWindowRecord& w = LineWindow;
  w.last = OpenEndMark;
  w.moreBefore = 0;
  w.current = 0;
  ForgetLineAnchors();
  platform::ResetFile(ChapterFile);
  platform::IoResult();
  NoteChapterStamp();
  int next = FillSlots(1, kPageRows, 0, true);
  if (next > kPageRows) {
    if (firstScreen && FirstScreenPending != 0) DrawFirstScreen();
    next = FillSlots(kPageRows + 1, kWindowSlots, 0, true);
  }
  w.current = static_cast<std::int16_t>(next - 1);
  // The end is not tested after the 400th line: a chapter of exactly 400
  // lines also leaves moreAfter on.
  if (next > kWindowSlots) {
    w.moreAfter = 1;
    w.fileLineAtEnd = kWindowSlots;
    BeginLookAhead();
  } else {
    w.last = w.current;
    w.fileLineAtEnd = w.current;
    w.moreAfter = 0;
    StopLookAhead();
  }
}

// The forward shift's reading, without its look at a changed chapter and
// without discarding typed keys. True when it met the chapter's end.
bool SlideForward() {
  LineWindowRecord& w = LineWindow;
  w.moreBefore = 1;
  w.current = static_cast<std::int16_t>(w.current - kShiftLines);
  w.fileLineAtEnd += kShiftLines;
  std::copy(&w.slot(kShiftLines + 1), &w.slot(kShiftLines + 1) + kKeptSlots, &w.slot(1));
  MoveSlotTexts(kShiftLines + 1, kKeptSlots, 1);
  const std::int64_t linesBefore = w.fileLineAtEnd - kWindowSlots;
  const int next = FillSlots(kKeptSlots + 1, kWindowSlots, linesBefore, true);
  if (next > kWindowSlots) return false;
  w.moreAfter = 0;
  w.last = static_cast<std::int16_t>(next - 1);
  ShowStatusLine();
  return true;
}

// From the window's current line forward, as End walks but stopping at
// chapter line `line` or the chapter's last line, whichever comes first.
void WalkWindowTo(std::int64_t line) {
  LineWindowRecord& w = LineWindow;
  while (w.current < w.last && LineAtCurrent() < line) {
    // Up to the slot past which the window shifts, or to the last line.
    const int stop = w.moreAfter != 0 ? kShiftAbove + 1 : w.last;
    const std::int64_t step = std::min<std::int64_t>(line - LineAtCurrent(), stop - w.current);
    w.current = static_cast<std::int16_t>(w.current + step);
    if (w.current > kShiftAbove && w.moreAfter != 0) SlideForward();
  }
}

// The window rebuilt from the chapter as it is now, as the walk from its
// start leaves it with chapter line `line` in slot current: the line that
// stood there, or the chapter's last line where the chapter now ends before.
void RebuildWindowAt(std::int64_t line) {
  LineWindowRecord& w = LineWindow;
  rebuildDue = false;
  ++rebuilds;
  FillFromStart(false);
  w.current = static_cast<std::int16_t>(std::min<int>(kPageRows, SlotsHeld()));
  WalkWindowTo(line);
}

// A window that met the chapter's end reads on past its last line, as the
// forward shift that met it would have read, the chapter grown since.
void ReadOnPastLast() {
  LineWindowRecord& w = LineWindow;
  const std::int64_t before = w.moreBefore != 0 ? w.fileLineAtEnd - kWindowSlots : 0;
  const int next = FillSlots(w.last + 1, kWindowSlots, before, true);
  if (next > kWindowSlots) {
    w.moreAfter = 1;
    w.last = OpenEndMark;
    w.fileLineAtEnd = before + kWindowSlots;
    BeginLookAhead();
  } else {
    w.last = static_cast<std::int16_t>(next - 1);
    if (w.moreBefore == 0) w.fileLineAtEnd = w.last;
  }
  // A page that was short for want of lines fills to the bottom row.
  if (w.moreBefore == 0)
    w.current =
        static_cast<std::int16_t>(std::max<int>(w.current, std::min<int>(kPageRows, SlotsHeld())));
}

// Whether the changed chapter still holds what the window read where it
// read it: no other file is under its name, and the line read last is
// there, as the window holds it, ending where the file stands.
bool WindowReadsOn() {
  if (!platform::IsOpen(ChapterFile) || ChapterNameNamesAnotherFile()) return false;
  const int slot = SlotsHeld();
  const std::uint64_t stood = platform::FilePosition(ChapterFile);
  if (slot == 0) return stood == 0;
  platform::SeekFile(ChapterFile, LastLineStart);
  std::string shown, text;
  ReadWindowLine(ChapterFile, shown, text);
  const bool there =
      platform::FilePosition(ChapterFile) == stood &&
      std::string_view(shown).substr(0, kStoredMax) == LineWindow.slot(slot).view() &&
      text == SlotText(slot);
  platform::SeekFile(ChapterFile, stood);
  return there;
}

// After a change of the chapter to `now`: the window reads on from where it
// stands, or is rebuilt at chapter line `line`.
void FollowChange(std::int64_t line, const platform::FileStamp& now) {
  if (!WindowReadsOn()) {
    RebuildWindowAt(line);
    return;
  }
  NoteChapterStamp(now);
  if (LineWindow.moreAfter == 0) {
    ReadOnPastLast();
  } else {
    BeginLookAhead();  // the count of the chapter as it was is no use
  }
}

}  // namespace

LineWindowRecord LineWindow;
std::uint8_t FirstScreenPending = 0;
bool SlotTextsHeld = false;

void LoadChapterStart() {
  ShowLoadingLine();
  FillFromStart(true);
  ShowStatusLine();
}

// A forward shift that meets the end of a chapter changed since the window
// read it may not have met the chapter's real end.
void ShiftWindowForward() {
  if (LineWindow.moreAfter == 0) return;
  const std::int64_t line = LineAtCurrent();
  platform::FileStamp now;
  if (rebuildDue) {
    RebuildWindowAt(line);
  } else if (SlideForward() && ChapterStampChanged(now)) {
    FollowChange(line, now);
  }
  DiscardTypedKeys();
}

// The end is tested in the reread: a chapter changed since it was read may
// hold fewer lines than the window needs.
void ShiftWindowBack() {
  LineWindowRecord& w = LineWindow;
  if (w.moreBefore == 0) return;
  const std::int64_t line = LineAtCurrent();
  w.moreAfter = 1;
  const std::int64_t before = w.fileLineAtEnd - kWindowSlots;
  if (before > kShiftLines) {
    w.backShift = kShiftLines;
  } else {
    w.backShift = static_cast<std::int16_t>(before);
    w.moreBefore = 0;
  }
  const std::int64_t newBefore = before - w.backShift;
  platform::FileStamp now;
  const bool changed = ReopenChapter(now);
  PlaceBeforeLine(newBefore, true);
  if (FillSlots(1, kWindowSlots, newBefore, true) <= kWindowSlots) {
    RebuildWindowAt(line);
  } else {
    w.fileLineAtEnd = newBefore + kWindowSlots;
    w.current = static_cast<std::int16_t>(w.current + w.backShift);
    w.last = OpenEndMark;
    if (changed) {
      NoteChapterStamp(now);  // the window holds the chapter as it is now
      BeginLookAhead();
    }
  }
  DiscardTypedKeys();
}

// A changed chapter is followed first; where the window cannot read on, the
// forward shift after the pass rebuilds it.
std::int64_t PassWholeShifts(RunCheck check, const void* context) {
  LineWindowRecord& w = LineWindow;
  if (w.moreAfter == 0) return 0;
  platform::FileStamp now;
  if (ChapterStampChanged(now)) {
    rebuildDue = !WindowReadsOn();
    if (rebuildDue) return 0;
    NoteChapterStamp(now);
    BeginLookAhead();
  }
  constexpr std::int64_t kShiftsBetweenKeyReads = 64;
  // Without a check the look-ahead's count tells where the passing stops.
  const std::int64_t ahead = check == nullptr ? WholeShiftsAhead() : -1;
  std::int64_t passed = std::max<std::int64_t>(ahead, 0);
  while (ahead < 0) {
    const std::uint64_t position = platform::FilePosition(ChapterFile);
    const std::int64_t linesBefore = w.fileLineAtEnd + passed * kShiftLines;
    if (!PassShiftLines(ChapterFile, linesBefore, check, context)) {
      platform::StepBackTo(ChapterFile, position);
      break;
    }
    ++passed;
    platform::BusyTick();
    if (passed % kShiftsBetweenKeyReads == 0) DiscardTypedKeys();
  }
  if (passed == 0) return 0;
  w.fileLineAtEnd += passed * kShiftLines;
  w.moreBefore = 1;
  const std::int64_t linesBefore = w.fileLineAtEnd - kWindowSlots;
  PlaceBeforeLine(linesBefore, false);
  FillSlots(1, kWindowSlots, linesBefore, false);
  return passed;
}

void FollowChangedChapter() {
  platform::FileStamp now;
  if (!ChapterStampChanged(now)) return;
  ShowLoadingLine();
  FollowChange(LineAtCurrent(), now);
  ShowStatusLine();
}

std::uint64_t WindowRebuilds() {
  return rebuilds;
}

void KeepTypedKeysWhileShifting(bool keep) {
  keepTypedKeys = keep;
}

void DrawFirstScreen() {
  kit::OpenSound();
  FirstScreenPending = 0;
  PageWindowInTextColors();
  platform::ClrScr();
  for (int i = 1; i < kPageRows; ++i) {
    WriteSlot(i);
    platform::WriteLn();
  }
  WriteSlot(kPageRows);  // no line end: the window must not scroll
  kit::ParkCursor();
  platform::PresentScreen();  // on the terminal now, while the rest of the window loads
}

void ShowLoadingLine() {
  ShowBarText(kLoadingText, kit::ColorScheme.barFg + platform::kBlink);
}

void ShowStatusLine() {
  ShowBarText(kStatusText, kit::ColorScheme.barFg);
}

void ShowBarLine(std::string_view text) {
  ShowBarText(text, kit::ColorScheme.barFg);
}

void WalkToEnd(PageDrawer drawPage) {
  WalkToLastLine(drawPage);
}

void SettleEndWalk() {
  CompleteWaitingWalk();
}

void CloseLineWindow() {
  StopLookAhead();
}

std::string_view SlotText(int slot) {
  return StoredSlotText(slot);
}

void WriteSlot(int slot) {
  WriteStoredSlot(slot);
}

// The look-ahead first: its helper threads may still be reading the chapter.
void ResetLineWindow() {
  ResetLookAhead();
  ResetEndWalk();
  ResetLineAnchors();
  ForgetChapterStamp();
  ResetSlotTexts();
  LineWindow = {};
  FirstScreenPending = 0;
  std::string().swap(PassedLine);
  std::string().swap(ReadShown);
  std::string().swap(ReadText);
  LastLineStart = 0;
  keepTypedKeys = false;
  rebuildDue = false;
  rebuilds = 0;
}

}  // namespace shell
