// Text files as the disk operating system gave them: a file named first and
// opened by a DOS name, each failure kept for IoResult. A TextFile is the
// text engine's LineReader with its name; everything the engine does with a
// reader (line_reader.h: plain lines and runs, positions, stamps;
// text_tail.h: the last lines; line_count.h: the count) takes a TextFile as
// it is. The reads below are the engine's, and on a file that is not open
// they also leave kIoFileNotOpen for IoResult.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_string.h"
#include "platform/io_result.h"
#include "platform/text/line_reader.h"
#include "platform/text/text_tail.h"

namespace platform {

// Its reads call the console's BusyTick.
struct TextFile : LineReader {
  TextFile();
  std::string name;
};

// Names the file; nothing is opened.
void AssignFile(TextFile& f, std::string_view name);
// Opens for reading at the start (closing first when open). Only regular
// files open; the outcome is in IoResult. DOS names work: '\' is '/', and a
// name that does not exist as written is matched case-blind.
void ResetFile(TextFile& f);
// Opens `copy` at its start on the very file that `f` has open, with a
// read position and buffer of its own (see OpenReaderCopy). The outcome is
// in IoResult.
void OpenCopy(const TextFile& f, TextFile& copy);
void CloseFile(TextFile& f);
// The stamp of the regular file that a DOS-style name names now (see
// ResolveDosName); false when it names none.
bool StampOfName(std::string_view name, FileStamp& stamp);

// The reads of line_reader.h, each also noting a file that is not open.
// ReadScreenLine shows a character as the terminal can (ShowsCharacter).
void ReadScreenLine(TextFile& f, std::size_t maxColumns, std::size_t textColumns,
                    std::string& shown, std::string& text);
template <std::size_t N>
void ReadLine(TextFile& f, FixedString<N>& out);
// kIoFileNotOpen for IoResult.
void NoteNotOpen();

inline LineReader& ReaderOf(TextFile& f) {
  return f;
}
inline void ReadLine(TextFile& f, std::size_t max, std::string& out) {
  if (!IsOpen(f)) NoteNotOpen();
  ReadLine(ReaderOf(f), max, out);
}
inline void ReadLineBytes(TextFile& f, std::size_t max, std::string& out) {
  if (!IsOpen(f)) NoteNotOpen();
  ReadLineBytes(ReaderOf(f), max, out);
}
inline void SkipLine(TextFile& f) {
  if (!IsOpen(f)) NoteNotOpen();
  SkipLine(ReaderOf(f));
}
inline std::uint64_t SkipLines(TextFile& f, std::uint64_t count) {
  if (!IsOpen(f)) NoteNotOpen();
  return SkipLines(ReaderOf(f), count);
}
inline bool AtEof(TextFile& f) {
  if (!IsOpen(f)) NoteNotOpen();
  return AtEof(ReaderOf(f));
}
inline void SeekFile(TextFile& f, std::uint64_t position) {
  if (!IsOpen(f)) NoteNotOpen();
  SeekFile(ReaderOf(f), position);
}
inline void StepBackTo(TextFile& f, std::uint64_t position) {
  if (!IsOpen(f)) NoteNotOpen();
  StepBackTo(ReaderOf(f), position);
}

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
