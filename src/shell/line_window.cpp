// The chapter's 400-line window: filling it from the start of the chapter,
// sliding it 300 lines forward or back, the early first page and the loading
// and status lines on row 25. The back shift finds its start through a small
// table of remembered file positions instead of rereading the chapter, and a
// pass over whole shifts takes from the look-ahead's count how many of them
// the chapter holds.
#include "shell/line_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/line_anchors.h"
#include "shell/look_ahead.h"
#include "shell/slot_text.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr int kKeptSlots = kWindowSlots - kShiftLines;  // 100 slots survive a forward shift
constexpr int kPageRows = 24;
constexpr std::size_t kStoredMax = 79;  // no stored line reaches the 80th column

constexpr std::string_view kLoadingText =
    "                      Loading file, please wait one moment";
constexpr std::string_view kStatusText =
    "     Use arrows & Page keys. Press [F1] for Help & Options. [Esc] to Quit. ";
static_assert(kLoadingText.size() == 58);
static_assert(kStatusText.size() == 75);

std::string PassedLine;  // the bytes of a line passed one at a time

// Moves the chapter so that the next line read is chapter line
// linesBefore + 1: from the nearest known start at or before it, reading
// forward past the rest and noting the starts passed. A back shift reopens
// the file first, as rereading it from the start would; a pass forward goes
// on with the file it has.
void PlaceBeforeLine(std::int64_t linesBefore, bool reopen) {
  if (reopen) {
    platform::ResetFile(ChapterFile);
    platform::IoResult();
  }
  const std::int64_t k = linesBefore / kShiftLines;
  std::uint64_t position = 0;
  std::uint64_t skip = 0;
  std::int64_t start = KnownStartBefore(k, position, skip);
  if (start > 0 || !reopen) platform::SeekFile(ChapterFile, position);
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
  thread_local std::string shown, text;
  ReadWindowLine(ChapterFile, shown, text);
  WorkLine.assign(shown);
  StoreInSlot(slot, shown, text);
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
      ++slot;
      continue;
    }
    StoreRun(slot, linesBefore, run, n, position);
    slot += static_cast<int>(n);
  }
  ClearSlotTexts(slot, to);  // the slots the chapter's end left keep no text
  return slot;
}

bool keepTypedKeys = false;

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

}  // namespace

void LoadChapterStart() {
  LineWindowRecord& w = LineWindow;
  ShowLoadingLine();
  w.last = OpenEndMark;
  w.moreBefore = 0;
  w.current = 0;
  ForgetLineAnchors();
  platform::ResetFile(ChapterFile);
  platform::IoResult();
  int next = FillSlots(1, kPageRows, 0, true);
  if (next > kPageRows) {
    if (FirstScreenPending != 0) DrawFirstScreen();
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
  ShowStatusLine();
}

void ShiftWindowForward() {
  LineWindowRecord& w = LineWindow;
  if (w.moreAfter == 0) return;
  w.moreBefore = 1;
  w.current = static_cast<std::int16_t>(w.current - kShiftLines);
  w.fileLineAtEnd += kShiftLines;
  std::copy(&w.slot(kShiftLines + 1), &w.slot(kShiftLines + 1) + kKeptSlots, &w.slot(1));
  MoveSlotTexts(kShiftLines + 1, kKeptSlots, 1);
  const std::int64_t linesBefore = w.fileLineAtEnd - kWindowSlots;
  const int next = FillSlots(kKeptSlots + 1, kWindowSlots, linesBefore, true);
  if (next <= kWindowSlots) {
    w.moreAfter = 0;
    w.last = static_cast<std::int16_t>(next - 1);
    ShowStatusLine();
  }
  DiscardTypedKeys();
}

void ShiftWindowBack() {
  LineWindowRecord& w = LineWindow;
  if (w.moreBefore == 0) return;
  w.moreAfter = 1;
  const std::int64_t before = w.fileLineAtEnd - kWindowSlots;
  if (before > kShiftLines) {
    w.backShift = kShiftLines;
  } else {
    w.backShift = static_cast<std::int16_t>(before);
    w.moreBefore = 0;
  }
  const std::int64_t newBefore = before - w.backShift;
  PlaceBeforeLine(newBefore, true);
  FillSlots(1, kWindowSlots, newBefore, false);
  w.fileLineAtEnd = newBefore + kWindowSlots;
  w.current = static_cast<std::int16_t>(w.current + w.backShift);
  w.last = OpenEndMark;
  DiscardTypedKeys();
}

std::int64_t PassWholeShifts(RunCheck check, const void* context) {
  LineWindowRecord& w = LineWindow;
  if (w.moreAfter == 0) return 0;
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
  ShowBarText(kLoadingText, kit::ColorScheme.barFg + 128);
}

void ShowStatusLine() {
  ShowBarText(kStatusText, kit::ColorScheme.barFg);
}

void ShowBarLine(std::string_view text) {
  ShowBarText(text, kit::ColorScheme.barFg);
}

}  // namespace shell
