// Text files read line by line through a large buffer, with I/O results.
// The file is read with pread at the reader's own position, never mapped, so
// a file that shrinks or grows under the reader only changes what is read.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/dos.h"
#include "platform/plain_run_scan.h"
#include "platform/processor.h"
#include "platform/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

constexpr std::size_t kBufferBytes = 256 * 1024;
// The first read after an open or a seek is small, and each one after it
// twice as large up to the whole buffer: a window refilled far into a chapter
// needs a few hundred lines, a scan through it the long reads.
constexpr std::size_t kFirstReadBytes = 16 * 1024;

// The buffer starts at what the first two reads need and takes its whole
// size only at the third, so a short file never maps all of it; it is empty
// at each read, so growing it moves nothing.
constexpr std::size_t kShortBufferBytes = 2 * kFirstReadBytes;

struct TextFile::Buffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t capacity = 0;
  std::size_t begin = 0;     // next byte to read
  std::size_t end = 0;       // bytes held
  std::uint64_t offset = 0;  // file offset of data[0]
  std::size_t nextRead = kFirstReadBytes;
  std::string kept;  // the bytes kept of the line being read
};

TextFile::TextFile() = default;

namespace {

int lastIoResult = 0;

void CloseQuietly(TextFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.buffer.reset();
}

int ErrorCode(int error) {
  return error == EACCES || error == EPERM ? kIoAccessDenied : kIoFileNotFound;
}

// Opens a regular file for reading. Anything else is refused before it is
// opened (a device may act on an open); the non-blocking open keeps a FIFO
// swapped in meanwhile from hanging, and fstat refuses it.
int OpenRegular(const std::string& path, int& fd) {
  struct stat st;
  // A name with a NUL in it names no file (the system would read it cut short).
  if (path.empty() || path.find('\0') != std::string::npos) return kIoFileNotFound;
  if (::stat(path.c_str(), &st) != 0) return ErrorCode(errno);
  if (!S_ISREG(st.st_mode)) return kIoFileNotFound;
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrorCode(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return kIoFileNotFound;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// Reads the next piece of the file into the emptied buffer; false at the
// physical end (or on a read error, which ends the file as well).
bool Refill(TextFile& f) {
  TextFile::Buffer& b = *f.buffer;
  b.offset += b.end;
  b.begin = b.end = 0;
  if (b.offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  if (b.capacity < b.nextRead) {
    b.capacity = b.nextRead <= kShortBufferBytes ? kShortBufferBytes : kBufferBytes;
    b.data.reset();
    b.data = std::make_unique_for_overwrite<std::uint8_t[]>(b.capacity);
  }
  for (;;) {
    const ssize_t n = ::pread(f.fd, b.data.get(), b.nextRead, static_cast<off_t>(b.offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    b.end = static_cast<std::size_t>(n);
    b.nextRead = std::min(kBufferBytes, 2 * b.nextRead);
    return true;
  }
}

bool IsLineStop(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == 26;
}

// The first byte from p that ends a line (CR, LF, Ctrl-Z) or, with `orHigh`,
// that is 0x80 or more; `end` when there is none. Sixteen bytes at a time
// (eight without SSE2) skip where none is below 27 (and, with `orHigh`, none
// is 0x80 or more).
const std::uint8_t* FindStop(const std::uint8_t* p, const std::uint8_t* end, bool orHigh) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(26);
  const int highMask = orHigh ? 0xFFFF : 0;
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                       _mm_cmpeq_epi8(v, eof));
    const int mask = _mm_movemask_epi8(stops) | (_mm_movemask_epi8(v) & highMask);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t highMask = orHigh ? kHighs : 0;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if ((((w - kOnes * 27) & ~w & kHighs) | (w & highMask)) != 0) break;
    p += 8;
  }
#endif
  for (; p < end; ++p) {
    if (IsLineStop(*p) || (orHigh && *p >= 0x80)) return p;
  }
  return end;
}

// The first byte from p that is below 27 (a line end, a tab or another control
// code) or 0x80 or more; `end` when there is none.
const std::uint8_t* FindSpecial(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  // As signed bytes those of 0x80 or more are negative: one compare finds both
  // kinds. Thirty-two bytes a step, since most lines are longer than that.
  const __m128i limit = _mm_set1_epi8(27);
  auto special = [&](const std::uint8_t* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, limit)));
  };
  while (end - p >= 32) {
    const unsigned mask = special(p) | (special(p + 16) << 16);
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 32;
  }
  if (end - p >= 16) {
    const unsigned mask = special(p);
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p < 27 || *p >= 0x80) return p;
  }
  return end;
}

void Keep(std::string& kept, std::size_t keep, const std::uint8_t* from, const std::uint8_t* to) {
  const std::size_t room = keep - kept.size();
  const auto n = std::min(room, static_cast<std::size_t>(to - from));
  kept.append(reinterpret_cast<const char*>(from), n);
}

// Steps over the line end at the read position: CR with one LF after it, or
// a lone LF. Ctrl-Z stays, so the file stays at its end.
void PassLineEnd(TextFile& f) {
  TextFile::Buffer& b = *f.buffer;
  const std::uint8_t c = b.data[b.begin];
  if (c == 26) return;
  ++b.begin;
  if (c != '\r') return;
  if ((b.begin < b.end || Refill(f)) && b.data[b.begin] == '\n') ++b.begin;
}

// Reads past the end of the next line, keeping its first `keep` bytes in
// `kept`. With `scan`, the whole line, kept or not, is checked as UTF-8.
void ScanLine(TextFile& f, std::size_t keep, std::string& kept, Utf8Scan* scan) {
  TextFile::Buffer& b = *f.buffer;
  kept.clear();
  for (;;) {
    if (b.begin == b.end && !Refill(f)) break;
    const std::uint8_t* start = b.data.get() + b.begin;
    const std::uint8_t* end = b.data.get() + b.end;
    const std::uint8_t* p = scan != nullptr ? scan->FeedHigh(start, end) : start;
    const std::uint8_t* stop = FindStop(p, end, scan != nullptr && scan->valid);
    Keep(kept, keep, start, stop);
    b.begin = static_cast<std::size_t>(stop - b.data.get());
    if (stop == end || *stop >= 0x80) continue;  // a high byte is fed on the next pass
    PassLineEnd(f);
    break;
  }
  if (scan != nullptr) scan->Finish();
}

// Bytes enough for `max` characters read either way: a UTF-8 character takes
// at most four bytes, a code page 437 one (or a tab) at most one.
std::size_t KeptBytes(std::size_t max) {
  constexpr std::size_t kLimit = std::numeric_limits<std::size_t>::max() / 4;
  return max > kLimit ? std::numeric_limits<std::size_t>::max() : max * 4;
}

bool ReadyToRead(TextFile& f) {
  if (IsOpen(f)) return true;
  lastIoResult = kIoFileNotOpen;
  return false;
}

// The plain line at the read position of the buffer, taken without reading
// the file: false when the line is not plain or its end (a CR LF included)
// does not lie whole in the buffer, since a read would overwrite what the
// view shows.
bool TakeBuffered(TextFile::Buffer& b, std::string_view& line) {
  const std::uint8_t* start = b.data.get() + b.begin;
  const std::uint8_t* end = b.data.get() + b.end;
  const std::uint8_t* stop = FindSpecial(start, end);
  if (stop == end || !IsLineStop(*stop) || (*stop == '\r' && stop + 1 == end)) return false;
  line = std::string_view(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(stop - start));
  const std::uint8_t* next = stop;
  if (*stop != 26) ++next;  // Ctrl-Z stays, so the file stays at its end
  if (*stop == '\r' && *next == '\n') ++next;
  b.begin = static_cast<std::size_t>(next - b.data.get());
  return true;
}

#if defined(__SSE2__)
// Bits for the bytes of the 64 from p that are below 27 or 0x80 or more.
std::uint64_t SpecialBits64(const std::uint8_t* p) {
  const __m128i limit = _mm_set1_epi8(27);
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(limit, v)));
    bits |= static_cast<std::uint64_t>(mask) << (16 * k);
  }
  return bits;
}
#endif

// Plain lines taken from the buffer's read position while whole blocks of 64
// bytes are left: the special bytes of each block are found at once, and
// each line ends at the next of them. Stops, the read position at the start
// of the line not taken, at a line that is not plain, at a CR whose LF cannot
// be seen, or where no whole block is left; `atEnd` tells a Ctrl-Z.
std::size_t TakeLinesByBlocks(TextFile::Buffer& b, std::string_view* lines, std::size_t count,
                              bool& atEnd) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const std::uint8_t* data = b.data.get();
  std::size_t pos = b.begin;  // where the next line starts
  std::size_t base = pos;     // the block whose special bytes `bits` holds, from pos on
  if (b.end - base < 64) return 0;
  std::uint64_t bits = SpecialBits64(data + base);
  while (n < count) {
    if (bits == 0) {
      base += 64;
      if (b.end - base < 64) break;
      bits = SpecialBits64(data + base);
      if (pos > base) bits &= ~std::uint64_t{0} << (pos - base);  // the LF of a CR LF
      continue;
    }
    const std::size_t stop = base + static_cast<std::size_t>(__builtin_ctzll(bits));
    const std::uint8_t c = data[stop];
    if (!IsLineStop(c) || (c == '\r' && stop + 1 == b.end)) break;
    if (c == 26 && stop == pos) {  // a Ctrl-Z where a line would start: no line
      atEnd = true;
      break;
    }
    lines[n++] = std::string_view(reinterpret_cast<const char*>(data + pos), stop - pos);
    bits &= bits - 1;
    if (c == 26) {  // Ctrl-Z stays, so the file stays at its end
      pos = stop;
      atEnd = true;
      break;
    }
    pos = stop + 1;
    if (c == '\r' && data[pos] == '\n') {
      ++pos;
      if (pos - 1 - base < 64) bits &= bits - 1;  // the LF is the next special byte
    }
  }
  b.begin = pos;
#else
  (void)b, (void)lines, (void)count, (void)atEnd;
#endif
  return n;
}

// The line ends in the 64 bytes from p when they may be passed at once: all
// in the buffer, no Ctrl-Z among them and no CR at their end (its LF would be
// in the next ones). Otherwise a count too large for any caller, so that
// the bytes are taken a line at a time.
__attribute__((always_inline)) inline std::uint64_t LineEndsIn64(const TextFile::Buffer& b,
                                                                 const std::uint8_t* p) {
  constexpr std::uint64_t kTakeSlowly = ~std::uint64_t{0};
  if (static_cast<std::size_t>(b.data.get() + b.end - p) < 64 || p[63] == '\r') return kTakeSlowly;
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n'), eofs = _mm_set1_epi8(26);
  std::uint64_t cr = 0, lf = 0, eof = 0;
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto shift = static_cast<unsigned>(16 * k);
    cr |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))} << shift;
    lf |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))} << shift;
    eof |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, eofs)))}
           << shift;
  }
  if (eof != 0) return kTakeSlowly;
  return static_cast<std::uint64_t>(__builtin_popcountll(cr | (lf & ~(cr << 1))));
#else
  return kTakeSlowly;
#endif
}

}  // namespace

PlainRun TakePlainRun(TextFile& f, std::uint64_t count) {
  if (!IsOpen(f) || count == 0) return {};
  TextFile::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return {};
  const RunScan r = ScanPlainRun(b.data.get(), b.end, count, RunScan{b.begin, b.begin});
  const auto* from = reinterpret_cast<const char*>(b.data.get() + b.begin);
  const PlainRun run{std::string_view(from, r.runEnd - b.begin), r.lines};
  b.begin = r.runEnd;
  return run;
}

TextFile::~TextFile() {
  CloseQuietly(*this);
}

void AssignFile(TextFile& f, std::string_view name) {
  CloseQuietly(f);
  f.name = std::string(name);
}

namespace {

// The file read from its start through `buffer`, or a fresh one.
void StartReading(TextFile& f, int fd, std::unique_ptr<TextFile::Buffer> buffer) {
  f.fd = fd;
  if (!buffer) buffer = std::make_unique<TextFile::Buffer>();
  buffer->begin = buffer->end = 0;
  buffer->offset = 0;
  buffer->nextRead = kFirstReadBytes;
  f.buffer = std::move(buffer);
}

}  // namespace

// A reopen keeps the buffer it had, so it costs no fresh memory.
void ResetFile(TextFile& f) {
  std::unique_ptr<TextFile::Buffer> buffer = std::move(f.buffer);
  CloseQuietly(f);
  int fd = -1;
  lastIoResult = OpenRegular(ResolveDosName(f.name), fd);
  if (lastIoResult == 0) StartReading(f, fd, std::move(buffer));
}

// Reads go by pread at each file's own position, so the descriptors may
// share their file offset.
void OpenCopy(const TextFile& f, TextFile& copy) {
  std::unique_ptr<TextFile::Buffer> buffer = std::move(copy.buffer);
  CloseQuietly(copy);
  copy.name = f.name;
  if (!IsOpen(f)) {
    lastIoResult = kIoFileNotOpen;
    return;
  }
  const int fd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
  lastIoResult = fd < 0 ? kIoTooManyFiles : 0;
  if (fd >= 0) StartReading(copy, fd, std::move(buffer));
}

bool IsOpen(const TextFile& f) {
  return f.fd >= 0 && f.buffer != nullptr;
}

int IoResult() {
  const int result = lastIoResult;
  lastIoResult = 0;
  return result;
}

void RestoreIoResult(int code) {
  lastIoResult = code;
}

bool TakePlainLine(TextFile& f, std::string_view& line) {
  if (!IsOpen(f)) return false;
  TextFile::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return false;
  return TakeBuffered(b, line);
}

// The file is read at most once, before the first line is held; the run
// ends after a line that leaves the file at a Ctrl-Z, its end.
std::size_t TakePlainLines(TextFile& f, std::string_view* lines, std::size_t count) {
  if (!IsOpen(f) || count == 0) return 0;
  TextFile::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return 0;
  bool atEnd = false;
  std::size_t n = TakeLinesByBlocks(b, lines, count, atEnd);
  // The last lines of the buffer, where no whole block is left, one at a time;
  // the blocks may have stopped right at a Ctrl-Z.
  atEnd = atEnd || (b.begin < b.end && b.data[b.begin] == 26);
  while (!atEnd && n < count && b.begin < b.end && TakeBuffered(b, lines[n])) {
    ++n;
    atEnd = b.begin < b.end && b.data[b.begin] == 26;
  }
  return n;
}

void ReadLine(TextFile& f, std::size_t max, std::string& out) {
  out.clear();
  if (!ReadyToRead(f)) return;
  std::string_view plain;
  if (TakePlainLine(f, plain)) {
    out.assign(plain.substr(0, max));
    return;
  }
  Utf8Scan scan;
  ScanLine(f, KeptBytes(max), f.buffer->kept, &scan);
  DecodeLine(f.buffer->kept, scan.Decodes(), max, out);
}

void ReadLineBytes(TextFile& f, std::size_t max, std::string& out) {
  out.clear();
  if (ReadyToRead(f)) ScanLine(f, max, out, nullptr);
}

void SkipLine(TextFile& f) {
  if (ReadyToRead(f)) ScanLine(f, 0, f.buffer->kept, nullptr);
}

namespace {

// As many SkipLine calls, without keeping anything of the lines. Where 64
// bytes are in the buffer and hold no Ctrl-Z, their line ends are counted at
// once (a CR, or an LF not right after one); a block that ends in a CR, and
// the block where the count runs out, go a line at a time. At a Ctrl-Z or
// the physical end the rest of the skips would change nothing.
__attribute__((always_inline)) inline std::uint64_t SkipLinesBody(TextFile& f,
                                                                  std::uint64_t count) {
  if (!ReadyToRead(f)) return 0;
  TextFile::Buffer& b = *f.buffer;
  const std::uint64_t wanted = count;
  while (count > 0) {
    if (b.begin == b.end && !Refill(f)) return wanted - count;
    const std::uint8_t* data = b.data.get();
    const std::uint64_t ends = LineEndsIn64(b, data + b.begin);
    if (ends < count) {
      count -= ends;
      b.begin += 64;
      continue;
    }
    const std::uint8_t* stop = FindStop(data + b.begin, data + b.end, false);
    b.begin = static_cast<std::size_t>(stop - data);
    if (b.begin == b.end) continue;  // the line goes on in the next read
    if (*stop == 26) return wanted - count;
    PassLineEnd(f);
    --count;
  }
  return wanted;
}

// Where the processor counts bits itself, a copy of the skip uses it.
__attribute__((target("popcnt"))) std::uint64_t SkipLinesCountingBits(TextFile& f,
                                                                      std::uint64_t count) {
  return SkipLinesBody(f, count);
}

std::uint64_t SkipLinesPlain(TextFile& f, std::uint64_t count) {
  return SkipLinesBody(f, count);
}

}  // namespace

std::uint64_t SkipLines(TextFile& f, std::uint64_t count) {
  static const bool countsBits = ProcessorCountsBits();
  return countsBits ? SkipLinesCountingBits(f, count) : SkipLinesPlain(f, count);
}

bool AtEof(TextFile& f) {
  if (!ReadyToRead(f)) return true;
  TextFile::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return true;
  return b.data[b.begin] == 26;
}

std::uint64_t FilePosition(const TextFile& f) {
  return IsOpen(f) ? f.buffer->offset + f.buffer->begin : 0;
}

void StepBackTo(TextFile& f, std::uint64_t position) {
  if (!ReadyToRead(f)) return;
  TextFile::Buffer& b = *f.buffer;
  if (position >= b.offset && position - b.offset <= b.end) {
    b.begin = static_cast<std::size_t>(position - b.offset);
    return;
  }
  SeekFile(f, position);
}

// The buffer is dropped, so what is read after a seek is the file as it is now.
void SeekFile(TextFile& f, std::uint64_t position) {
  if (!ReadyToRead(f)) return;
  TextFile::Buffer& b = *f.buffer;
  b.offset = position;
  b.begin = b.end = 0;
  b.nextRead = kFirstReadBytes;
}

void CloseFile(TextFile& f) {
  lastIoResult = IsOpen(f) ? 0 : kIoFileNotOpen;
  CloseQuietly(f);
}

bool StampOf(const TextFile& f, FileStamp& stamp) {
  struct stat st;
  if (!IsOpen(f) || ::fstat(f.fd, &st) != 0) return false;
  constexpr std::int64_t kNano = 1000000000;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec;
  stamp.changed = st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec;
  return true;
}

}  // namespace platform
