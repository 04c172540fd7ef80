// Text files as the disk operating system gave them: a file named first and
// opened by a DOS name, each failure kept for IoResult. A TextFile is the
// text engine's LineReader with its name, its hooks set for the program:
// every read of line_reader.h (and text_tail.h, line_count.h) takes it as
// it is, a read of a file that is not open leaves kIoFileNotOpen for
// IoResult, long reads show the screen's progress (BusyTick), and a line
// read for the screen shows a character as the terminal can
// (ShowsCharacter).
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

// The next line into a fixed string, read in place where it is plain.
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
