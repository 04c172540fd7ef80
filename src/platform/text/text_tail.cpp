// The tail: the text's end found, then its line ends counted backwards a
// block at a time.
#include "platform/text/text_tail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/text/line_stop.h"
#include "platform/text/text_scan.h"

namespace platform {

namespace {

// Reads file bytes [from, to) a block at a time from the back, for the scan
// of lines backwards.
struct BackwardReader {
  int fd;
  std::vector<std::uint8_t> block;
  std::uint64_t blockStart = 0, blockEnd = 0;
  std::uint64_t firstCtrlZ = 0;  // in the block; blockEnd when none
  std::uint64_t read = 0;        // bytes read so far

  // The block that ends at `to`, of 64 KiB or less; false on a read error
  // or when it would pass the limit.
  bool Load(std::uint64_t to, std::uint64_t limit) {
    constexpr std::uint64_t kBlock = 64 * 1024;
    block.resize(kBlock);
    const std::uint64_t from = to > kBlock ? to - kBlock : 0;
    const auto n = static_cast<std::size_t>(to - from);
    if (read + n > limit) return false;
    if (::pread(fd, block.data(), n, static_cast<off_t>(from)) != static_cast<ssize_t>(n))
      return false;
    blockStart = from;
    blockEnd = to;
    const void* z = std::memchr(block.data(), line_stop::kCtrlZ, n);
    firstCtrlZ =
        z != nullptr
            ? from + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(z) - block.data())
            : to;
    read += n;
    CountBytesRead(n);
    return true;
  }
  bool ByteAt(std::uint64_t at, std::uint8_t& c) {
    if (at >= blockStart && at < blockEnd) {
      c = block[at - blockStart];
      return true;
    }
    return ::pread(fd, &c, 1, static_cast<off_t>(at)) == 1;
  }
  // The bytes of the line end whose last byte, `last`, is at `at`.
  std::uint64_t EndLengthAt(std::uint64_t at, std::uint8_t last) {
    std::uint8_t before = 0;
    if (line_stop::IsLineEnd(last) && at > 0 && !ByteAt(at - 1, before)) before = 0;
    return line_stop::EndLengthBack(before, last);
  }
};

// The line ends before the text's end `end`, counted from the back: the last
// `count` lines start after the count-th line end before the last line's
// own, or at the file's start. A Ctrl-Z met on the way moves the end there;
// the count starts again.
enum class Backward { Found, TooFew, CtrlZ, Failed };
Backward CountBack(BackwardReader& r, std::uint64_t& end, std::size_t count, std::uint64_t limit,
                   std::uint64_t& start) {
  std::uint8_t c = 0;
  if (end == 0) return Backward::TooFew;
  std::uint64_t hi = end;  // what lies before this is not counted yet
  // The last line's own end, if it has one.
  if (r.ByteAt(hi - 1, c)) hi -= r.EndLengthAt(hi - 1, c);
  // The line after the count-th line end found starts the last `count`.
  for (std::size_t found = 0; found < count;) {
    if (hi == 0) {  // the first line: it starts the file
      start = 0;
      return found + 1 == count ? Backward::Found : Backward::TooFew;
    }
    if (!(hi > r.blockStart && hi <= r.blockEnd) && !r.Load(hi, limit)) return Backward::Failed;
    if (r.firstCtrlZ < hi) {  // the text ends there, if not before
      end = r.firstCtrlZ;
      return Backward::CtrlZ;
    }
    const std::uint8_t* base = r.block.data() - r.blockStart;
    const std::uint8_t* stop = FindLastLineStop(base + r.blockStart, base + hi);
    if (stop == nullptr) {
      hi = r.blockStart;
      continue;
    }
    const auto at = static_cast<std::uint64_t>(stop - base);
    if (++found == count) {
      start = at + 1;
      return Backward::Found;
    }
    hi = at + 1 - r.EndLengthAt(at, *stop);
  }
  return Backward::Found;
}

}  // namespace

bool FindLastLines(const LineReader& f, std::size_t count, std::uint64_t limit,
                   std::uint64_t& start) {
  struct stat st;
  if (!IsOpen(f) || ::fstat(f.fd, &st) != 0 || count == 0) return false;
  BackwardReader reader{f.fd, {}};
  auto end = static_cast<std::uint64_t>(st.st_size);
  for (;;) {
    switch (CountBack(reader, end, count, limit, start)) {
      case Backward::Found:
        return true;
      case Backward::CtrlZ:
        continue;
      case Backward::TooFew:
      case Backward::Failed:
        return false;
    }
  }
}

}  // namespace platform
