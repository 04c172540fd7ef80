// Counting a text file's lines from a line start to its end (its first
// Ctrl-Z, or the physical end as it was when the count began), for the
// window that must know where a chapter ends. The count runs on the calling
// thread a step at a time and, for a large file, also on helper threads
// that each count a part of it; they only count, and are joined before the
// result is read. It reads the file in place through guarded mappings where
// it can, else with pread, and marks the positions of some line ends on the
// way, so that the lines near any of them can be found again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/line_reader.h"

namespace platform {

// A line end's byte (a CR, or an LF not after a CR) and the line it ends,
// counted from 1 at the count's start.
struct LineMark {
  std::uint64_t position;
  std::uint64_t line;
};

struct LineCountResult {
  FileStamp stamp;          // the file as it was when the count began
  std::uint64_t from = 0;   // where the count began
  std::uint64_t ends = 0;   // the line ends from `from` to the end
  std::uint64_t lines = 0;  // the lines: the ends, and one for a last line without one
  std::uint64_t end = 0;    // where the file's text ends: its first Ctrl-Z or its end
  // In order, at most kMaxLineMarks of them, spread over the file.
  std::vector<LineMark> marks;
};
constexpr std::size_t kMaxLineMarks = 8192;

enum class LineCountState { None, Running, Done, Failed };

struct LineCount {
  LineCount();
  ~LineCount();  // as EndLineCount
  LineCount(const LineCount&) = delete;
  LineCount& operator=(const LineCount&) = delete;
  struct Job;
  std::unique_ptr<Job> job;
};

// Begins a count of the open file's lines from `from`, a line start, ending
// any count the record held. On the calling thread the line ends whose
// number is `phase` more than a multiple of `every` are marked (fewer, at
// multiples of a doubled `every`, once they would be too many); on helper
// threads as many, spaced alike from each part's own start. False, with no
// count, when the file cannot be counted (not open, or smaller than `from`).
bool BeginLineCount(LineCount& c, const LineReader& f, std::uint64_t from, std::uint64_t every,
                    std::uint64_t phase);
// Counts about `bytes` more on this thread (when its part is counted,
// waits a little for the helpers instead). True while the count runs.
bool StepLineCount(LineCount& c, std::uint64_t bytes);
// Hands what is left to at most `helpers` threads, each a part of
// `minPartBytes` or more; with `keepAPart` the calling thread keeps an equal
// part, the one that comes next (for a count it completes at once), else
// it only waits for them. Once only: a count spread already stays as it is.
void SpreadLineCount(LineCount& c, int helpers, std::uint64_t minPartBytes, bool keepAPart);
// Counts to the end on this thread, calling the busyTick hook of the reader
// it began from now and then, and waits for the helpers.
void FinishLineCount(LineCount& c);
// Stops the helpers, waits for them and forgets the count.
void EndLineCount(LineCount& c);

LineCountState StateOf(const LineCount& c);
// The count's outcome: the file's stamp and the start at once, the rest
// once it is Done.
const LineCountResult& ResultOf(const LineCount& c);
// The bytes not counted yet, on this thread and on the helpers.
std::uint64_t BytesLeftToCount(const LineCount& c);
// How many helper threads were started for the count.
int HelpersOf(const LineCount& c);

// How the counts begun from now on read the file: in place through guarded
// mappings where they can (the default), or copied with pread. For
// benchmarks that set one against the other.
enum class LineCountReads { InPlace, Copied };
void SetLineCountReads(LineCountReads reads);

}  // namespace platform
