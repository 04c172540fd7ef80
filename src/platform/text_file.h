// Text files read line by line with I/O results, as the disk operating
// system gave them: opened by DOS name, every failure kept for IoResult.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fixed_string.h"
#include "platform/io_result.h"

namespace platform {

// A text file read line by line through a buffer. A line ends at CR, CR LF or
// a lone LF; Ctrl-Z (26) ends the file. Tabs expand to the next multiple of
// 8 columns. A line that is valid UTF-8 with at least one byte of 0x80 or
// more is decoded into code page 437 characters; any other line is taken as
// code page 437 bytes.
struct TextFile {
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::string name;
  int fd = -1;
  // The rest of a line longer than the buffer is passed in a mapping of the
  // file instead of being read into the buffer (tests compare both ways).
  bool skimsLongLines = true;
  struct Buffer;
  std::unique_ptr<Buffer> buffer;
};

// Names the file; nothing is opened.
void AssignFile(TextFile& f, std::string_view name);
// Opens for reading at the start (closing first when open). Only regular
// files open; the outcome is in IoResult. DOS names work: '\' is '/', and a
// name that does not exist as written is matched case-blind.
void ResetFile(TextFile& f);
bool IsOpen(const TextFile& f);
// Opens `copy` at its start on the very file that `f` has open, deleted or
// renamed since, with a read position and buffer of its own: reading either
// never moves the other. The outcome is in IoResult.
void OpenCopy(const TextFile& f, TextFile& copy);
// Reads the next line, at most `max` characters, into `out`; the rest of the
// line is skipped. At the end of the file it yields an empty line. Whether a
// line is UTF-8 is decided on all its bytes, the skipped tail included, so a
// line reads the same whatever the maximum.
void ReadLine(TextFile& f, std::size_t max, std::string& out);
template <std::size_t N>
void ReadLine(TextFile& f, FixedString<N>& out);
// Reads the next line as the screen shows it: its first `maxColumns` columns
// in `shown`, one code page 437 byte a column (a stand-in where a character
// is shown as text); and for a UTF-8 line that holds more than ASCII, in
// `text`, the line's own bytes behind its first `textColumns` columns, empty
// otherwise. The screen's characters are made again from `text` by
// DecodeLineChars.
void ReadScreenLine(TextFile& f, std::size_t maxColumns, std::size_t textColumns,
                    std::string& shown, std::string& text);
// The next line when it reads as its own bytes and lies whole in the buffer
// (no tab, control code or byte of 0x80 or more): a view of it, valid until
// the file is next read or closed, with the file moved past the line. False,
// with nothing read, for any other line; ReadLine then reads it.
bool TakePlainLine(TextFile& f, std::string_view& line);
// A run of at most `count` such lines, as long as they lie whole in the
// buffer: views of them in `lines`, valid until the file is next read or
// closed. Returns how many were taken; the run stops early after a line that
// leaves the file at its end (a Ctrl-Z), and is empty when the next line is
// not plain.
std::size_t TakePlainLines(TextFile& f, std::string_view* lines, std::size_t count);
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
PlainRun TakePlainRun(TextFile& f, std::uint64_t count);
// Reads the next line as its original bytes (no decoding, no tab expansion),
// at most `max` bytes; the rest of the line is skipped.
void ReadLineBytes(TextFile& f, std::size_t max, std::string& out);
// Skips the next line without keeping any of it.
void SkipLine(TextFile& f);
// Skips the next `count` lines, as that many SkipLine calls do. Returns how
// many line ends it passed: `count`, unless the file ended first.
std::uint64_t SkipLines(TextFile& f, std::uint64_t count);
// True at the physical end or when the next character is Ctrl-Z.
bool AtEof(TextFile& f);
// Where the last `count` lines of the file's text begin, found from its end
// backwards: the text ends at the physical end, or at the first Ctrl-Z in
// what is read on the way back, blocks of 64 KiB (one further in is not
// seen). False when the
// file holds fewer lines than that, or finding them would read more than
// `limit` bytes. Reads with pread: the read position stays as it was.
bool FindLastLines(TextFile& f, std::size_t count, std::uint64_t limit, std::uint64_t& start);
// The byte offset of the next line to be read, and a move back to one.
std::uint64_t FilePosition(const TextFile& f);
void SeekFile(TextFile& f, std::uint64_t position);
// Back to a position the reads since the last seek have passed: from what is
// still buffered when it holds the position, else as SeekFile.
void StepBackTo(TextFile& f, std::uint64_t position);
void CloseFile(TextFile& f);

// The bytes this thread has read from text files and scanned in them, for a
// test host that models the time reading takes.
std::uint64_t BytesReadOnThisThread();
// Counts `bytes` read or scanned by this thread.
void CountBytesRead(std::uint64_t bytes);

// What tells one state of an open file from another: which file it is, its
// size and the times of its last change; equal stamps are taken as the same
// contents.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};
// False, with nothing stamped, when the file is not open.
bool StampOf(const TextFile& f, FileStamp& stamp);
// The stamp of the regular file that a DOS-style name names now (see
// ResolveDosName); false when it names none.
bool StampOfName(std::string_view name, FileStamp& stamp);

template <std::size_t N>
void ReadLine(TextFile& f, FixedString<N>& out) {
  std::string_view plain;
  if (TakePlainLine(f, plain)) {
    out.assign(plain);
    return;
  }
  thread_local std::string line;
  ReadLine(f, N, line);
  out.assign(line);
}

}  // namespace platform
