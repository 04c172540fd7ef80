// The plain-run scan with AVX2: two loads to a block. This unit alone is
// built for AVX2 (see CMakeLists.txt); it is only called where the processor
// has it.
#include "platform/plain_run_scan.h"

#if defined(FOLIO_HAVE_AVX2_SCAN)
#include <immintrin.h>

namespace platform {
namespace {

inline BlockBits BitsOf64Avx2(const std::uint8_t* p) {
  const __m256i limit = _mm256_set1_epi8(27), crs = _mm256_set1_epi8('\r');
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const auto bits = [](__m256i low, __m256i high) {
    return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(high))} << 32;
  };
  BlockBits b;
  b.special = bits(_mm256_cmpgt_epi8(limit, lo), _mm256_cmpgt_epi8(limit, hi));
  b.cr = bits(_mm256_cmpeq_epi8(lo, crs), _mm256_cmpeq_epi8(hi, crs));
  b.lf = bits(_mm256_cmpeq_epi8(lo, lfs), _mm256_cmpeq_epi8(hi, lfs));
  return b;
}

}  // namespace

RunScan ScanPlainRunAvx2(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                         RunScan r) {
  return ScanWith(data, end, count, r, [](const std::uint8_t* p) { return BitsOf64Avx2(p); });
}

}  // namespace platform
#endif
