// Text files read line by line through a large buffer, with I/O results.
// The file is read with pread at the reader's own position, so a file that
// shrinks or grows under the reader only changes what is read; the rest of
// a line longer than the buffer is passed in a guarded mapping of it.
#include "platform/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/text/file_map.h"
#include "platform/text/line_text.h"
#include "platform/text/text_scan.h"
#include "platform/text/utf8.h"

namespace platform {

constexpr std::size_t kBufferBytes = 256 * 1024;
// The first read after an open or a seek is small, and each one after it
// twice as large up to the whole buffer: a window refilled far into a chapter
// needs a few hundred lines, a scan through it the long reads.
constexpr std::size_t kFirstReadBytes = 16 * 1024;

// A line that goes on past this much is passed in a mapping of the file.
constexpr std::size_t kSkimAfter = 64 * 1024;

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

thread_local std::uint64_t bytesRead = 0;

void CloseQuietly(TextFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.buffer.reset();
}

int ErrorCode(int error) {
  return error == EACCES || error == EPERM ? kIoAccessDenied : kIoFileNotFound;
}

// Whether a read would return at once. A file on a disk always reads; a
// "regular" file of the kernel's (its log) may wait for what is not there yet.
bool ReadsWithoutWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// Opens a regular file for reading. Anything else is refused before it is
// opened (a device may act on an open); the non-blocking open keeps a FIFO
// swapped in meanwhile from hanging, and fstat refuses it. The descriptor
// stays non-blocking: a file that would make a read wait is refused now, and
// ends where a read later would wait.
int OpenRegular(const std::string& path, int& fd) {
  struct stat st;
  // A name with a NUL in it names no file (the system would read it cut short).
  if (path.empty() || path.find('\0') != std::string::npos) return kIoFileNotFound;
  if (::stat(path.c_str(), &st) != 0) return ErrorCode(errno);
  if (!S_ISREG(st.st_mode)) return kIoFileNotFound;
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrorCode(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadsWithoutWaiting(fd)) {
    ::close(fd);
    fd = -1;
    return kIoFileNotFound;
  }
  return 0;
}

// Reads the next piece of the file into the emptied buffer; false at the
// physical end (or on a read error, a read that would wait included, which
// ends the file as well). A long read shows the screen's changes as busy
// work does.
bool Refill(TextFile& f) {
  BusyTick();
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
    bytesRead += static_cast<std::uint64_t>(n);
    b.end = static_cast<std::size_t>(n);
    b.nextRead = std::min(kBufferBytes, 2 * b.nextRead);
    return true;
  }
}

bool IsLineStop(std::uint8_t c) {
  return c == '\r' || c == '\n' || c == 26;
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

// The buffer emptied, the next read to start at `position`.
void EmptyBufferAt(TextFile::Buffer& b, std::uint64_t position) {
  b.offset = position;
  b.begin = b.end = 0;
}

// The line's bytes from p to its stop (a line end, or the end when none is
// in [p, end)), checked as UTF-8 with `scan`: where it stopped.
const std::uint8_t* PassLineBytes(const std::uint8_t* p, const std::uint8_t* end, Utf8Scan* scan) {
  for (;;) {
    if (scan != nullptr) p = scan->FeedHigh(p, end);
    const std::uint8_t* stop = FindLineStopSoon(p, end, scan != nullptr && scan->valid);
    if (stop == end || *stop < 0x80) return stop;
    p = stop;  // a high byte, fed on the next round
  }
}

struct Skim {
  const std::uint8_t* from;
  const std::uint8_t* end;
  Utf8Scan* scan;
  const std::uint8_t* stop;
};

void SkimMapped(void* context) {
  Skim& s = *static_cast<Skim*>(context);
  s.stop = PassLineBytes(s.from, s.end, s.scan);
}

// The rest of a line too long for the buffer is passed through a mapping of
// the file, a window at a time, instead of being copied in: the buffer is
// left empty where the line stops (or where the file ended as mapped, or
// where a mapping could not be made or read, for the reads to go on from).
void SkimRestOfLine(TextFile& f, Utf8Scan* scan) {
  constexpr std::size_t kWindow = 8 << 20;
  TextFile::Buffer& b = *f.buffer;
  std::uint64_t at = b.offset + b.end;
  struct stat st;
  if (!PrepareGuardedScans() || ::fstat(f.fd, &st) != 0 ||
      static_cast<std::uint64_t>(st.st_size) <= at)
    return;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  while (at < size) {
    FileMapping m;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size - at));
    if (!MapFileRange(f.fd, at, length, m)) break;
    Skim skim{m.data, m.data + length, scan, nullptr};
    const bool read = ScanGuarded(m, &SkimMapped, &skim);
    UnmapFileRange(m);
    if (!read) break;
    const auto passed = static_cast<std::uint64_t>(skim.stop - skim.from);
    CountBytesRead(passed);
    BusyTick();
    at += passed;
    if (passed < length) break;
  }
  EmptyBufferAt(b, at);
}

// Reads past the end of the next line, keeping its first `keep` bytes in
// `kept`. With `scan`, the whole line, kept or not, is checked as UTF-8.
// Past a whole buffer of it with nothing more to keep, the rest is skimmed.
void ScanLine(TextFile& f, std::size_t keep, std::string& kept, Utf8Scan* scan) {
  TextFile::Buffer& b = *f.buffer;
  kept.clear();
  std::uint64_t passed = 0;
  for (;;) {
    if (b.begin == b.end) {
      if (passed >= kSkimAfter && kept.size() >= keep && f.skimsLongLines) SkimRestOfLine(f, scan);
      if (b.begin == b.end && !Refill(f)) break;
    }
    const std::uint8_t* start = b.data.get() + b.begin;
    const std::uint8_t* end = b.data.get() + b.end;
    const std::uint8_t* stop = PassLineBytes(start, end, scan);
    Keep(kept, keep, start, stop);
    passed += static_cast<std::uint64_t>(stop - start);
    b.begin = static_cast<std::size_t>(stop - b.data.get());
    if (stop == end) continue;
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
  RestoreIoResult(kIoFileNotOpen);
  return false;
}

// The plain line at the read position of the buffer, taken without reading
// the file: false when the line is not plain or its end (a CR LF included)
// does not lie whole in the buffer, since a read would overwrite what the
// view shows.
bool TakeBuffered(TextFile::Buffer& b, std::string_view& line) {
  const std::uint8_t* start = b.data.get() + b.begin;
  const std::uint8_t* end = b.data.get() + b.end;
  const std::uint8_t* stop = FindSpecialByteSoon(start, end);
  if (stop == end || !IsLineStop(*stop) || (*stop == '\r' && stop + 1 == end)) return false;
  line = std::string_view(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(stop - start));
  const std::uint8_t* next = stop;
  if (*stop != 26) ++next;  // Ctrl-Z stays, so the file stays at its end
  if (*stop == '\r' && *next == '\n') ++next;
  b.begin = static_cast<std::size_t>(next - b.data.get());
  return true;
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
  const int result = OpenRegular(ResolveDosName(f.name), fd);
  RestoreIoResult(result);
  if (result == 0) StartReading(f, fd, std::move(buffer));
}

// Reads go by pread at each file's own position, so the descriptors may
// share their file offset.
void OpenCopy(const TextFile& f, TextFile& copy) {
  std::unique_ptr<TextFile::Buffer> buffer = std::move(copy.buffer);
  CloseQuietly(copy);
  copy.name = f.name;
  if (!IsOpen(f)) {
    RestoreIoResult(kIoFileNotOpen);
    return;
  }
  const int fd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
  RestoreIoResult(fd < 0 ? kIoTooManyFiles : 0);
  if (fd >= 0) StartReading(copy, fd, std::move(buffer));
}

bool IsOpen(const TextFile& f) {
  return f.fd >= 0 && f.buffer != nullptr;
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
  std::size_t n = TakePlainLinesInBlocks(b.data.get(), b.begin, b.end, lines, count, atEnd);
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

void ReadScreenLine(TextFile& f, std::size_t maxColumns, std::size_t textColumns,
                    std::string& shown, std::string& text) {
  shown.clear();
  text.clear();
  if (!ReadyToRead(f)) return;
  std::string_view plain;
  if (TakePlainLine(f, plain)) {
    shown.assign(plain.substr(0, maxColumns));
    return;
  }
  Utf8Scan scan;
  std::string& kept = f.buffer->kept;
  // Room for each column's character with its marks.
  ScanLine(f, std::max(maxColumns, textColumns) * 12, kept, &scan);
  if (!scan.Decodes()) {
    DecodeLine(kept, false, maxColumns, shown);
    return;
  }
  thread_local std::vector<ScreenChar> chars;
  const std::size_t taken = DecodeLineChars(kept, textColumns, ShowsCharacter, chars);
  text.assign(kept, 0, taken);
  // Most lines end within the text's columns: decoded once.
  if (taken < kept.size() || textColumns > maxColumns) {
    DecodeLineChars(kept, maxColumns, ShowsCharacter, chars);
  }
  CodePageBytes(chars, shown);
}

void ReadLineBytes(TextFile& f, std::size_t max, std::string& out) {
  out.clear();
  if (ReadyToRead(f)) ScanLine(f, max, out, nullptr);
}

void SkipLine(TextFile& f) {
  if (ReadyToRead(f)) ScanLine(f, 0, f.buffer->kept, nullptr);
}

// As many SkipLine calls, without keeping anything of the lines: the line
// ends are counted a buffer at a time. At a Ctrl-Z or the physical end the
// rest of the skips would change nothing.
std::uint64_t SkipLines(TextFile& f, std::uint64_t count) {
  if (!ReadyToRead(f)) return 0;
  TextFile::Buffer& b = *f.buffer;
  std::uint64_t left = count;
  bool afterCr = false;  // the read position is a line start
  while (left > 0) {
    if (b.begin == b.end && !Refill(f)) break;
    const LineEndCount r = CountLineEnds(b.data.get() + b.begin, b.end - b.begin, left, afterCr);
    left -= r.ends;
    if (r.full) {
      b.begin += r.at;
      PassLineEnd(f);
      break;
    }
    if (r.ctrlZ) {
      b.begin += r.at;
      break;
    }
    afterCr = r.endsWithCr;
    // A whole buffer in one line: the rest of it is skimmed.
    const bool inOneLine = r.ends == 0 && !afterCr && b.end - b.begin == kBufferBytes;
    b.begin = b.end;
    if (inOneLine && f.skimsLongLines) SkimRestOfLine(f, nullptr);
  }
  return count - left;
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
  RestoreIoResult(IsOpen(f) ? 0 : kIoFileNotOpen);
  CloseQuietly(f);
}

std::uint64_t BytesReadOnThisThread() {
  return bytesRead;
}

void CountBytesRead(std::uint64_t bytes) {
  bytesRead += bytes;
}

namespace {

FileStamp StampOfStat(const struct stat& st) {
  constexpr std::int64_t kNano = 1000000000;
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec;
  stamp.changed = st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

bool StampOf(const TextFile& f, FileStamp& stamp) {
  struct stat st;
  if (!IsOpen(f) || ::fstat(f.fd, &st) != 0) return false;
  stamp = StampOfStat(st);
  return true;
}

bool StampOfName(std::string_view name, FileStamp& stamp) {
  struct stat st;
  const std::string path = ResolveDosName(name);
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = StampOfStat(st);
  return true;
}

}  // namespace platform
