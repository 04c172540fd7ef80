// The scan for runs of whole plain lines: the baseline copy and the AVX2 one
// (where the processor has it) against a byte-by-byte model, on buffers of
// every kind of line end, bytes that are not plain, and runs cut at every
// count and buffer end.
#include "platform/plain_run_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/processor.h"

namespace {

using platform::RunScan;

std::string Shown(const RunScan& r) {
  return "{runEnd " + std::to_string(r.runEnd) + ", lines " + std::to_string(r.lines) +
         ", stopped " + std::to_string(r.stopped) + "}";
}

// A line end is a CR (with the LF right after it) or a lone LF; a CR that
// ends the buffer cannot be told from a CR LF, so its line is not whole.
// Any other byte below 27 or from 0x80 on ends the run before its line.
RunScan Model(const std::vector<std::uint8_t>& data, std::size_t from, std::uint64_t count) {
  RunScan r{from, from};
  for (std::size_t i = from; i < data.size() && !r.stopped; ++i) {
    const std::uint8_t c = data[i];
    if (c >= 27 && c < 0x80) continue;
    if ((c != '\r' && c != '\n') || (c == '\r' && i + 1 == data.size())) {
      r.stopped = true;
      break;
    }
    if (c == '\r' && data[i + 1] == '\n') ++i;
    r.runEnd = i + 1;
    r.stopped = ++r.lines == count;
  }
  return r;
}

bool Same(const RunScan& a, const RunScan& b) {
  return a.runEnd == b.runEnd && a.lines == b.lines && a.stopped == b.stopped;
}

std::vector<std::uint8_t> RandomBuffer(std::mt19937& random, std::size_t size, int oddOneIn) {
  static const char* ends[] = {"\r\n", "\n", "\r", "\n\r"};
  std::vector<std::uint8_t> data;
  while (data.size() < size) {
    const std::size_t length = random() % 5 == 0 ? random() % 200 : random() % 40;
    for (std::size_t i = 0; i < length; ++i)
      data.push_back(static_cast<std::uint8_t>(32 + random() % 95));
    if (random() % oddOneIn == 0) data.push_back("\t\x1A\x82\x01\xFF"[random() % 5]);
    for (const char* e = ends[random() % 4]; *e != 0; ++e)
      data.push_back(static_cast<std::uint8_t>(*e));
  }
  data.resize(size);
  return data;
}

TEST(PlainRunScan, BothCopiesAgreeWithTheModel) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::uint8_t> data =
        RandomBuffer(random, 1 + random() % 3000, round % 3 == 0 ? 4 : 400);
    // A line start to begin at: the buffer's start or just after a line end
    // (past the LF of a CR LF).
    std::size_t from = 0;
    if (round % 2 == 1) {
      const RunScan skipped = Model(data, 0, 1 + random() % 5);
      from = skipped.runEnd;
    }
    const std::uint64_t count = random() % 4 == 0 ? ~std::uint64_t{0} : 1 + random() % 60;
    const RunScan want = Model(data, from, count);
    const RunScan start{from, from};
    const RunScan baseline = platform::ScanPlainRunBaseline(data.data(), data.size(), count, start);
    ASSERT_TRUE(Same(baseline, want))
        << "round " << round << ": baseline " << Shown(baseline) << ", model " << Shown(want);
    if (!platform::HaveAvx2Scan()) continue;
    const RunScan avx2 = platform::ScanPlainRunAvx2(data.data(), data.size(), count, start);
    ASSERT_TRUE(Same(avx2, want)) << "round " << round << ": AVX2 " << Shown(avx2) << ", model "
                                  << Shown(want);
  }
}

}  // namespace

namespace {

// The copies are chosen by what the C library found out about the processor;
// the compiler's own checks ask the processor, and must agree.
TEST(PlainRunScan, TheProcessorIsReadAsTheCompilerReadsIt) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_EQ(platform::ProcessorCountsBits(), __builtin_cpu_supports("popcnt") != 0);
  EXPECT_EQ(platform::ProcessorHasAvx2(), __builtin_cpu_supports("avx2") != 0);
#else
  GTEST_SKIP() << "only x86-64 has the faster copies";
#endif
}

}  // namespace
