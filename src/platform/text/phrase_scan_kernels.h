// Internal to the units that build the phrase scans (phrase_scan.cpp, and
// phrase_scan_avx2.cpp with AVX2): the run scan written once over 64
// starting places at a time, each unit building it with its own block type.
// Everything here has internal linkage, so the two builds never meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {
namespace {

inline std::uint8_t UpCaseByte(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 0x20) : c;
}

inline bool MatchesAt(std::string_view bytes, std::size_t at, std::string_view phrase) {
  for (std::size_t k = 0; k < phrase.size(); ++k) {
    if (UpCaseByte(static_cast<std::uint8_t>(bytes[at + k])) !=
        static_cast<std::uint8_t>(phrase[k]))
      return false;
  }
  return true;
}

// Starting places are tested for the phrase's first and last characters with
// their 0x20 bit set, so that both cases of a letter compare equal (other
// bytes may too, and are weeded out by the full comparison). B(p, c) gives
// the 64 places from p where a byte with the 0x20 bit set is c, as bits.
template <typename B>
__attribute__((always_inline)) inline bool BytesHoldWith(std::string_view bytes,
                                                         std::string_view phrase) {
  const std::size_t m = phrase.size();
  if (m == 0 || m > bytes.size()) return m == 0;
  const std::size_t lastStart = bytes.size() - m;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto first = static_cast<std::uint8_t>(phrase[0] | 0x20);
  const auto last = static_cast<std::uint8_t>(phrase[m - 1] | 0x20);
  std::size_t i = 0;
  for (; i + 63 + m - 1 < bytes.size(); i += 64) {
    for (std::uint64_t starts = B::Places(data + i, first) & B::Places(data + i + m - 1, last);
         starts != 0; starts &= starts - 1) {
      if (MatchesAt(bytes, i + static_cast<std::size_t>(__builtin_ctzll(starts)), phrase))
        return true;
    }
  }
  for (; i <= lastStart; ++i) {
    if (MatchesAt(bytes, i, phrase)) return true;
  }
  return false;
}

}  // namespace
}  // namespace platform
