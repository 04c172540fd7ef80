// The scan behind TakePlainRun: how far a run of whole plain lines (bytes
// from 27 to 127 between their line ends) goes in a buffer. The block step
// is built twice, for the baseline processor and, in a unit of its own, with
// AVX2; the copy in use is chosen once, by what the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The scan from `pos` (a line start, never between a CR and its LF) for at
// most `count` line ends, stopping at a line that is not plain or whose end
// is not in the buffer.
struct RunScan {
  std::size_t pos;
  std::size_t runEnd;  // after the last whole line's end
  std::uint64_t lines = 0;
  bool stopped = false;
};

// Scans data[r.pos, end) and returns where the run ends, with the copy the
// processor can run best.
RunScan ScanPlainRun(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r);
// The two copies. The AVX2 one is only there where the build has it
// (HaveAvx2Scan) and may only be called where the processor has AVX2.
RunScan ScanPlainRunBaseline(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                             RunScan r);
RunScan ScanPlainRunAvx2(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r);
bool HaveAvx2Scan();

// Internal to the two units that build the scan: each has its own copy, built
// with its own instruction set.
namespace {

// The bits of a block of 64 bytes: those below 27 or 0x80 or more, the CRs
// and the LFs.
struct BlockBits {
  std::uint64_t special = 0;
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
};

// One byte below 27 or 0x80 or more, at `at`.
inline void TakeSpecial(const std::uint8_t* data, std::size_t end, std::size_t at,
                        std::uint64_t count, RunScan& r) {
  if (at < r.runEnd) return;  // the LF of a CR LF already taken
  const std::uint8_t c = data[at];
  if ((c != '\r' && c != '\n') || (c == '\r' && at + 1 == end)) {
    r.stopped = true;
    return;
  }
  r.runEnd = at + 1 + (c == '\r' && data[at + 1] == '\n' ? 1 : 0);
  r.stopped = ++r.lines == count;
}

// Whole blocks of 64 bytes are passed at once where they hold only line ends
// that the count allows, no CR at their end; the others a byte at a time.
template <typename Bits>
__attribute__((always_inline)) inline RunScan ScanWith(const std::uint8_t* data, std::size_t end,
                                                       std::uint64_t count, RunScan r,
                                                       Bits bitsOf) {
  while (!r.stopped && end - r.pos >= 64) {
    const std::uint8_t* p = data + r.pos;
    BlockBits bits = bitsOf(p);
    if (r.pos < r.runEnd) bits.special &= ~std::uint64_t{0} << (r.runEnd - r.pos);  // a CR's LF
    const std::uint64_t ends = (bits.cr | (bits.lf & ~(bits.cr << 1))) & bits.special;
    const bool whole = (bits.special & ~(bits.cr | bits.lf)) == 0 && p[63] != '\r';
    const auto n = static_cast<std::uint64_t>(__builtin_popcountll(ends));
    if (whole && r.lines + n < count) {
      if (n > 0) {
        const std::size_t last = r.pos + 63 - static_cast<std::size_t>(__builtin_clzll(ends));
        r.runEnd = last + 1 + (data[last] == '\r' && data[last + 1] == '\n' ? 1 : 0);
      }
      r.lines += n;
      r.pos += 64;
      continue;
    }
    for (std::uint64_t left = bits.special; left != 0 && !r.stopped; left &= left - 1)
      TakeSpecial(data, end, r.pos + static_cast<std::size_t>(__builtin_ctzll(left)), count, r);
    if (!r.stopped) r.pos += 64;
  }
  for (; !r.stopped && r.pos < end; ++r.pos) {
    if (data[r.pos] < 27 || data[r.pos] >= 0x80) TakeSpecial(data, end, r.pos, count, r);
  }
  return r;
}

}  // namespace

}  // namespace platform
