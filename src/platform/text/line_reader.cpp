// A text file's lines read through a large buffer with pread; the rest of a
// line longer than the buffer is passed in a guarded mapping of it.
#include "platform/text/line_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/text/file_map.h"
#include "platform/text/line_stop.h"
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

struct LineReader::Buffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t capacity = 0;
  std::size_t begin = 0;     // next byte to read
  std::size_t end = 0;       // bytes held
  std::uint64_t offset = 0;  // file offset of data[0]
  std::size_t nextRead = kFirstReadBytes;
  std::string kept;  // the bytes kept of the line being read
};

LineReader::LineReader() = default;

namespace {

thread_local std::uint64_t bytesRead = 0;

// The descriptor closed; the buffer kept, for a reopen.
void CloseFd(LineReader& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
}

void Tick(const LineReader& r) {
  if (r.hooks.busyTick != nullptr) r.hooks.busyTick();
}

// A read of a reader that is not open tells its owner.
bool ReadyToRead(const LineReader& r) {
  if (IsOpen(r)) return true;
  if (r.hooks.closed != nullptr) r.hooks.closed();
  return false;
}

bool ShowsNone(char32_t) {
  return false;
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
  if (path.empty() || path.find('\0') != std::string::npos) return ENOENT;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return ENOENT;
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadsWithoutWaiting(fd)) {
    ::close(fd);
    fd = -1;
    return ENOENT;
  }
  return 0;
}

// Reads the next piece of the file into the emptied buffer; false at the
// physical end (or on a read error, a read that would wait included, which
// ends the file as well). A long read shows the screen's changes as busy
// work does.
bool Refill(LineReader& f) {
  Tick(f);
  LineReader::Buffer& b = *f.buffer;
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

void Keep(std::string& kept, std::size_t keep, const std::uint8_t* from, const std::uint8_t* to) {
  const std::size_t room = keep - kept.size();
  const auto n = std::min(room, static_cast<std::size_t>(to - from));
  kept.append(reinterpret_cast<const char*>(from), n);
}

// Steps over the stop at the read position, a CR's LF in the next buffer
// included. At a Ctrl-Z the reader stays, at the text's end.
void PassLineEnd(LineReader& f) {
  LineReader::Buffer& b = *f.buffer;
  const std::uint8_t c = b.data[b.begin];
  if (line_stop::EndsText(c)) return;
  ++b.begin;
  if (c != line_stop::kCr) return;
  if ((b.begin < b.end || Refill(f)) && line_stop::IsCrLf(c, b.data[b.begin])) ++b.begin;
}

// The buffer emptied, the next read to start at `position`.
void EmptyBufferAt(LineReader::Buffer& b, std::uint64_t position) {
  b.offset = position;
  b.begin = b.end = 0;
}

// The line's bytes from p to its stop (a line end, or the end when none is
// in [p, end)), checked as UTF-8 with `scan`: where it stopped.
const std::uint8_t* PassLineBytes(const std::uint8_t* p, const std::uint8_t* end, Utf8Scan* scan) {
  for (;;) {
    if (scan != nullptr) p = scan->FeedHigh(p, end);
    const std::uint8_t* stop = FindLineStopSoon(p, end, scan != nullptr && scan->valid);
    if (stop == end || *stop < line_stop::kFirstHigh) return stop;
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
void SkimRestOfLine(LineReader& f, Utf8Scan* scan) {
  constexpr std::size_t kWindow = 8 << 20;
  LineReader::Buffer& b = *f.buffer;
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
    Tick(f);
    at += passed;
    if (passed < length) break;
  }
  EmptyBufferAt(b, at);
}

// Reads past the end of the next line, keeping its first `keep` bytes in
// `kept`. With `scan`, the whole line, kept or not, is checked as UTF-8.
// Past a whole buffer of it with nothing more to keep, the rest is skimmed.
void ScanLine(LineReader& f, std::size_t keep, std::string& kept, Utf8Scan* scan) {
  LineReader::Buffer& b = *f.buffer;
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

// The plain line at the read position of the buffer, taken without reading
// the file: false when the line is not plain or its stop is not whole in the
// buffer, since a read would overwrite what the view shows.
bool TakeBuffered(LineReader::Buffer& b, std::string_view& line) {
  const std::uint8_t* start = b.data.get() + b.begin;
  const std::uint8_t* end = b.data.get() + b.end;
  const std::uint8_t* stop = FindSpecialByteSoon(start, end);
  if (stop == end || !line_stop::IsStop(*stop) || !line_stop::WholeStop(*stop, stop + 1 == end))
    return false;
  line = std::string_view(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(stop - start));
  b.begin = static_cast<std::size_t>(stop + line_stop::StopLength(stop) - b.data.get());
  return true;
}

}  // namespace

PlainRun TakePlainRun(LineReader& f, std::uint64_t count) {
  if (!IsOpen(f) || count == 0) return {};
  LineReader::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return {};
  const RunScan r = ScanPlainRun(b.data.get(), b.end, count, RunScan{b.begin, b.begin});
  const auto* from = reinterpret_cast<const char*>(b.data.get() + b.begin);
  const PlainRun run{std::string_view(from, r.runEnd - b.begin), r.lines};
  b.begin = r.runEnd;
  return run;
}

LineReader::~LineReader() {
  CloseReader(*this);
}

namespace {

// The file read from its start through the buffer it has, or a fresh one,
// so that a reopen costs no fresh memory.
void StartReading(LineReader& f, int fd) {
  f.fd = fd;
  if (!f.buffer) f.buffer = std::make_unique<LineReader::Buffer>();
  LineReader::Buffer& b = *f.buffer;
  b.begin = b.end = 0;
  b.offset = 0;
  b.nextRead = kFirstReadBytes;
}

}  // namespace

int OpenReader(LineReader& f, const std::string& path) {
  CloseFd(f);
  int fd = -1;
  const int error = OpenRegular(path, fd);
  if (error == 0) {
    StartReading(f, fd);
  } else {
    f.buffer.reset();
  }
  return error;
}

// Reads go by pread at each file's own position, so the descriptors may
// share their file offset.
int OpenReaderCopy(const LineReader& f, LineReader& copy) {
  CloseFd(copy);
  const int fd = IsOpen(f) ? ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) {
    copy.buffer.reset();
    return IsOpen(f) ? errno : EBADF;
  }
  StartReading(copy, fd);
  return 0;
}

void CloseReader(LineReader& f) {
  CloseFd(f);
  f.buffer.reset();
}

bool TakePlainLine(LineReader& f, std::string_view& line) {
  if (!IsOpen(f)) return false;
  LineReader::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return false;
  return TakeBuffered(b, line);
}

// The file is read at most once, before the first line is held; the run
// ends after a line that leaves the file at a Ctrl-Z, its end.
std::size_t TakePlainLines(LineReader& f, std::string_view* lines, std::size_t count) {
  if (!IsOpen(f) || count == 0) return 0;
  LineReader::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return 0;
  bool atEnd = false;
  std::size_t n = TakePlainLinesInBlocks(b.data.get(), b.begin, b.end, lines, count, atEnd);
  // The last lines of the buffer, where no whole block is left, one at a time;
  // the blocks may have stopped right at a Ctrl-Z.
  atEnd = atEnd || (b.begin < b.end && line_stop::EndsText(b.data[b.begin]));
  while (!atEnd && n < count && b.begin < b.end && TakeBuffered(b, lines[n])) {
    ++n;
    atEnd = b.begin < b.end && line_stop::EndsText(b.data[b.begin]);
  }
  return n;
}

void ReadLine(LineReader& f, std::size_t max, std::string& out) {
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

void ReadScreenLine(LineReader& f, std::size_t maxColumns, std::size_t textColumns,
                    std::string& shown, std::string& text) {
  shown.clear();
  text.clear();
  if (!ReadyToRead(f)) return;
  const CharacterShown shows = f.hooks.shows != nullptr ? f.hooks.shows : &ShowsNone;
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
  const std::size_t taken = DecodeLineChars(kept, textColumns, shows, chars);
  text.assign(kept, 0, taken);
  // Most lines end within the text's columns: decoded once.
  if (taken < kept.size() || textColumns > maxColumns) {
    DecodeLineChars(kept, maxColumns, shows, chars);
  }
  CodePageBytes(chars, shown);
}

void ReadLineBytes(LineReader& f, std::size_t max, std::string& out) {
  out.clear();
  if (ReadyToRead(f)) ScanLine(f, max, out, nullptr);
}

void SkipLine(LineReader& f) {
  if (ReadyToRead(f)) ScanLine(f, 0, f.buffer->kept, nullptr);
}

// As many SkipLine calls, without keeping anything of the lines: the line
// ends are counted a buffer at a time. At a Ctrl-Z or the physical end the
// rest of the skips would change nothing.
std::uint64_t SkipLines(LineReader& f, std::uint64_t count) {
  if (!ReadyToRead(f)) return 0;
  LineReader::Buffer& b = *f.buffer;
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

bool AtEof(LineReader& f) {
  if (!ReadyToRead(f)) return true;
  LineReader::Buffer& b = *f.buffer;
  if (b.begin == b.end && !Refill(f)) return true;
  return line_stop::EndsText(b.data[b.begin]);
}

std::uint64_t FilePosition(const LineReader& f) {
  return IsOpen(f) ? f.buffer->offset + f.buffer->begin : 0;
}

void StepBackTo(LineReader& f, std::uint64_t position) {
  if (!ReadyToRead(f)) return;
  LineReader::Buffer& b = *f.buffer;
  if (position >= b.offset && position - b.offset <= b.end) {
    b.begin = static_cast<std::size_t>(position - b.offset);
    return;
  }
  SeekFile(f, position);
}

// The buffer is dropped, so what is read after a seek is the file as it is now.
void SeekFile(LineReader& f, std::uint64_t position) {
  if (!ReadyToRead(f)) return;
  LineReader::Buffer& b = *f.buffer;
  b.offset = position;
  b.begin = b.end = 0;
  b.nextRead = kFirstReadBytes;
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

bool StampOf(const LineReader& f, FileStamp& stamp) {
  struct stat st;
  if (!IsOpen(f) || ::fstat(f.fd, &st) != 0) return false;
  stamp = StampOfStat(st);
  return true;
}

bool StampOfPath(const std::string& path, FileStamp& stamp) {
  struct stat st;
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = StampOfStat(st);
  return true;
}

}  // namespace platform
