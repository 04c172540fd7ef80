// Internal to the units that build the text scans (text_scan.cpp, and
// text_scan_avx2.cpp with AVX2): every scan written once over blocks of 64
// bytes, each unit building it with its own block type. Everything here has
// internal linkage, so that the two builds never meet at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/line_stop.h"
#include "platform/text/text_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// The byte classes of the line stop.
using line_stop::IsSpecial;
using line_stop::IsStop;
using line_stop::kCr;
using line_stop::kCtrlZ;
using line_stop::kFirstHigh;
using line_stop::kFirstPlain;
using line_stop::kLf;

// 64 bytes loaded once, asked for bit masks (bit i for byte i) of a value,
// of the bytes that are not plain, and of those of 0x80 or more.
#if defined(__SSE2__)
struct Sse2Block {
  __m128i v[4];
  explicit Sse2Block(const std::uint8_t* p) {
    for (int k = 0; k < 4; ++k)
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  }
  template <typename Compare>
  static std::uint64_t Gather(const __m128i (&v)[4], Compare compare) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k)
      bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(compare(v[k])))} << (16 * k);
    return bits;
  }
  std::uint64_t Equal(std::uint8_t c) const {
    const __m128i s = _mm_set1_epi8(static_cast<char>(c));
    return Gather(v, [&](__m128i x) { return _mm_cmpeq_epi8(x, s); });
  }
  // As signed bytes those of 0x80 or more are negative: one compare finds both kinds.
  std::uint64_t Special() const {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(kFirstPlain));
    return Gather(v, [&](__m128i x) { return _mm_cmpgt_epi8(limit, x); });
  }
  std::uint64_t High() const {
    return Gather(v, [](__m128i x) { return x; });
  }
  // Whether any byte is below 27 (every line stop is) or, with orHigh, 0x80
  // or more: one compare a vector, so that plain text is passed quickly.
  bool MayStop(bool orHigh) const {
    const __m128i signedLimit = _mm_set1_epi8(static_cast<char>(kFirstPlain));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(kFirstPlain - 1));
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      // As signed bytes those of 0x80 or more are below 27 too, and a byte
      // less 27 (with saturation) is negative exactly there.
      const __m128i below = orHigh ? _mm_subs_epi8(v[k], signedLimit)
                                   : _mm_cmpeq_epi8(_mm_min_epu8(v[k], limit), v[k]);
      any = _mm_or_si128(any, below);
    }
    return _mm_movemask_epi8(any) != 0;
  }
  bool MayStopWith(const Sse2Block& next, bool orHigh) const {
    return MayStop(orHigh) || next.MayStop(orHigh);
  }
  // The line stops (and, with orHigh, the bytes of 0x80 or more), the
  // compares joined before their bits are taken.
  std::uint64_t Stops(bool orHigh) const {
    const __m128i cr = _mm_set1_epi8(kCr), lf = _mm_set1_epi8(kLf);
    const __m128i eof = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    const __m128i high =
        orHigh ? _mm_set1_epi8(static_cast<char>(kFirstHigh)) : _mm_setzero_si128();
    return Gather(v, [&](__m128i x) {
      const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf));
      return _mm_or_si128(_mm_or_si128(stops, _mm_cmpeq_epi8(x, eof)), _mm_and_si128(x, high));
    });
  }
};
#endif

struct ScalarBlock {
  const std::uint8_t* p;
  explicit ScalarBlock(const std::uint8_t* at) : p(at) {}
  template <typename Test>
  std::uint64_t Gather(Test test) const {
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) bits |= std::uint64_t{test(p[i]) ? 1u : 0u} << i;
    return bits;
  }
  std::uint64_t Equal(std::uint8_t c) const {
    return Gather([c](std::uint8_t x) { return x == c; });
  }
  std::uint64_t Special() const { return Gather(IsSpecial); }
  std::uint64_t High() const {
    return Gather([](std::uint8_t x) { return x >= kFirstHigh; });
  }
  std::uint64_t Stops(bool orHigh) const {
    return Gather([orHigh](std::uint8_t x) { return IsStop(x) || (orHigh && x >= kFirstHigh); });
  }
  bool MayStop(bool orHigh) const { return Stops(orHigh) != 0; }
  bool MayStopWith(const ScalarBlock& next, bool orHigh) const {
    return MayStop(orHigh) || next.MayStop(orHigh);
  }
};

#if defined(__SSE2__)
using TailBlock = Sse2Block;
// Sixteen bytes at a time for what is left after the whole blocks.
inline unsigned TailStops16(const std::uint8_t* p, bool orHigh) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i stops = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kCr)), _mm_cmpeq_epi8(v, _mm_set1_epi8(kLf))),
      _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kCtrlZ))));
  return static_cast<unsigned>(_mm_movemask_epi8(stops) | (orHigh ? _mm_movemask_epi8(v) : 0));
}
inline unsigned TailSpecial16(const std::uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(kFirstPlain)), v)));
}
#endif

template <typename B>
__attribute__((always_inline)) inline std::uint64_t StopBits(const B& b, bool orHigh) {
  return b.Stops(orHigh);
}

template <typename B>
__attribute__((always_inline)) inline const std::uint8_t* FindLineStopWith(const std::uint8_t* p,
                                                                           const std::uint8_t* end,
                                                                           bool orHigh) {
  // Two blocks a round where plain text goes on, tested together.
  while (end - p >= 128 && !B(p).MayStopWith(B(p + 64), orHigh)) p += 128;
  for (; end - p >= 64; p += 64) {
    const B b(p);
    if (!b.MayStop(orHigh)) continue;
    const std::uint64_t m = StopBits(b, orHigh);
    if (m != 0) return p + __builtin_ctzll(m);
  }
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const unsigned m = TailStops16(p, orHigh);
    if (m != 0) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p) {
    if (IsStop(*p) || (orHigh && *p >= kFirstHigh)) return p;
  }
  return end;
}

template <typename B>
__attribute__((always_inline)) inline const std::uint8_t* FindSpecialWith(const std::uint8_t* p,
                                                                          const std::uint8_t* end) {
  for (; end - p >= 64; p += 64) {
    const std::uint64_t m = B(p).Special();
    if (m != 0) return p + __builtin_ctzll(m);
  }
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const unsigned m = TailSpecial16(p);
    if (m != 0) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p) {
    if (IsSpecial(*p)) return p;
  }
  return end;
}

template <typename B>
__attribute__((always_inline)) inline const std::uint8_t* FindLastLineStopWith(
    const std::uint8_t* p, const std::uint8_t* end) {
  for (; end - p >= 64; end -= 64) {
    const std::uint64_t m = StopBits(B(end - 64), false);
    if (m != 0) return end - 64 + (63 - __builtin_clzll(m));
  }
  while (end > p) {
    --end;
    if (IsStop(*end)) return end;
  }
  return nullptr;
}

// The byte-by-byte count for what is left after the whole blocks.
inline LineEndCount CountTail(const std::uint8_t* data, std::size_t i, std::size_t n,
                              std::uint64_t limit, bool afterCr, LineEndCount r) {
  for (; i < n; ++i) {
    const std::uint8_t c = data[i];
    if (line_stop::EndsText(c)) {
      r.at = i;
      r.ctrlZ = true;
      return r;
    }
    const bool ends = line_stop::EndsLine(c, afterCr);
    afterCr = c == kCr;
    if (ends && ++r.ends == limit) {
      r.at = i;
      r.full = true;
      return r;
    }
  }
  r.at = n;
  r.endsWithCr = afterCr;
  return r;
}

// A block's line ends, the CR before its first byte coming in as `carry`;
// those after a Ctrl-Z do not count.
template <typename B>
__attribute__((always_inline)) inline LineEndCount CountLineEndsWith(const std::uint8_t* data,
                                                                     std::size_t n,
                                                                     std::uint64_t limit,
                                                                     bool afterCr) {
  LineEndCount r;
  std::uint64_t carry = afterCr ? 1 : 0;
  std::size_t i = 0;
  for (; n - i >= 64; i += 64) {
    const B b(data + i);
    const std::uint64_t cr = b.Equal(kCr);
    const std::uint64_t eof = b.Equal(kCtrlZ);
    std::uint64_t ends =
        line_stop::BeforeTextEnd(line_stop::LineEndBits(cr, b.Equal(kLf), carry), eof);
    const auto k = static_cast<std::uint64_t>(__builtin_popcountll(ends));
    if (k >= limit - r.ends) {
      for (std::uint64_t pass = limit - r.ends - 1; pass > 0; --pass) ends &= ends - 1;
      r.at = i + static_cast<std::size_t>(__builtin_ctzll(ends));
      r.ends = limit;
      r.full = true;
      return r;
    }
    r.ends += k;
    if (eof != 0) {
      r.at = i + static_cast<std::size_t>(__builtin_ctzll(eof));
      r.ctrlZ = true;
      return r;
    }
    carry = cr >> 63;
  }
  return CountTail(data, i, n, limit, carry != 0, r);
}

// One byte below 27 or 0x80 or more, at `at`, in the plain-run scan.
inline void TakeSpecial(const std::uint8_t* data, std::size_t end, std::size_t at,
                        std::uint64_t count, RunScan& r) {
  if (at < r.runEnd) return;  // the LF of a CR LF already taken
  const std::uint8_t c = data[at];
  if (!line_stop::IsLineEnd(c) || !line_stop::WholeStop(c, at + 1 == end)) {
    r.stopped = true;
    return;
  }
  r.runEnd = at + line_stop::StopLength(data + at);
  r.stopped = ++r.lines == count;
}

// Whole blocks of 64 bytes are passed at once where they hold only line ends
// that the count allows, no CR at their end; the others a byte at a time.
template <typename B>
__attribute__((always_inline)) inline RunScan ScanPlainRunWith(const std::uint8_t* data,
                                                               std::size_t end, std::uint64_t count,
                                                               RunScan r) {
  while (!r.stopped && end - r.pos >= 64) {
    const std::uint8_t* p = data + r.pos;
    const B b(p);
    std::uint64_t special = b.Special();
    const std::uint64_t cr = b.Equal(kCr);
    const std::uint64_t lf = b.Equal(kLf);
    if (r.pos < r.runEnd) special &= ~std::uint64_t{0} << (r.runEnd - r.pos);  // a CR's LF
    const std::uint64_t ends = line_stop::LineEndBits(cr, lf, 0) & special;
    const bool whole = (special & ~(cr | lf)) == 0 && p[63] != kCr;
    const auto n = static_cast<std::uint64_t>(__builtin_popcountll(ends));
    if (whole && r.lines + n < count) {
      if (n > 0) {
        const std::size_t last = r.pos + 63 - static_cast<std::size_t>(__builtin_clzll(ends));
        r.runEnd = last + line_stop::StopLength(data + last);
      }
      r.lines += n;
      r.pos += 64;
      continue;
    }
    for (std::uint64_t left = special; left != 0 && !r.stopped; left &= left - 1)
      TakeSpecial(data, end, r.pos + static_cast<std::size_t>(__builtin_ctzll(left)), count, r);
    if (!r.stopped) r.pos += 64;
  }
  for (; !r.stopped && r.pos < end; ++r.pos) {
    if (IsSpecial(data[r.pos])) TakeSpecial(data, end, r.pos, count, r);
  }
  return r;
}

// The special bytes of each block are found at once, and each line ends at
// the next of them.
template <typename B>
__attribute__((always_inline)) inline std::size_t TakePlainLinesWith(
    const std::uint8_t* data, std::size_t& begin, std::size_t end, std::string_view* lines,
    std::size_t count, bool& atEnd) {
  std::size_t n = 0;
  std::size_t pos = begin;  // where the next line starts
  std::size_t base = pos;   // the block whose special bytes `bits` holds, from pos on
  if (end - base < 64) return 0;
  std::uint64_t bits = B(data + base).Special();
  while (n < count) {
    if (bits == 0) {
      base += 64;
      if (end - base < 64) break;
      bits = B(data + base).Special();
      if (pos > base) bits &= ~std::uint64_t{0} << (pos - base);  // the LF of a CR LF
      continue;
    }
    const std::size_t stop = base + static_cast<std::size_t>(__builtin_ctzll(bits));
    const std::uint8_t c = data[stop];
    if (!IsStop(c) || !line_stop::WholeStop(c, stop + 1 == end)) break;
    if (line_stop::EndsText(c) && stop == pos) {  // where a line would start: no line
      atEnd = true;
      break;
    }
    lines[n++] = std::string_view(reinterpret_cast<const char*>(data + pos), stop - pos);
    bits &= bits - 1;
    if (line_stop::EndsText(c)) {  // the reader stays at the text's end
      pos = stop;
      atEnd = true;
      break;
    }
    pos = stop + line_stop::StopLength(data + stop);
    // A CR LF's LF is the next special byte, where the block holds it.
    if (pos - stop == 2 && pos - 1 - base < 64) bits &= bits - 1;
  }
  begin = pos;
  return n;
}

}  // namespace
}  // namespace platform
