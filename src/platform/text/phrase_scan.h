// Case-blind phrase matching for the search: the letters a to z match A to
// Z, and no other character changes. The phrase comes upper-cased. A line is
// tested where it is held, in 80 readable bytes (a window slot); a run of
// plain text straight from the file's buffer. The faster copies stand
// beside a plain reference that tests compare them with; the run scan is
// built for the baseline (SSE2 where the build has it) and with AVX2, the
// copy in use chosen once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The bytes readable from a line's first character on, whatever its length.
constexpr std::size_t kPhraseLineBytes = 80;

// The upper-cased phrase and what the scans test for, made once per search.
struct PhraseToFind {
  std::string_view text;
#if defined(__SSE2__)
  // The first and last characters in both cases (only a to z have two).
  __m128i first, firstSmall, last, lastSmall;
#endif
};
PhraseToFind PhraseOf(std::string_view upperCased);

// Whether the line of `n` characters (at most kPhraseLineBytes, held in that
// many readable bytes from `chars`) holds the phrase, which is not empty.
// `scratch`, of kPhraseLineBytes bytes, may receive the upper-cased line.
bool LineHoldsPhrase(const char* chars, std::size_t n, const PhraseToFind& phrase, char* scratch);
// Whether a stretch of plain text holds the phrase anywhere; a hit may run
// across a line end (the caller then looks closer). The empty phrase is in
// any stretch.
bool BytesHoldPhrase(std::string_view bytes, const PhraseToFind& phrase);

// The first `n` characters from `chars` upper-cased into `out`. Both hold n
// rounded up to a multiple of 16 bytes; what lands in `out` after the n
// characters is no part of them.
void UpperCaseLine(const char* chars, std::size_t n, char* out);
// Upper-cases `n` characters in place.
void UpperCaseText(char* text, std::size_t n);

// The plain references, a character at a time.
bool LineHoldsPhraseReference(std::string_view line, std::string_view upperCased);
bool BytesHoldPhraseReference(std::string_view bytes, std::string_view upperCased);

// The copies of the run scan this build and processor can run, the baseline
// first; the last is the one in use. For tests and benchmarks.
struct PhraseScanCopy {
  const char* name;
  bool (*bytesHold)(std::string_view, const PhraseToFind&);
};
std::size_t PhraseScanCopies(const PhraseScanCopy* copies[], std::size_t capacity);

}  // namespace platform
