// The baseline copies of the text scans (SSE2 where the build has it, and a
// copy of the counting scans for a processor that counts bits itself), and
// the choice of the copy in use.
#include "platform/text/text_scan.h"

#include "platform/text/processor.h"
#include "platform/text/text_scan_kernels.h"

namespace platform {

#if defined(FOLIO_HAVE_AVX2_SCAN)
// Builds each scan template for the block type the build allows and keeps the results as tables of
// function pointers. The second table swaps in copies compiled for the POPCNT instruction.
// TextScanCopies lists the tables this processor can run, plainest first, and TextScanInUse keeps
// the last of them from its first call on. The public scans at the end hold no logic: each passes
// its arguments through the chosen table.
const TextScanCopy& Avx2TextScan();  // text_scan_avx2.cpp
#endif

namespace {

#if defined(__SSE2__)
using Block = Sse2Block;
#else
using Block = ScalarBlock;
#endif

const std::uint8_t* FindLineStopBaseline(const std::uint8_t* p, const std::uint8_t* end,
                                         bool orHigh) {
  return FindLineStopWith<Block>(p, end, orHigh);
}
const std::uint8_t* FindSpecialBaseline(const std::uint8_t* p, const std::uint8_t* end) {
  return FindSpecialWith<Block>(p, end);
}
const std::uint8_t* FindLastLineStopBaseline(const std::uint8_t* p, const std::uint8_t* end) {
  return FindLastLineStopWith<Block>(p, end);
}
std::size_t TakePlainLinesBaseline(const std::uint8_t* data, std::size_t& begin, std::size_t end,
                                   std::string_view* lines, std::size_t count, bool& atEnd) {
  return TakePlainLinesWith<Block>(data, begin, end, lines, count, atEnd);
}

LineEndCount CountLineEndsBaseline(const std::uint8_t* data, std::size_t n, std::uint64_t limit,
                                   bool afterCr) {
  return CountLineEndsWith<Block>(data, n, limit, afterCr);
}
RunScan ScanPlainRunBaseline(const std::uint8_t* data, std::size_t end, std::uint64_t count,
                             RunScan r) {
  return ScanPlainRunWith<Block>(data, end, count, r);
}

// The two scans that count bits, where the processor does it itself.
__attribute__((target("popcnt"))) LineEndCount CountLineEndsBits(const std::uint8_t* data,
                                                                 std::size_t n, std::uint64_t limit,
                                                                 bool afterCr) {
  // The kernel is always inlined, so its bit counts are compiled under this function's target and
  // may become POPCNT instructions. A processor without them would fault here, so the table
  // holding this function must stay behind the ProcessorCountsBits test.
  return CountLineEndsWith<Block>(data, n, limit, afterCr);
}
__attribute__((target("popcnt"))) RunScan ScanPlainRunBits(const std::uint8_t* data,
                                                           std::size_t end, std::uint64_t count,
                                                           RunScan r) {
  return ScanPlainRunWith<Block>(data, end, count, r);
}

// Entries follow the field order of TextScanCopy. The second and third have the same type, so
// swapping them would still compile.
constexpr TextScanCopy kBaseline = {"baseline",
                                    &FindLineStopBaseline,
                                    &FindSpecialBaseline,
                                    &FindLastLineStopBaseline,
                                    &CountLineEndsBaseline,
                                    &ScanPlainRunBaseline,
                                    &TakePlainLinesBaseline};
constexpr TextScanCopy kBaselineBits = {
    "baseline, bit count", &FindLineStopBaseline, &FindSpecialBaseline,   &FindLastLineStopBaseline,
    &CountLineEndsBits,    &ScanPlainRunBits,     &TakePlainLinesBaseline};

}  // namespace

// The order of the add calls is the ranking, since the last copy stored is the one used. When
// `capacity` is too small the later copies are dropped, and the result counts only those stored.
std::size_t TextScanCopies(const TextScanCopy* copies[], std::size_t capacity) {
  std::size_t n = 0;
  const auto add = [&](const TextScanCopy& c) {
    if (n < capacity) copies[n++] = &c;
  };
  add(kBaseline);
  // Returning here also withholds the AVX2 copy, so that one needs both features.
  if (!ProcessorCountsBits()) return n;
  add(kBaselineBits);
#if defined(FOLIO_HAVE_AVX2_SCAN)
  if (ProcessorHasAvx2()) add(Avx2TextScan());
#endif
  return n;
}

const TextScanCopy& TextScanInUse() {
  static const TextScanCopy& inUse = [] {
    // One slot for each possible copy; a fourth would be dropped without a larger array. The
    // baseline is always added, so the index below is at least 0.
    const TextScanCopy* copies[3];
    return *copies[TextScanCopies(copies, 3) - 1];
  }();
  return inUse;
}

const std::uint8_t* FindLineStop(const std::uint8_t* p, const std::uint8_t* end, bool orHigh) {
  return TextScanInUse().findLineStop(p, end, orHigh);
}
const std::uint8_t* FindSpecialByte(const std::uint8_t* p, const std::uint8_t* end) {
  return TextScanInUse().findSpecialByte(p, end);
}
const std::uint8_t* FindLastLineStop(const std::uint8_t* p, const std::uint8_t* end) {
  return TextScanInUse().findLastLineStop(p, end);
}
LineEndCount CountLineEnds(const std::uint8_t* data, std::size_t n, std::uint64_t limit,
                           bool afterCr) {
  return TextScanInUse().countLineEnds(data, n, limit, afterCr);
}
RunScan ScanPlainRun(const std::uint8_t* data, std::size_t end, std::uint64_t count, RunScan r) {
  return TextScanInUse().scanPlainRun(data, end, count, r);
}
// `atEnd` is only ever set to true, so the caller clears it first. With fewer than 64 bytes left
// the result is 0 and `begin` is unchanged.
std::size_t TakePlainLinesInBlocks(const std::uint8_t* data, std::size_t& begin, std::size_t end,
                                   std::string_view* lines, std::size_t count, bool& atEnd) {
  return TextScanInUse().takePlainLines(data, begin, end, lines, count, atEnd);
}

}  // namespace platform
