// The case-blind search through the whole chapter: the phrase box, the scan
// through the sliding window, the hit screen with its prompt, and the closing
// message when no further hit is found.
#include "shell/search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/line_window.h"
#include "shell/state.h"

namespace shell {
namespace {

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

// Eight characters at once: a byte of 0x80 or more is left alone; of the
// others, those from 'a' to 'z' lose the 0x20 bit. No sum carries into the
// next byte, since each is at most 0x7F + 0x1F.
std::uint64_t UpperCaseWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  const std::uint64_t low = w & ~kHigh;
  const std::uint64_t atLeastA = low + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t small = atLeastA & ~pastZ & ~w & kHigh;
  return w ^ (small >> 2);
}

// a to z become A to Z; nothing else changes.
template <std::size_t N>
void UpperCaseInPlace(platform::FixedString<N>& text) {
  char* chars = &text[0];
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, chars + i, 8);
    w = UpperCaseWord(w);
    std::memcpy(chars + i, &w, 8);
  }
  for (; i < n; ++i) chars[i] = static_cast<char>(kit::UpCase(static_cast<std::uint8_t>(chars[i])));
}

// Built once per scan from the upper-cased phrase.
using PhraseSearcher = std::boyer_moore_horspool_searcher<std::string_view::const_iterator>;

// The slot is upper-cased into WorkLine, so the window keeps the line's own
// case. The empty phrase matches every line that is not empty.
bool SlotHoldsPhrase(int slot, const PhraseSearcher& phrase) {
  WorkLine.assign(LineWindow.slot(slot).view());
  if (WorkLine.empty()) return false;
  UpperCaseInPlace(WorkLine);
  const std::string_view line = WorkLine.view();
  return phrase(line.begin(), line.end()).first != line.end() || kit::AnswerText.empty();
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
  UpperCaseInPlace(kit::AnswerText);
  ShowLoadingLine();
  ScanForPhrase();
  kit::DrainKeys();
}

// Every line from the chapter's first to a hit or to its end passes through
// WorkLine once; the window slides forward whenever the scan passes slot 375.
void ScanForPhrase() {
  LineWindowRecord& w = LineWindow;
  const std::string_view phrase = kit::AnswerText.view();
  const PhraseSearcher searcher(phrase.begin(), phrase.end());
  w.current = 1;
  while (w.current <= w.last) {
    if (SlotHoldsPhrase(w.current, searcher) && !ShowHitAndAsk()) return;
    ++w.current;
    if (w.current > kSlideAfter) ShiftWindowForward();
  }
  ShowNothingFound();
}

}  // namespace shell
