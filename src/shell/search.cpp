// The case-blind search through the whole chapter: the phrase box, the scan
// through the sliding window, the hit screen with its prompt, and the closing
// message when no further hit is found.
#include "shell/search.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/phrase_scan.h"
#include "shell/line_window.h"
#include "shell/state.h"

namespace shell {
namespace {

using platform::PhraseOf;
using platform::PhraseToFind;

constexpr int kContextLines = 10;
constexpr int kSlideAfter = 375;
constexpr int kScreenRows = 25;
constexpr std::uint8_t kEnter = 13;
constexpr int kBlink = 128;

constexpr std::string_view kQuestion = "          What are you looking for?          ";
constexpr std::string_view kNothingFound =
    "     Nothing found.                               Press any key to continue.";
static_assert(kQuestion.size() == 45);
static_assert(kNothingFound.size() == 76);

void TextColors() {
  platform::TextColor(kit::ColorScheme.textFg);
  platform::TextBackground(kit::ColorScheme.textBg);
}

void PageWindow() {
  platform::Window(1, 1, 80, 24);
}

// Row 25 alone, cleared in the bar background.
void ClearBarRow() {
  platform::Window(1, 25, 80, 25);
  platform::TextColor(kit::ColorScheme.barFg);
  platform::TextBackground(kit::ColorScheme.barBg);
  platform::ClrScr();
}

// The slot's line copied into WorkLine and upper-cased there, in one pass
// that reads the slot and only writes WorkLine, whose storage holds the
// slot's 80 characters.
void UpperCaseIntoWorkLine(const LineSlot& slot) {
  static_assert(sizeof(LineSlot::chars) == platform::kPhraseLineBytes &&
                decltype(WorkLine)::capacity() >= platform::kPhraseLineBytes);
  platform::UpperCaseLine(slot.chars, slot.length, WorkLine.overwrite(slot.length));
}

// Whether the slot's line holds the upper-cased phrase, whatever the case of
// its letters.
bool LineHolds(const LineSlot& slot, const PhraseToFind& toFind) {
  static char upperCased[platform::kPhraseLineBytes];
  return platform::LineHoldsPhrase(slot.chars, slot.length, toFind, upperCased);
}

// A run of the chapter's plain lines may be passed by the scan when it
// cannot hold the phrase: such lines are stored as they stand in the file.
bool RunCannotHold(std::string_view bytes, const void* phrase) {
  return !platform::BytesHoldPhrase(bytes, *static_cast<const PhraseToFind*>(phrase));
}

// Whether a slot from the current one to the window's last holds the phrase.
bool RestOfWindowHolds(const PhraseToFind& phrase) {
  for (int i = LineWindow.current; i <= kWindowSlots; ++i) {
    const LineSlot& line = LineWindow.slot(i);
    if (line.length != 0 && LineHolds(line, phrase)) return true;
  }
  return false;
}

// Each line is tested where it stands; the window keeps the line's own case.
// WorkLine receives the upper-cased copy of a line the scan stops at, which
// is all of it that anything reads: what it held for the lines in between
// the next line or the window's slide replaced. The empty phrase matches
// every line that is not empty.
bool SlotHoldsPhrase(int slot, const PhraseToFind& phrase) {
  const LineSlot& line = LineWindow.slot(slot);
  if (line.length == 0 || (!phrase.text.empty() && !LineHolds(line, phrase))) return false;
  UpperCaseIntoWorkLine(line);
  return true;
}

// The lines from the hit's context down to the hit, the hit in swapped
// colours over its characters only.
void WriteHitAndContext() {
  const int current = LineWindow.current;
  for (int i = searchShowFrom; i < current; ++i) {
    platform::Write(LineWindow.slot(i).view());
    platform::WriteLn();
  }
  platform::TextColor(kit::ColorScheme.textBg);
  platform::TextBackground(kit::ColorScheme.textFg);
  platform::Write(LineWindow.slot(current).view());
  TextColors();
  platform::WriteLn();
}

// The lines after the hit, down to row 24 at most and never past the
// chapter's last line; the last one without a line end, so nothing scrolls.
void WriteLinesAfterHit() {
  const int current = LineWindow.current;
  const int row = platform::WhereY();
  const int n = std::max(0, std::min(kScreenRows - row, LineWindow.last - current));
  for (int i = current + 1; i <= current + n; ++i) {
    platform::Write(LineWindow.slot(i).view());
    if (i < current + n) platform::WriteLn();
  }
  searchShowAfter = static_cast<std::int16_t>(n);
}

void WritePrompt() {
  ClearBarRow();
  platform::GotoXY(9, 1);
  const int bar = kit::ColorScheme.barFg;
  const struct {
    std::string_view text;
    int color;
  } parts[] = {{"Press [", bar},
               {"Enter", bar + kBlink},
               {"] to continue search. Press ", bar},
               {"any other key", bar + kBlink},
               {" to cancel.", bar}};
  for (const auto& part : parts) {
    platform::TextColor(part.color);
    platform::Write(part.text);
  }
}

// The hit screen and its question. True when the reader asked for the next hit.
bool ShowHitAndAsk() {
  kit::FoundSound();
  searchShowFrom = static_cast<std::int16_t>(std::max(1, LineWindow.current - kContextLines));
  platform::Window(1, 1, 80, kScreenRows);
  TextColors();
  platform::ClrScr();
  WriteHitAndContext();
  WriteLinesAfterHit();
  WritePrompt();
  TextColors();
  PageWindow();
  kit::ParkCursor();
  // Keys typed while the scan ran are not dropped: the first of them answers.
  kit::LastKey = platform::ReadKey();
  if (kit::LastKey == kEnter) return true;
  LineWindow.current = static_cast<std::int16_t>(LineWindow.current + searchShowAfter);
  ShowStatusLine();
  return false;
}

void ShowNothingFound() {
  platform::ClrScr();
  ClearBarRow();
  platform::Write(kNothingFound);
  kit::CloseSound();
  PageWindow();
  TextColors();
  kit::ParkCursor();
  kit::WaitForKey();
  kit::CloseSound();
  kit::OpenSound();
  ShowStatusLine();
}

}  // namespace

void SearchChapter() {
  LoadChapterStart();
  LineWindow.current = 1;
  platform::ClrScr();
  kit::TextList.lines[1] = kQuestion;
  kit::AskText(-1, 1);
  platform::UpperCaseText(&kit::AnswerText[0], kit::AnswerText.size());
  ShowLoadingLine();
  ScanForPhrase();
  kit::DrainKeys();
}

// Every line from the chapter's first to a hit or to its end is tested once;
// the window slides forward whenever the scan passes slot 375.
void ScanForPhrase() {
  LineWindowRecord& w = LineWindow;
  const PhraseToFind phrase = PhraseOf(kit::AnswerText.view());
  w.current = 1;
  while (w.current <= w.last) {
    if (SlotHoldsPhrase(w.current, phrase) && !ShowHitAndAsk()) return;
    ++w.current;
    if (w.current > kSlideAfter) {
      // Stretches of the chapter that cannot hold the phrase are passed
      // without storing their lines.
      if (!phrase.text.empty() && !RestOfWindowHolds(phrase))
        PassWholeShifts(&RunCannotHold, &phrase);
      ShiftWindowForward();
    }
  }
  // The scan ends with the chapter's last line upper-cased in WorkLine.
  if (w.last >= 1) UpperCaseIntoWorkLine(w.slot(w.last));
  ShowNothingFound();
}

}  // namespace shell
