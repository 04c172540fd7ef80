// Text scanning: the block classifiers that read a text file's bytes in
// memory, for the reader and everything that passes over a chapter quickly
// (line stops, bytes that are not plain, line-end counts, runs of plain
// lines, line ends found from the back). Each scan is built for the baseline
// processor (SSE2 where the build has it, with a copy for the processor's
// bit count) and, in a unit of its own, with AVX2; the copy in use is chosen
// once, by what the processor has. What stops a line, and which bytes are
// plain, is line_stop.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/line_stop.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The first byte in [p, end) that ends a line (CR, LF, Ctrl-Z) or, with
// `orHigh`, is 0x80 or more; `end` when there is none.
const std::uint8_t* FindLineStop(const std::uint8_t* p, const std::uint8_t* end, bool orHigh);
// The first byte in [p, end) below 27 (a line end, a tab or another control
// code) or 0x80 or more; `end` when there is none.
const std::uint8_t* FindSpecialByte(const std::uint8_t* p, const std::uint8_t* end);
// The last byte in [p, end) that is a CR, an LF or a Ctrl-Z; nullptr when
// there is none.
const std::uint8_t* FindLastLineStop(const std::uint8_t* p, const std::uint8_t* end);

// The same two finds for a line at a time: most lines end within 128
// bytes, which are looked at here, sixteen at a time, without a call; past
// them the copy in use goes on.
inline const std::uint8_t* FindLineStopSoon(const std::uint8_t* p, const std::uint8_t* end,
                                            bool orHigh);
inline const std::uint8_t* FindSpecialByteSoon(const std::uint8_t* p, const std::uint8_t* end);

// A count of line ends, each a CR or an LF that is not right after a CR (the
// LF of a CR LF belongs to its CR).
struct LineEndCount {
  std::uint64_t ends = 0;   // line ends counted, the one at `at` included when `full`
  std::size_t at = 0;       // where it stopped: the limit-th end, the Ctrl-Z, or n
  bool full = false;        // the limit-th line end is the byte at `at`
  bool ctrlZ = false;       // a Ctrl-Z is the byte at `at`
  bool endsWithCr = false;  // neither: the last byte counted is a CR
};
// Counts the line ends in data[0, n) up to the `limit`-th (at least 1); a
// Ctrl-Z stops the count before it. `afterCr` says that the byte before
// data[0] is a CR, so that an LF at data[0] ends no line.
LineEndCount CountLineEnds(const std::uint8_t* data, std::size_t n, std::uint64_t limit,
                           bool afterCr);

// How far a run of whole plain lines goes in a buffer: the scan from `pos`
// (a line start, never between a CR and its LF) for at most `count` line
// ends, stopping at a line that is not plain or whose end is not in the
// buffer (a CR that ends it cannot be told from a CR LF).
struct RunScan {
  std::size_t pos;
  std::size_t runEnd;  // after the last whole line's end
  std::uint64_t lines = 0;
  bool stopped = false;
};
RunScan ScanPlainRun(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r);

// Plain lines taken from data[begin] on while whole blocks of 64 bytes are
// left: views of them in `lines`, at most `count`. Stops, `begin` at the
// start of the line not taken, at a line that is not plain, at a CR whose LF
// cannot be seen, or where no whole block is left; `atEnd` tells that a
// Ctrl-Z stopped it (the Ctrl-Z stays at `begin`).
std::size_t TakePlainLinesInBlocks(const std::uint8_t* data, std::size_t& begin, std::size_t end,
                                   std::string_view* lines, std::size_t count, bool& atEnd);

// One copy of every scan, built for one instruction set.
struct TextScanCopy {
  const char* name;
  const std::uint8_t* (*findLineStop)(const std::uint8_t*, const std::uint8_t*, bool);
  const std::uint8_t* (*findSpecialByte)(const std::uint8_t*, const std::uint8_t*);
  const std::uint8_t* (*findLastLineStop)(const std::uint8_t*, const std::uint8_t*);
  LineEndCount (*countLineEnds)(const std::uint8_t*, std::size_t, std::uint64_t, bool);
  RunScan (*scanPlainRun)(const std::uint8_t*, std::size_t, std::uint64_t, RunScan);
  std::size_t (*takePlainLines)(const std::uint8_t*, std::size_t&, std::size_t, std::string_view*,
                                std::size_t, bool&);
};
// The copies this build and processor can run, the baseline first; the last
// is the one in use. For tests and benchmarks.
std::size_t TextScanCopies(const TextScanCopy* copies[], std::size_t capacity);
const TextScanCopy& TextScanInUse();

#if defined(__SSE2__)
inline const std::uint8_t* FindLineStopSoon(const std::uint8_t* p, const std::uint8_t* end,
                                            bool orHigh) {
  const __m128i cr = _mm_set1_epi8(line_stop::kCr), lf = _mm_set1_epi8(line_stop::kLf);
  const __m128i eof = _mm_set1_epi8(line_stop::kCtrlZ);
  const int highMask = orHigh ? 0xFFFF : 0;
  for (int k = 0; k < 8 && end - p >= 16; ++k, p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                       _mm_cmpeq_epi8(v, eof));
    const int mask = _mm_movemask_epi8(stops) | (_mm_movemask_epi8(v) & highMask);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
  return FindLineStop(p, end, orHigh);
}

inline const std::uint8_t* FindSpecialByteSoon(const std::uint8_t* p, const std::uint8_t* end) {
  // As signed bytes those of 0x80 or more are negative: one compare finds both kinds.
  const __m128i limit = _mm_set1_epi8(line_stop::kFirstPlain);
  for (int k = 0; k < 8 && end - p >= 16; ++k, p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_cmplt_epi8(v, limit));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
  return FindSpecialByte(p, end);
}
#else
inline const std::uint8_t* FindLineStopSoon(const std::uint8_t* p, const std::uint8_t* end,
                                            bool orHigh) {
  return FindLineStop(p, end, orHigh);
}
inline const std::uint8_t* FindSpecialByteSoon(const std::uint8_t* p, const std::uint8_t* end) {
  return FindSpecialByte(p, end);
}
#endif

}  // namespace platform
