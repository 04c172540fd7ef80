// The case-blind search through the whole chapter: the phrase box, the scan
// through the sliding window, the hit screen with its prompt, and the closing
// message when no further hit is found.
#include "shell/search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/text/cp437.h"
#include "platform/text/phrase_scan.h"
#include "platform/text/unicode.h"
#include "platform/text/unicode_phrase.h"
#include "shell/state.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

using platform::PhraseOf;
using platform::PhraseToFind;

constexpr int kContextLines = 10;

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
  platform::Window(1, 1, 80, kPageRows);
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

// The phrase as the scan looks for it. Lines are compared as their bytes,
// upper-cased from a to z; a phrase beyond ASCII is compared with UTF-8 lines
// by Unicode case folding instead, and with the others by its code page 437
// bytes, where it has them. An ASCII phrase is looked for in a UTF-8 line's
// bytes too, which hold every hit its text holds and more (a letter whose
// accent is a mark of its own, a stand-in of several letters): a line whose
// bytes hold it is then judged by its text, as a phrase beyond ASCII is.
struct Phrase {
  PhraseToFind bytes;
  bool unicode = false;
  bool bytesExist = true;
  std::u32string folded;  // decomposed and case-folded, for UTF-8 lines

  bool empty() const { return !unicode && bytes.text.empty(); }
};

bool IsAscii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// The characters that code page 437 bytes stand for.
std::u32string CodePageChars(std::string_view bytes) {
  std::u32string chars;
  for (char b : bytes) chars.push_back(platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  return chars;
}

// The phrase from the answer the search box left: its bytes in AnswerText,
// upper-cased, its characters in AnswerChars.
Phrase PhraseOfAnswer() {
  static std::string upperCased;
  Phrase p;
  const platform::UnicodePhrase typed = platform::UnicodePhraseOf(kit::AnswerChars);
  if (typed.ascii) {
    p.bytes = PhraseOf(kit::AnswerText.view());
    p.folded = platform::unicode::FoldedForSearch(CodePageChars(kit::AnswerText.view()));
    return p;
  }
  p.folded = typed.folded;
  if (IsAscii(typed.folded)) {
    // A character that folds to ASCII (the Kelvin sign): an ASCII phrase.
    upperCased.assign(typed.folded.begin(), typed.folded.end());
  } else {
    p.unicode = true;
    p.bytesExist = typed.bytesExist;
    upperCased = typed.bytes;
  }
  platform::UpperCaseText(upperCased.data(), upperCased.size());
  p.bytes = PhraseOf(upperCased);
  return p;
}

// Whether the slot's text, where it has one, holds the folded phrase.
bool TextHolds(int slot, const std::u32string& folded) {
  const std::string_view text = SlotText(slot);
  return text.empty() || platform::Utf8TextHolds(text, folded);
}

// Whether the slot's line holds the phrase, whatever the case of its letters.
bool LineHolds(int slot, const Phrase& phrase) {
  static char upperCased[platform::kPhraseLineBytes];
  if (phrase.unicode) {
    const std::string_view text = SlotText(slot);
    if (!text.empty()) return platform::Utf8TextHolds(text, phrase.folded);
    if (!phrase.bytesExist) return false;
  }
  const LineSlot& line = LineWindow.slot(slot);
  if (phrase.unicode || !SlotTextsHeld)
    return platform::LineHoldsPhrase(line.chars, line.length, phrase.bytes, upperCased);
  // An ASCII phrase that a UTF-8 line's bytes hold: its text decides.
  return platform::LineHoldsPhrase(line.chars, line.length, phrase.bytes, upperCased) &&
         TextHolds(slot, phrase.folded);
}

// A run of the chapter's plain lines may be passed by the scan when it
// cannot hold the phrase: such lines are stored as they stand in the file,
// ASCII alone, which a phrase beyond ASCII is never found in.
bool RunCannotHold(std::string_view bytes, const void* context) {
  const Phrase& phrase = *static_cast<const Phrase*>(context);
  return phrase.unicode || !platform::BytesHoldPhrase(bytes, phrase.bytes);
}

// Whether a slot from the current one to the window's last holds the phrase.
bool RestOfWindowHolds(const Phrase& phrase) {
  for (int i = LineWindow.current; i <= kWindowSlots; ++i) {
    if (LineWindow.slot(i).length != 0 && LineHolds(i, phrase)) return true;
  }
  return false;
}

// Each line is tested where it stands; the window keeps the line's own case.
// WorkLine receives the upper-cased copy of a line the scan stops at, which
// is all of it that anything reads: what it held for the lines in between
// the next line or the window's slide replaced. The empty phrase matches
// every line that is not empty.
bool SlotHoldsPhrase(int slot, const Phrase& phrase) {
  const LineSlot& line = LineWindow.slot(slot);
  if (line.length == 0 || (!phrase.empty() && !LineHolds(slot, phrase))) return false;
  UpperCaseIntoWorkLine(line);
  return true;
}

// The lines from the hit's context down to the hit, the hit in swapped
// colours over its characters only.
void WriteHitAndContext() {
  const int current = LineWindow.current;
  for (int i = searchShowFrom; i < current; ++i) {
    WriteSlot(i);
    platform::WriteLn();
  }
  platform::TextColor(kit::ColorScheme.textBg);
  platform::TextBackground(kit::ColorScheme.textFg);
  WriteSlot(current);
  TextColors();
  platform::WriteLn();
}

// The lines after the hit, down to row 24 at most and never past the
// chapter's last line; the last one without a line end, so nothing scrolls.
void WriteLinesAfterHit() {
  const int current = LineWindow.current;
  const int row = platform::WhereY();
  const int n = std::max(0, std::min(platform::kScreenRows - row, LineWindow.last - current));
  for (int i = current + 1; i <= current + n; ++i) {
    WriteSlot(i);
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
               {"Enter", bar + platform::kBlink},
               {"] to continue search. Press ", bar},
               {"any other key", bar + platform::kBlink},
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
  platform::Window(1, 1, 80, platform::kScreenRows);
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
  if (kit::LastKey == kit::kEnter) return true;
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
  const Phrase phrase = PhraseOfAnswer();
  w.current = 1;
  // A window rebuilt under the scan (the chapter changed) may hold no line.
  while (w.current >= 1 && w.current <= w.last) {
    if (SlotHoldsPhrase(w.current, phrase) && !ShowHitAndAsk()) return;
    ++w.current;
    if (w.current > kShiftAbove) {
      // Stretches of the chapter that cannot hold the phrase are passed
      // without storing their lines.
      if (!phrase.empty() && !RestOfWindowHolds(phrase)) PassWholeShifts(&RunCannotHold, &phrase);
      ShiftWindowForward();
    }
  }
  // The scan ends with the chapter's last line upper-cased in WorkLine.
  if (w.last >= 1) UpperCaseIntoWorkLine(w.slot(w.last));
  ShowNothingFound();
}

}  // namespace shell
