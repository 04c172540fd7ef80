// The baseline copy of the plain-run scan, with SSE2 where the build has it,
// and the choice between it and the AVX2 copy.
#include "platform/plain_run_scan.h"

#include "platform/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// Turns each block of 64 bytes into three bit masks, one bit per byte, and leaves the walk over
// lines to ScanWith, which asks for a block only while 64 bytes remain. ScanPlainRun takes the
// AVX2 copy where build and processor allow it, else the baseline, which itself exists with and
// without the popcnt instruction. Progress travels in the RunScan passed in and returned; the only
// lasting state is the processor checks, made once each.
__attribute__((always_inline)) inline BlockBits BitsOf64(const std::uint8_t* p) {
  BlockBits b;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(27), crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n');
  const auto bits = [](__m128i m, int k) {
    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m))} << (16 * k);
  };
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // The comparison is signed, so bytes from 0x80 count as negative and one test finds both
    // kinds: 26 and 0xE9 (-23) are marked, 27 is not.
    b.special |= bits(_mm_cmpgt_epi8(limit, v), k);
    b.cr |= bits(_mm_cmpeq_epi8(v, crs), k);
    b.lf |= bits(_mm_cmpeq_epi8(v, lfs), k);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] < 27 || p[i] >= 0x80) b.special |= bit;
    if (p[i] == '\r') b.cr |= bit;
    if (p[i] == '\n') b.lf |= bit;
  }
#endif
  return b;
}

// Forced inline so that ScanWith's bit count is built with each caller's own instruction set.
__attribute__((always_inline)) inline RunScan BaselineBody(const std::uint8_t* data,
                                                           std::size_t end, std::uint64_t count,
                                                           RunScan r) {
  return ScanWith(data, end, count, r, [](const std::uint8_t* p) { return BitsOf64(p); });
}

// Where the processor counts bits itself, a copy of the baseline scan uses it.
__attribute__((target("popcnt"))) RunScan BaselineScanCountingBits(const std::uint8_t* data,
                                                                   std::size_t end,
                                                                   std::uint64_t count, RunScan r) {
  return BaselineBody(data, end, count, r);
}

RunScan BaselineScanPlain(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                          RunScan r) {
  return BaselineBody(data, end, count, r);
}

RunScan BaselineScan(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r) {
  // The popcnt copy must not run before this check, since a processor without the instruction
  // would fault.
  static const bool countsBits = ProcessorCountsBits();
  return countsBits ? BaselineScanCountingBits(data, end, count, r)
                    : BaselineScanPlain(data, end, count, r);
}

}  // namespace

// Stays off AVX2 even where the processor has it.
RunScan ScanPlainRunBaseline(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                             RunScan r) {
  return BaselineScan(data, end, count, r);
}

bool HaveAvx2Scan() {
#if defined(FOLIO_HAVE_AVX2_SCAN)
  static const bool avx2 = ProcessorHasAvx2() && ProcessorCountsBits();
  return avx2;
#else
  return false;
#endif
}

RunScan ScanPlainRun(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r) {
#if defined(FOLIO_HAVE_AVX2_SCAN)
  if (HaveAvx2Scan()) return ScanPlainRunAvx2(data, end, count, r);
#endif
  return BaselineScan(data, end, count, r);
}

}  // namespace platform
