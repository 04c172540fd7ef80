// A text file's lines read through a buffer: the reader under every look at
// a chapter from its top (the window, the search, printing, the line count's
// start). Lines end as line_stop.h says; tabs expand to the next multiple of
// 8 columns. A line that is valid UTF-8 with at least one byte of 0x80 or
// more is decoded into code page 437 characters; any other line is taken as
// code page 437 bytes. The file is read with pread at the reader's own
// position, so a file that shrinks or grows under it only changes what is
// read.
//
// A reader that is not open reads nothing: an empty line, no plain line, at
// its end; a read of it calls its `closed` hook. The DOS face
// (platform/text_file.h) adds names and I/O results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/line_text.h"

namespace platform {

// What a reader asks of whoever owns it; nothing where a hook is null. The
// DOS face's TextFile sets all three.
struct ReaderHooks {
  // Called at each read of the file and now and then in a long line, so
  // that long work can show its progress (the console's BusyTick).
  void (*busyTick)() = nullptr;
  // Called by a read that finds the reader not open (for an I/O result).
  void (*closed)() = nullptr;
  // Whether the terminal shows a character that code page 437 lacks, for
  // ReadScreenLine; none is when null.
  CharacterShown shows = nullptr;
};

struct LineReader {
  LineReader();
  ~LineReader();  // as CloseReader
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  int fd = -1;
  // The rest of a line longer than the buffer is passed in a mapping of the
  // file instead of being read into the buffer (tests compare both ways).
  bool skimsLongLines = true;
  ReaderHooks hooks;
  struct Buffer;
  std::unique_ptr<Buffer> buffer;
};

// Opens a regular file for reading at its start, closing the reader first
// and keeping its buffer. Anything else is refused before it is opened (a
// device may act on an open), as is a file that would make a read wait.
// Returns 0, or the error: ENOENT for a name that is empty, holds a NUL or
// names no regular file, else the system's.
int OpenReader(LineReader& r, const std::string& path);
// Opens `copy` at its start on the very file that `r` has open, deleted or
// renamed since, with a read position and buffer of its own: reading either
// never moves the other. Returns 0, EBADF when `r` is not open, or the
// system's error.
int OpenReaderCopy(const LineReader& r, LineReader& copy);
inline bool IsOpen(const LineReader& r) {
  return r.fd >= 0 && r.buffer != nullptr;
}
// Closes the file and gives its buffer back.
void CloseReader(LineReader& r);

// Reads the next line, at most `max` characters, into `out`; the rest of the
// line is skipped. At the end of the file it yields an empty line. Whether a
// line is UTF-8 is decided on all its bytes, the skipped tail included, so a
// line reads the same whatever the maximum.
void ReadLine(LineReader& r, std::size_t max, std::string& out);
// Reads the next line as the screen shows it: its first `maxColumns` columns
// in `shown`, one code page 437 byte a column (a stand-in where a character
// is shown as text, as the hook `shows` allows); and for a UTF-8 line that
// holds more than ASCII, in `text`, the line's own bytes behind its first
// `textColumns` columns, empty otherwise. The screen's characters are made
// again from `text` by DecodeLineChars.
void ReadScreenLine(LineReader& r, std::size_t maxColumns, std::size_t textColumns,
                    std::string& shown, std::string& text);
// The next line when it reads as its own bytes and lies whole in the buffer
// (no tab, control code or byte of 0x80 or more): a view of it, valid until
// the file is next read or closed, with the file moved past the line. False,
// with nothing read, for any other line; ReadLine then reads it.
bool TakePlainLine(LineReader& r, std::string_view& line);
// A run of at most `count` such lines, as long as they lie whole in the
// buffer: views of them in `lines`, valid until the file is next read or
// closed. Returns how many were taken; the run stops early after a line that
// leaves the file at its end (a Ctrl-Z), and is empty when the next line is
// not plain.
std::size_t TakePlainLines(LineReader& r, std::string_view* lines, std::size_t count);
// A run of whole plain lines taken from the buffer: their bytes, with the
// line ends between and after them, and how many lines.
struct PlainRun {
  std::string_view bytes;
  std::uint64_t lines = 0;
};
// At most `count` plain lines from the read position, as far as the buffer
// holds them whole (the file is read first when nothing is buffered); the
// read position moves past them. The bytes stay valid until the file is next
// read. No lines when the next one is not plain or not whole in the buffer.
PlainRun TakePlainRun(LineReader& r, std::uint64_t count);
// Reads the next line as its original bytes (no decoding, no tab expansion),
// at most `max` bytes; the rest of the line is skipped.
void ReadLineBytes(LineReader& r, std::size_t max, std::string& out);
// Skips the next line without keeping any of it.
void SkipLine(LineReader& r);
// Skips the next `count` lines, as that many SkipLine calls do. Returns how
// many line ends it passed: `count`, unless the file ended first.
std::uint64_t SkipLines(LineReader& r, std::uint64_t count);
// True at the physical end or when the next character ends the text.
bool AtEof(LineReader& r);
// The byte offset of the next line to be read, and a move back to one.
std::uint64_t FilePosition(const LineReader& r);
void SeekFile(LineReader& r, std::uint64_t position);
// Back to a position the reads since the last seek have passed: from what is
// still buffered when it holds the position, else as SeekFile.
void StepBackTo(LineReader& r, std::uint64_t position);

// What tells one state of an open file from another: which file it is, its
// size and the times of its last change; equal stamps are taken as the same
// contents.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};
// False, with nothing stamped, when the file is not open.
bool StampOf(const LineReader& r, FileStamp& stamp);
// The stamp of the regular file at `path` now; false when there is none.
bool StampOfPath(const std::string& path, FileStamp& stamp);

// The bytes this thread has read from text files and scanned in them, for a
// test host that models the time reading takes.
std::uint64_t BytesReadOnThisThread();
// Counts `bytes` read or scanned by this thread.
void CountBytesRead(std::uint64_t bytes);

}  // namespace platform
