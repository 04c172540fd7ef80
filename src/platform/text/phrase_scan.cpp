// The phrase scans' baseline copies (SSE2 where the build has it), their
// plain references, and the choice of the run scan in use.
#include "platform/text/phrase_scan.h"

#include <algorithm>
#include <cstring>

#include "platform/text/phrase_scan_kernels.h"
#include "platform/text/processor.h"

namespace platform {

#if defined(FOLIO_HAVE_AVX2_SCAN)
const PhraseScanCopy& Avx2PhraseScan();  // phrase_scan_avx2.cpp
#endif

namespace {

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

__m128i SmallToo(char c) {
  return _mm_set1_epi8(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
}

// The places in the 16 bytes from `at` where either case of the character
// stands, as bits; loads never pass the line's readable bytes: near their
// end the last 16 are loaded and the bits moved down to match.
unsigned PlacesOf(const char* chars, std::size_t at, __m128i upper, __m128i small) {
  constexpr std::size_t kLastLoad = kPhraseLineBytes - 16;
  const std::size_t from = std::min(at, kLastLoad);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, upper), _mm_cmpeq_epi8(v, small));
  return static_cast<unsigned>(_mm_movemask_epi8(hit)) >> (at - from);
}

struct Sse2Places {
  static std::uint64_t Places(const std::uint8_t* p, std::uint8_t c) {
    const __m128i small = _mm_set1_epi8(0x20);
    const __m128i want = _mm_set1_epi8(static_cast<char>(c));
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const auto hit =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, small), want)));
      bits |= std::uint64_t{hit} << (16 * k);
    }
    return bits;
  }
};
using Places = Sse2Places;
#else
struct ScalarPlaces {
  static std::uint64_t Places(const std::uint8_t* p, std::uint8_t c) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) bits |= std::uint64_t{(p[i] | 0x20) == c ? 1u : 0u} << i;
    return bits;
  }
};
using Places = ScalarPlaces;
#endif

bool BytesHoldBaseline(std::string_view bytes, const PhraseToFind& phrase) {
  return BytesHoldWith<Places>(bytes, phrase.text);
}

constexpr PhraseScanCopy kBaseline = {"baseline", &BytesHoldBaseline};

const PhraseScanCopy& PhraseScanInUse() {
  static const PhraseScanCopy& inUse = [] {
    const PhraseScanCopy* copies[2];
    return *copies[PhraseScanCopies(copies, 2) - 1];
  }();
  return inUse;
}

}  // namespace

PhraseToFind PhraseOf(std::string_view upperCased) {
#if defined(__SSE2__)
  // The empty phrase is never looked for in a line; its vectors are blanks.
  const char first = upperCased.empty() ? ' ' : upperCased.front();
  const char last = upperCased.empty() ? ' ' : upperCased.back();
  return {upperCased, _mm_set1_epi8(first), SmallToo(first), _mm_set1_epi8(last), SmallToo(last)};
#else
  return {upperCased};
#endif
}

void UpperCaseLine(const char* chars, std::size_t n, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i < n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), UpperCase16(v));
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<char>(UpCaseByte(static_cast<std::uint8_t>(chars[i])));
}

void UpperCaseText(char* text, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + i), UpperCase16(v));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text + i, 8);
    w = UpperCaseWord(w);
    std::memcpy(text + i, &w, 8);
  }
  for (; i < n; ++i) text[i] = static_cast<char>(UpCaseByte(static_cast<std::uint8_t>(text[i])));
}

// With SSE2, sixteen starting places at once are tested for the phrase's
// first and last characters where the line stands, and only where both stand
// is the rest compared, in the line's upper-cased copy.
bool LineHoldsPhrase(const char* chars, std::size_t n, const PhraseToFind& phrase, char* scratch) {
  const std::string_view text = phrase.text;
  const std::size_t m = text.size();
  if (m > n) return false;
#if defined(__SSE2__)
  const std::size_t lastStart = n - m;
  bool copied = false;
  for (std::size_t i = 0; i <= lastStart; i += 16) {
    unsigned starts = PlacesOf(chars, i, phrase.first, phrase.firstSmall) &
                      PlacesOf(chars, i + m - 1, phrase.last, phrase.lastSmall);
    if (lastStart - i < 15) starts &= (2u << (lastStart - i)) - 1;  // none past lastStart
    for (; starts != 0; starts &= starts - 1) {
      if (m <= 2) return true;
      if (!copied) UpperCaseLine(chars, n, scratch);
      copied = true;
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(starts));
      if (std::memcmp(scratch + at + 1, text.data() + 1, m - 2) == 0) return true;
    }
  }
  return false;
#else
  UpperCaseLine(chars, n, scratch);
  return std::string_view(scratch, n).find(text) != std::string_view::npos;
#endif
}

bool BytesHoldPhrase(std::string_view bytes, const PhraseToFind& phrase) {
  return PhraseScanInUse().bytesHold(bytes, phrase);
}

bool LineHoldsPhraseReference(std::string_view line, std::string_view upperCased) {
  if (upperCased.size() > line.size()) return false;
  for (std::size_t at = 0; at + upperCased.size() <= line.size(); ++at) {
    if (MatchesAt(line, at, upperCased)) return true;
  }
  return false;
}

bool BytesHoldPhraseReference(std::string_view bytes, std::string_view upperCased) {
  return upperCased.empty() || LineHoldsPhraseReference(bytes, upperCased);
}

std::size_t PhraseScanCopies(const PhraseScanCopy* copies[], std::size_t capacity) {
  std::size_t n = 0;
  if (n < capacity) copies[n++] = &kBaseline;
#if defined(FOLIO_HAVE_AVX2_SCAN)
  if (ProcessorHasAvx2() && n < capacity) copies[n++] = &Avx2PhraseScan();
#endif
  return n;
}

}  // namespace platform
