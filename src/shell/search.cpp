// The case-blind search through the whole chapter: the phrase box, the scan
// through the sliding window, the hit screen with its prompt, and the closing
// message when no further hit is found.
#include "shell/search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/line_window.h"
#include "shell/state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Sixteen characters at once: moved so that 'a' becomes the smallest signed
// byte, the letters a to z are the 26 smallest, and lose the 0x20 bit.
__m128i UpperCase16(__m128i v) {
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i pastZ = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i small = _mm_cmplt_epi8(_mm_add_epi8(v, shift), pastZ);
  return _mm_xor_si128(v, _mm_and_si128(small, _mm_set1_epi8(0x20)));
}
#endif

// a to z become A to Z; nothing else changes.
template <std::size_t N>
void UpperCaseInPlace(platform::FixedString<N>& text) {
  char* chars = &text[0];
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chars + i), UpperCase16(v));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, chars + i, 8);
    w = UpperCaseWord(w);
    std::memcpy(chars + i, &w, 8);
  }
  for (; i < n; ++i) chars[i] = static_cast<char>(kit::UpCase(static_cast<std::uint8_t>(chars[i])));
}

// The slot's line copied into WorkLine and upper-cased there, in one pass
// that reads the slot and only writes WorkLine. With SSE2 it goes in whole
// blocks of 16, which the slot's 80 characters and WorkLine's storage hold;
// what lands after the line in WorkLine is no part of it.
void UpperCaseIntoWorkLine(const LineSlot& slot) {
  static_assert(sizeof(LineSlot::chars) % 16 == 0 && decltype(WorkLine)::capacity() >= 80);
  const std::size_t n = slot.length;
  char* out = WorkLine.overwrite(n);
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i < n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.chars + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), UpperCase16(v));
  }
#endif
  for (; i < n; ++i)
    out[i] = static_cast<char>(kit::UpCase(static_cast<std::uint8_t>(slot.chars[i])));
}

#if defined(__SSE2__)
// The phrase's first and last characters in both cases (only a to z have
// two), as sixteen-fold vectors for the scan.
struct PhraseEnds {
  __m128i first, firstSmall, last, lastSmall;
};

__m128i SmallToo(char c) {
  return _mm_set1_epi8(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
}

PhraseEnds EndsOf(std::string_view phrase) {
  if (phrase.empty()) return EndsOf(" ");  // never looked at: the empty phrase is not searched for
  const char first = phrase[0], last = phrase[phrase.size() - 1];
  return {_mm_set1_epi8(first), SmallToo(first), _mm_set1_epi8(last), SmallToo(last)};
}

// The places in the 16 bytes from `at` where either case of the character
// stands, as bits; loads never pass the slot's 80 characters: near its end
// the last 16 are loaded and the bits moved down to match.
unsigned PlacesOf(const char* chars, std::size_t at, __m128i upper, __m128i small) {
  constexpr std::size_t kLastLoad = sizeof(LineSlot::chars) - 16;
  const std::size_t from = std::min(at, kLastLoad);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, upper), _mm_cmpeq_epi8(v, small));
  return static_cast<unsigned>(_mm_movemask_epi8(hit)) >> (at - from);
}
#endif

// The upper-cased phrase and what the scan tests for, made once per scan.
struct PhraseToFind {
  std::string_view text;
#if defined(__SSE2__)
  PhraseEnds ends;
#endif
};

PhraseToFind PhraseOf(std::string_view text) {
#if defined(__SSE2__)
  return {text, EndsOf(text)};
#else
  return {text};
#endif
}

// Whether the slot's line holds the upper-cased phrase, whatever the case of
// its letters. With SSE2, sixteen starting places at once are tested for the
// phrase's first and last characters where the line stands, in the slot, and
// only where both stand is the rest compared, in the line's upper-cased copy.
bool LineHolds(const LineSlot& slot, const PhraseToFind& toFind) {
  const std::string_view phrase = toFind.text;
  const std::size_t n = slot.length;
  const std::size_t m = phrase.size();
  if (m > n) return false;
#if defined(__SSE2__)
  const PhraseEnds& ends = toFind.ends;
  const std::size_t lastStart = n - m;
  bool copied = false;
  for (std::size_t i = 0; i <= lastStart; i += 16) {
    unsigned starts = PlacesOf(slot.chars, i, ends.first, ends.firstSmall) &
                      PlacesOf(slot.chars, i + m - 1, ends.last, ends.lastSmall);
    if (lastStart - i < 15) starts &= (2u << (lastStart - i)) - 1;  // none past lastStart
    for (; starts != 0; starts &= starts - 1) {
      if (m <= 2) return true;
      if (!copied) UpperCaseIntoWorkLine(slot);
      copied = true;
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(starts));
      if (std::memcmp(WorkLine.view().data() + at + 1, phrase.data() + 1, m - 2) == 0) return true;
    }
  }
  return false;
#else
  UpperCaseIntoWorkLine(slot);
  return WorkLine.view().find(phrase) != std::string_view::npos;
#endif
}

// Whether a stretch of plain text holds the upper-cased phrase anywhere,
// whatever the case of its letters; a hit may run across a line end, which
// only makes the caller look closer. Starting places are tested for the
// phrase's first and last characters first.
bool BytesHold(std::string_view bytes, const PhraseToFind& toFind) {
  const std::string_view phrase = toFind.text;
  const std::size_t m = phrase.size();
  if (m == 0 || m > bytes.size()) return m == 0;
  const std::size_t lastStart = bytes.size() - m;
  const auto matchesAt = [&](std::size_t at) {
    for (std::size_t k = 0; k < m; ++k) {
      if (kit::UpCase(static_cast<std::uint8_t>(bytes[at + k])) !=
          static_cast<std::uint8_t>(phrase[k]))
        return false;
    }
    return true;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixty-four starting places a pass, the phrase's first and last characters
  // looked for with their 0x20 bit set, so that both cases of a letter compare
  // equal (other bytes may too, and are weeded out by the full comparison).
  const __m128i small = _mm_set1_epi8(0x20);
  const __m128i first = _mm_or_si128(toFind.ends.first, small);
  const __m128i last = _mm_or_si128(toFind.ends.last, small);
  const auto hitsAt = [&](std::size_t at) {
    const auto is = [&](std::size_t from, __m128i c) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
      return _mm_cmpeq_epi8(_mm_or_si128(v, small), c);
    };
    return _mm_and_si128(is(at, first), is(at + m - 1, last));
  };
  for (; i + 63 + m - 1 < bytes.size(); i += 64) {
    const __m128i h0 = hitsAt(i), h1 = hitsAt(i + 16), h2 = hitsAt(i + 32), h3 = hitsAt(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
    const __m128i h[4] = {h0, h1, h2, h3};
    for (std::size_t k = 0; k < 4; ++k) {
      for (auto starts = static_cast<unsigned>(_mm_movemask_epi8(h[k])); starts != 0;
           starts &= starts - 1) {
        if (matchesAt(i + 16 * k + static_cast<std::size_t>(__builtin_ctz(starts)))) return true;
      }
    }
  }
#endif
  for (; i <= lastStart; ++i) {
    if (matchesAt(i)) return true;
  }
  return false;
}

// A run of the chapter's plain lines may be passed by the scan when it
// cannot hold the phrase: such lines are stored as they stand in the file.
bool RunCannotHold(std::string_view bytes, const void* phrase) {
  return !BytesHold(bytes, *static_cast<const PhraseToFind*>(phrase));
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
  UpperCaseInPlace(kit::AnswerText);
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
