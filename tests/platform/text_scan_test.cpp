// The text scans: every copy this processor can run (the baseline, its copy
// with the processor's bit count, AVX2) against byte-by-byte models, on
// buffers of every kind of line end, bytes that are not plain, Ctrl-Z, and
// scans cut at every count, start and buffer end.
#include "platform/text/text_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/text/processor.h"

namespace {

using platform::LineEndCount;
using platform::RunScan;
using platform::TextScanCopy;
using Bytes = std::vector<std::uint8_t>;

std::vector<const TextScanCopy*> Copies() {
  const TextScanCopy* copies[8];
  const std::size_t n = platform::TextScanCopies(copies, 8);
  return {copies, copies + n};
}

bool IsStop(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == 26;
}

// Lines of random length with random ends, and now and then a byte that is
// not plain (one in `oddOneIn` lines).
Bytes RandomBuffer(std::mt19937& random, std::size_t size, int oddOneIn) {
  static const char* ends[] = {"\r\n", "\n", "\r", "\n\r"};
  Bytes data;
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

// --- the plain-run scan ---

std::string Shown(const RunScan& r) {
  return "{runEnd " + std::to_string(r.runEnd) + ", lines " + std::to_string(r.lines) +
         ", stopped " + std::to_string(r.stopped) + "}";
}

// A line end is a CR (with the LF right after it) or a lone LF; a CR that
// ends the buffer cannot be told from a CR LF, so its line is not whole.
// Any other byte below 27 or from 0x80 on ends the run before its line.
RunScan RunModel(const Bytes& data, std::size_t from, std::uint64_t count) {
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

TEST(TextScan, PlainRunsAgreeWithTheModel) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const Bytes data = RandomBuffer(random, 1 + random() % 3000, round % 3 == 0 ? 4 : 400);
    // A line start to begin at: the buffer's start or just after a line end
    // (past the LF of a CR LF).
    std::size_t from = 0;
    if (round % 2 == 1) from = RunModel(data, 0, 1 + random() % 5).runEnd;
    const std::uint64_t count = random() % 4 == 0 ? ~std::uint64_t{0} : 1 + random() % 60;
    const RunScan want = RunModel(data, from, count);
    for (const TextScanCopy* copy : Copies()) {
      const RunScan got = copy->scanPlainRun(data.data(), data.size(), count, RunScan{from, from});
      ASSERT_TRUE(got.runEnd == want.runEnd && got.lines == want.lines &&
                  got.stopped == want.stopped)
          << copy->name << ", round " << round << ": " << Shown(got) << ", model " << Shown(want);
    }
  }
}

// --- finding bytes ---

TEST(TextScan, FindingStopsAndSpecialBytesAgreesWithTheModel) {
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    // Long plain stretches now and then, so that whole blocks are passed.
    const Bytes data = RandomBuffer(random, 1 + random() % 700, round % 2 == 0 ? 3 : 1000);
    const std::size_t from = random() % data.size();
    const std::uint8_t* p = data.data() + from;
    const std::uint8_t* end = data.data() + data.size();
    const std::uint8_t* stop = p;
    while (stop < end && !IsStop(*stop)) ++stop;
    const std::uint8_t* stopOrHigh = p;
    while (stopOrHigh < end && !IsStop(*stopOrHigh) && *stopOrHigh < 0x80) ++stopOrHigh;
    const std::uint8_t* special = p;
    while (special < end && *special >= 27 && *special < 0x80) ++special;
    const std::uint8_t* last = nullptr;
    for (const std::uint8_t* q = p; q < end; ++q)
      if (IsStop(*q)) last = q;
    for (const TextScanCopy* copy : Copies()) {
      SCOPED_TRACE(std::string(copy->name) + ", round " + std::to_string(round));
      ASSERT_EQ(copy->findLineStop(p, end, false), stop);
      ASSERT_EQ(copy->findLineStop(p, end, true), stopOrHigh);
      ASSERT_EQ(copy->findSpecialByte(p, end), special);
      ASSERT_EQ(copy->findLastLineStop(p, end), last);
    }
  }
}

// --- counting line ends ---

LineEndCount CountModel(const Bytes& data, std::size_t from, std::uint64_t limit, bool afterCr) {
  LineEndCount r;
  for (std::size_t i = from; i < data.size(); ++i) {
    const std::uint8_t c = data[i];
    if (c == 26) {
      r.at = i - from;
      r.ctrlZ = true;
      return r;
    }
    const bool ends = c == '\r' || (c == '\n' && !afterCr);
    afterCr = c == '\r';
    if (ends && ++r.ends == limit) {
      r.at = i - from;
      r.full = true;
      return r;
    }
  }
  r.at = data.size() - from;
  r.endsWithCr = afterCr;
  return r;
}

std::string Shown(const LineEndCount& r) {
  return "{ends " + std::to_string(r.ends) + ", at " + std::to_string(r.at) + ", full " +
         std::to_string(r.full) + ", ctrlZ " + std::to_string(r.ctrlZ) + ", endsWithCr " +
         std::to_string(r.endsWithCr) + "}";
}

TEST(TextScan, CountingLineEndsAgreesWithTheModel) {
  std::mt19937 random(17);
  for (int round = 0; round < 4000; ++round) {
    // Ctrl-Z one line in many, so that most counts run to their limit or end.
    const Bytes data = RandomBuffer(random, 1 + random() % 2000, round % 5 == 0 ? 2 : 50000);
    const std::size_t from = random() % data.size();
    const bool afterCr = from > 0 ? data[from - 1] == '\r' : random() % 2 == 0;
    const std::uint64_t limit = random() % 3 == 0 ? ~std::uint64_t{0} : 1 + random() % 80;
    const LineEndCount want = CountModel(data, from, limit, afterCr);
    for (const TextScanCopy* copy : Copies()) {
      const LineEndCount got =
          copy->countLineEnds(data.data() + from, data.size() - from, limit, afterCr);
      ASSERT_TRUE(got.ends == want.ends && got.at == want.at && got.full == want.full &&
                  got.ctrlZ == want.ctrlZ &&
                  (got.full || got.ctrlZ || got.endsWithCr == want.endsWithCr))
          << copy->name << ", round " << round << ": " << Shown(got) << ", model " << Shown(want);
    }
  }
}

// A CR LF split between two counts, the second told that a CR came before:
// one line end, as in one count.
TEST(TextScan, ACrLfSplitBetweenCountsIsOneLineEnd) {
  const std::string text = std::string(63, 'a') + "\r\n" + std::string(70, 'b') + "\n\r\n";
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  for (const TextScanCopy* copy : Copies()) {
    SCOPED_TRACE(copy->name);
    const LineEndCount whole = copy->countLineEnds(data, text.size(), ~0ull, false);
    EXPECT_EQ(whole.ends, 3u);
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
      const LineEndCount a = copy->countLineEnds(data, cut, ~0ull, false);
      const LineEndCount b =
          copy->countLineEnds(data + cut, text.size() - cut, ~0ull, a.endsWithCr);
      ASSERT_EQ(a.ends + b.ends, 3u) << "cut at " << cut;
    }
  }
}

// --- plain lines taken in blocks ---

TEST(TextScan, PlainLinesTakenInBlocksAreTheModelsLines) {
  std::mt19937 random(23);
  for (int round = 0; round < 2000; ++round) {
    const Bytes data = RandomBuffer(random, 1 + random() % 2000, round % 2 == 0 ? 6 : 500);
    const std::size_t count = 1 + random() % 100;
    for (const TextScanCopy* copy : Copies()) {
      std::size_t begin = 0;
      bool atEnd = false;
      std::vector<std::string_view> lines(count);
      const std::size_t n =
          copy->takePlainLines(data.data(), begin, data.size(), lines.data(), count, atEnd);
      // The lines the model gives from the start: each plain, ended by a line
      // end or a Ctrl-Z that stays.
      std::size_t pos = 0;
      for (std::size_t i = 0; i < n; ++i) {
        std::size_t stop = pos;
        while (stop < data.size() && data[stop] >= 27 && data[stop] < 0x80) ++stop;
        ASSERT_LT(stop, data.size());
        ASSERT_TRUE(IsStop(data[stop])) << copy->name << ", round " << round << ", line " << i;
        ASSERT_EQ(lines[i],
                  std::string_view(reinterpret_cast<const char*>(data.data()) + pos, stop - pos))
            << copy->name << ", round " << round << ", line " << i;
        pos = data[stop] == 26
                  ? stop
                  : stop + 1 +
                        (data[stop] == '\r' && stop + 1 < data.size() && data[stop + 1] == '\n');
      }
      ASSERT_EQ(begin, pos) << copy->name << ", round " << round;
      if (atEnd) {
        ASSERT_EQ(data[begin], 26) << copy->name << ", round " << round;
      }
    }
  }
}

}  // namespace

namespace {

// The copies are chosen by what the C library found out about the processor;
// the compiler's own checks ask the processor, and must agree.
TEST(TextScan, TheProcessorIsReadAsTheCompilerReadsIt) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_EQ(platform::ProcessorCountsBits(), __builtin_cpu_supports("popcnt") != 0);
  EXPECT_EQ(platform::ProcessorHasAvx2(), __builtin_cpu_supports("avx2") != 0);
  EXPECT_STREQ(platform::TextScanInUse().name, Copies().back()->name);
#else
  GTEST_SKIP() << "only x86-64 has the faster copies";
#endif
}

}  // namespace
