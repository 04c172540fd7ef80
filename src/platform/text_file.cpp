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
#include "platform/utf8.h"

namespace platform {

constexpr std::size_t kBufferBytes = 256 * 1024;

struct TextFile::Buffer {
  std::unique_ptr<std::uint8_t[]> data =
      std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes);
  std::size_t begin = 0;     // next byte to read
  std::size_t end = 0;       // bytes held
  std::uint64_t offset = 0;  // file offset of data[0]
  std::string kept;          // the bytes kept of the line being read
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
  if (path.empty()) return kIoFileNotFound;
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
  for (;;) {
    const ssize_t n = ::pread(f.fd, b.data.get(), kBufferBytes, static_cast<off_t>(b.offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    b.end = static_cast<std::size_t>(n);
    return true;
  }
}

bool IsLineStop(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == 26;
}

// The first byte from p that ends a line (CR, LF, Ctrl-Z) or, with `orHigh`,
// that is 0x80 or more; `end` when there is none. Eight bytes at a time skip
// where none is below 27 (and, with `orHigh`, none is 0x80 or more).
const std::uint8_t* FindStop(const std::uint8_t* p, const std::uint8_t* end, bool orHigh) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t highMask = orHigh ? kHighs : 0;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if ((((w - kOnes * 27) & ~w & kHighs) | (w & highMask)) != 0) break;
    p += 8;
  }
  for (; p < end; ++p) {
    if (IsLineStop(*p) || (orHigh && *p >= 0x80)) return p;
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

}  // namespace

TextFile::~TextFile() {
  CloseQuietly(*this);
}

void AssignFile(TextFile& f, std::string_view name) {
  CloseQuietly(f);
  f.name = std::string(name);
}

void ResetFile(TextFile& f) {
  CloseQuietly(f);
  int fd = -1;
  lastIoResult = OpenRegular(ResolveDosName(f.name), fd);
  if (lastIoResult != 0) return;
  f.fd = fd;
  f.buffer = std::make_unique<TextFile::Buffer>();
}

bool IsOpen(const TextFile& f) {
  return f.fd >= 0 && f.buffer != nullptr;
}

int IoResult() {
  const int result = lastIoResult;
  lastIoResult = 0;
  return result;
}

void ReadLine(TextFile& f, std::size_t max, std::string& out) {
  out.clear();
  if (!ReadyToRead(f)) return;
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

bool AtEof(TextFile& f) {
  if (!ReadyToRead(f)) return true;
  TextFile::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return true;
  return b.data[b.begin] == 26;
}

std::uint64_t FilePosition(const TextFile& f) {
  return IsOpen(f) ? f.buffer->offset + f.buffer->begin : 0;
}

// The buffer is dropped, so what is read after a seek is the file as it is now.
void SeekFile(TextFile& f, std::uint64_t position) {
  if (!ReadyToRead(f)) return;
  TextFile::Buffer& b = *f.buffer;
  b.offset = position;
  b.begin = b.end = 0;
}

void CloseFile(TextFile& f) {
  lastIoResult = IsOpen(f) ? 0 : kIoFileNotOpen;
  CloseQuietly(f);
}

}  // namespace platform
