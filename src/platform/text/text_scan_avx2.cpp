// The text scans with AVX2: two loads to a block of 64 bytes. This unit alone
// is built for AVX2 (see CMakeLists.txt); its copy is only chosen where the
// processor has it.
#include "platform/text/text_scan.h"

#if defined(FOLIO_HAVE_AVX2_SCAN)
#include <immintrin.h>

#include "platform/text/text_scan_kernels.h"

namespace platform {
namespace {

// Supplies the 64-byte block that the shared scan templates work on, held as two 32-byte vectors,
// and builds a table of scans from it. The templates first ask the cheap question, whether a block
// may hold a stop, and ask for exact positions only when it may. Positions come back as a 64-bit
// mask with bit i for byte i, so the lowest set bit is the first match. The table leaves this unit
// only through the function at the end.
struct Avx2Block {
  __m256i lo, hi;
  // The loads need no alignment, but all 64 bytes from `p` must be readable; the templates check
  // the remaining length before building a block.
  explicit Avx2Block(const std::uint8_t* p)
      : lo(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
        hi(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))) {}
  // Each mask is made unsigned before it is widened. Otherwise a match at byte 31 would
  // sign-extend and mark bytes 32 to 63 as well. A match at byte 40 is bit 8 of `high` and lands
  // on bit 40.
  static std::uint64_t Bits(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(high))} << 32;
  }
  std::uint64_t Equal(std::uint8_t c) const {
    const __m256i s = _mm256_set1_epi8(static_cast<char>(c));
    return Bits(_mm256_cmpeq_epi8(lo, s), _mm256_cmpeq_epi8(hi, s));
  }
  std::uint64_t Special() const {
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(kFirstPlain));
    return Bits(_mm256_cmpgt_epi8(limit, lo), _mm256_cmpgt_epi8(limit, hi));
  }
  // The byte mask takes each byte's top bit, which is set exactly from 0x80 up, so no compare is
  // needed.
  std::uint64_t High() const { return Bits(lo, hi); }
  // The bytes that may stop a line, as the top bits of a vector. As signed
  // bytes those of 0x80 or more are below 27 too, and a byte less 27 (with
  // saturation) is negative exactly where it is below 27.
  __m256i MayStopBytes(bool orHigh) const {
    if (orHigh) {
      const __m256i limit = _mm256_set1_epi8(static_cast<char>(kFirstPlain));
      // Saturation matters: 0x80 is -128 and stays -128, where a wrapping subtraction of 27 would
      // give 101 and miss it. An LF gives -17, an 'A' 38.
      return _mm256_or_si256(_mm256_subs_epi8(lo, limit), _mm256_subs_epi8(hi, limit));
    }
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(kFirstPlain - 1));
    // The unsigned minimum with 26 equals the byte only up to 26, so 0xC3 becomes 26, differs, and
    // is not flagged.
    const auto below = [&](__m256i x) { return _mm256_cmpeq_epi8(_mm256_min_epu8(x, limit), x); };
    return _mm256_or_si256(below(lo), below(hi));
  }
  // Only top bits may count, because the subtraction leaves other bits set for plain bytes, such
  // as the 38 of an 'A'.
  static bool AnyTopBit(__m256i v) { return !_mm256_testz_si256(v, _mm256_set1_epi8(-128)); }
  bool MayStop(bool orHigh) const { return AnyTopBit(MayStopBytes(orHigh)); }
  bool MayStopWith(const Avx2Block& next, bool orHigh) const {
    return AnyTopBit(_mm256_or_si256(MayStopBytes(orHigh), next.MayStopBytes(orHigh)));
  }
  // Unlike MayStop this is exact: a tab passes that test but gives no bit here, and the search
  // then moves on to the next block.
  std::uint64_t Stops(bool orHigh) const {
    const __m256i cr = _mm256_set1_epi8(kCr), lf = _mm256_set1_epi8(kLf);
    const __m256i eof = _mm256_set1_epi8(static_cast<char>(kCtrlZ));
    const __m256i high =
        orHigh ? _mm256_set1_epi8(static_cast<char>(kFirstHigh)) : _mm256_setzero_si256();
    const auto stops = [&](__m256i x) {
      const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(x, cr), _mm256_cmpeq_epi8(x, lf));
      return _mm256_or_si256(_mm256_or_si256(ends, _mm256_cmpeq_epi8(x, eof)),
                             _mm256_and_si256(x, high));
    };
    return Bits(stops(lo), stops(hi));
  }
};

const std::uint8_t* FindLineStopAvx2(const std::uint8_t* p, const std::uint8_t* end, bool orHigh) {
  return FindLineStopWith<Avx2Block>(p, end, orHigh);
}
const std::uint8_t* FindSpecialAvx2(const std::uint8_t* p, const std::uint8_t* end) {
  return FindSpecialWith<Avx2Block>(p, end);
}
const std::uint8_t* FindLastLineStopAvx2(const std::uint8_t* p, const std::uint8_t* end) {
  return FindLastLineStopWith<Avx2Block>(p, end);
}
LineEndCount CountLineEndsAvx2(const std::uint8_t* data, std::size_t n, std::uint64_t limit,
                               bool afterCr) {
  return CountLineEndsWith<Avx2Block>(data, n, limit, afterCr);
}
RunScan ScanPlainRunAvx2(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                         RunScan r) {
  return ScanPlainRunWith<Avx2Block>(data, end, count, r);
}
std::size_t TakePlainLinesAvx2(const std::uint8_t* data, std::size_t& begin, std::size_t end,
                               std::string_view* lines, std::size_t count, bool& atEnd) {
  return TakePlainLinesWith<Avx2Block>(data, begin, end, lines, count, atEnd);
}

constexpr TextScanCopy kAvx2 = {"AVX2",
                                &FindLineStopAvx2,
                                &FindSpecialAvx2,
                                &FindLastLineStopAvx2,
                                &CountLineEndsAvx2,
                                &ScanPlainRunAvx2,
                                &TakePlainLinesAvx2};

}  // namespace

const TextScanCopy& Avx2TextScan() {
  return kAvx2;
}

}  // namespace platform
#endif
