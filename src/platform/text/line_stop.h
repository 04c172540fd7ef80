// The line stop, defined once for everything that finds lines in a text:
// the forward read (line_reader.cpp), the tail read backwards
// (text_tail.cpp), the count across its parts' borders (line_count.cpp) and
// the scan kernels of both instruction sets (text_scan_kernels.h and the
// AVX2 block), whose byte classes come from here.
//
// A line ends at a CR, with one LF right after it taken as part of that
// end (CR LF), or at a lone LF. A Ctrl-Z ends the text: the line before it
// ends there too, nothing after it is read, and a reader stays at it. A
// byte from 27 to 127 is plain; every stop is below 27.
//
// A CR LF may be cut by a border, between two buffers of a read or two
// parts of a count: the LF at the start of the second belongs to the CR at
// the end of the first, which the side after the border is told as
// `afterCr`. A CR at the very end of what is held cannot be told from the
// first half of a CR LF, so a line that ends there is not yet whole.
// Backwards, the LF of a line end is its last byte, and a CR before it
// makes the end two bytes long.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::line_stop {

constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kCtrlZ = 26;
// The first plain byte; the bytes from here to 127 are plain.
constexpr std::uint8_t kFirstPlain = 27;
// Every byte from here up is high: not plain, never a stop, part of a
// UTF-8 character where the line is one.
constexpr std::uint8_t kFirstHigh = 0x80;

// The scan kernels find every stop among the bytes below kFirstPlain, and
// test "below kFirstPlain or high" with one signed compare,
static_assert(kCr < kFirstPlain && kLf < kFirstPlain && kCtrlZ < kFirstPlain);
// and take the high bytes by their top bit, negative as signed bytes.
static_assert(kFirstHigh == 0x80);

// A byte that stops a line: a line end or the text's end.
constexpr bool IsStop(std::uint8_t c) {
  return c == kCr || c == kLf || c == kCtrlZ;
}
// A byte that ends a line, and the text goes on after it.
constexpr bool IsLineEnd(std::uint8_t c) {
  return c == kCr || c == kLf;
}
constexpr bool EndsText(std::uint8_t c) {
  return c == kCtrlZ;
}
// A byte that is not plain: a stop, a tab or another control code, or high.
constexpr bool IsSpecial(std::uint8_t c) {
  return c < kFirstPlain || c >= kFirstHigh;
}

// Whether `second` is the LF of a CR LF that `first` begins: part of the
// line end before it, ending no line of its own.
constexpr bool IsCrLf(std::uint8_t first, std::uint8_t second) {
  return first == kCr && second == kLf;
}

// Forward, a byte at a time: whether `c` ends a line, `afterCr` saying that
// the byte before it is a CR (so that an LF there is a CR LF's second half).
constexpr bool EndsLine(std::uint8_t c, bool afterCr) {
  return c == kCr || (c == kLf && !afterCr);
}
// The same for 64 bytes at once, as bit masks (bit i for byte i) of their
// CRs and LFs, `afterCr` (0 or 1) for the byte before the first.
constexpr std::uint64_t LineEndBits(std::uint64_t cr, std::uint64_t lf, std::uint64_t afterCr) {
  return cr | (lf & ~((cr << 1) | afterCr));
}
// The bits of `bits` before the first Ctrl-Z of `ctrlZ`: what comes after
// the text's end does not count.
constexpr std::uint64_t BeforeTextEnd(std::uint64_t bits, std::uint64_t ctrlZ) {
  return ctrlZ != 0 ? bits & ((ctrlZ & (0 - ctrlZ)) - 1) : bits;
}

// Whether a stop at `stop` is known whole, `last` saying that it is the
// last byte held: a CR there may be half of a CR LF.
constexpr bool WholeStop(std::uint8_t stop, bool last) {
  return stop != kCr || !last;
}
// The bytes a forward read passes at a stop, whose next byte is readable
// where the stop is a CR: a CR LF two, a lone CR or LF one, and a Ctrl-Z
// none, so that the reader stays at the text's end.
constexpr std::size_t StopLength(const std::uint8_t* stop) {
  if (EndsText(*stop)) return 0;
  return *stop == kCr && IsCrLf(stop[0], stop[1]) ? 2 : 1;  // stop[1] read after a CR only
}

// Backwards: the bytes of the line end whose last byte is `last`, `before`
// the byte before it (0 where there is none): a CR LF two, a lone CR or LF
// one, anything else none.
constexpr std::size_t EndLengthBack(std::uint8_t before, std::uint8_t last) {
  if (!IsLineEnd(last)) return 0;
  return IsCrLf(before, last) ? 2 : 1;
}

}  // namespace platform::line_stop
