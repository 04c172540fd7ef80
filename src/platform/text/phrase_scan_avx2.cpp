// The phrase run scan with AVX2: two loads for each of the 64 starting
// places' first and last characters. This unit alone is built for AVX2 (see
// CMakeLists.txt); its copy is only chosen where the processor has it.
#include "platform/text/phrase_scan.h"

#if defined(FOLIO_HAVE_AVX2_SCAN)
#include <immintrin.h>

#include "platform/text/phrase_scan_kernels.h"

namespace platform {
namespace {

struct Avx2Places {
  static std::uint64_t Places(const std::uint8_t* p, std::uint8_t c) {
    const __m256i small = _mm256_set1_epi8(0x20);
    const __m256i want = _mm256_set1_epi8(static_cast<char>(c));
    const auto at = [&](int k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      return static_cast<unsigned>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(v, small), want)));
    };
    return std::uint64_t{at(0)} | std::uint64_t{at(1)} << 32;
  }
};

bool BytesHoldAvx2(std::string_view bytes, const PhraseToFind& phrase) {
  return BytesHoldWith<Avx2Places>(bytes, phrase.text);
}

constexpr PhraseScanCopy kAvx2 = {"AVX2", &BytesHoldAvx2};

}  // namespace

const PhraseScanCopy& Avx2PhraseScan() {
  return kAvx2;
}

}  // namespace platform
#endif
