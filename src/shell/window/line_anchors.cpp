// The table of remembered window starts: a fixed size for a chapter of any
// length, thinned to every other start when full, and beside it the starts a
// back shift passed lately.
#include "shell/window/line_anchors.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "shell/window/line_window.h"

namespace shell {
namespace {

// The window only ever starts at chapter lines 300k + 1. Their file positions
// are remembered as they are first read, for every stride-th k; when the table
// is full every other entry goes and the stride doubles, so the table has a
// fixed size for a chapter of any length.
constexpr int kMaxAnchors = 16384;
struct LineAnchorTable {
  std::array<std::uint64_t, kMaxAnchors> positions;  // entry i: start k = i * stride
  std::array<std::uint32_t, kMaxAnchors> skips;      // lines from there to the start
  int limit = kMaxAnchors;
  int count = 0;
  std::int64_t stride = 1;
  std::int64_t nextStart = 0;  // the first k whose line has not been read yet
};
LineAnchorTable LineAnchors;

// The last starts read for the first time, and those that a back shift
// passes while it reads on from a remembered one: the back shifts after them
// want the starts just before, so with a thinned table only the first of a
// run of back shifts reads far.
constexpr int kRecentStarts = 64;
struct RecentStartTable {
  std::array<std::int64_t, kRecentStarts> starts;  // start k in entry k % 64; -1 for none
  std::array<std::uint64_t, kRecentStarts> positions;
};
RecentStartTable RecentStarts;

void ThinLineAnchors() {
  LineAnchorTable& t = LineAnchors;
  for (int i = 0; 2 * i < t.count; ++i) {
    t.positions[i] = t.positions[2 * i];
    t.skips[i] = t.skips[2 * i];
  }
  t.count = (t.count + 1) / 2;
  t.stride *= 2;
}

// Start k, the next not known, is `skip` lines on from `position`.
void AddStart(std::uint64_t position, std::uint64_t skip) {
  LineAnchorTable& t = LineAnchors;
  const std::int64_t k = t.nextStart++;
  if (skip == 0) NoteRecentStart(k, position);
  if (k % t.stride != 0) return;
  if (t.count >= t.limit) ThinLineAnchors();
  if (k % t.stride != 0) return;
  t.positions[t.count] = position;
  t.skips[t.count++] = static_cast<std::uint32_t>(skip);
}

}  // namespace

void NoteRecentStart(std::int64_t k, std::uint64_t position) {
  RecentStarts.starts[k % kRecentStarts] = k;
  RecentStarts.positions[k % kRecentStarts] = position;
}

void ForgetLineAnchors() {
  LineAnchors.count = 0;
  LineAnchors.stride = 1;
  LineAnchors.nextStart = 0;
  RecentStarts.starts.fill(-1);
}

// Called for chapter line `chapterLine`, which starts at file offset
// `position`. Lines met again after a back shift are already known and change
// nothing.
void RememberLineStart(std::int64_t chapterLine, std::uint64_t position) {
  if (chapterLine != LineAnchors.nextStart * kShiftLines + 1) return;  // no division on every line
  AddStart(position, 0);
}

// Each start not known yet is reached from the last place before it whose
// line the count knows: the count's own start, or a marked line end.
void RememberCountedStarts(std::int64_t fromLine, std::uint64_t from,
                           const std::vector<platform::LineMark>& marks, std::int64_t lastLine) {
  LineAnchorTable& t = LineAnchors;
  std::uint64_t at = from;
  std::int64_t linesBefore = fromLine;  // the lines before the one read from `at`
  std::size_t next = 0;
  for (;;) {
    // Starts the table would not keep are passed over at once.
    if (t.nextStart % t.stride != 0) t.nextStart += t.stride - t.nextStart % t.stride;
    const std::int64_t wanted = t.nextStart * kShiftLines;  // lines before the start
    if (wanted + 1 > lastLine || wanted < fromLine) return;
    for (; next < marks.size(); ++next) {
      const auto ended = fromLine + static_cast<std::int64_t>(marks[next].line);
      if (ended > wanted) break;
      at = marks[next].position;  // the line end of line `ended`, read as a line
      linesBefore = ended - 1;
    }
    AddStart(at, static_cast<std::uint64_t>(wanted - linesBefore));
  }
}

// The nearest start at or before start k that is known, and where to read
// from to reach it: start k itself when a back shift passed it lately, else
// the table's entry. Start 0 is the file's own start.
std::int64_t KnownStartBefore(std::int64_t k, std::uint64_t& position, std::uint64_t& skip) {
  const RecentStartTable& r = RecentStarts;
  skip = 0;
  if (r.starts[k % kRecentStarts] == k) {
    position = r.positions[k % kRecentStarts];
    return k;
  }
  const LineAnchorTable& t = LineAnchors;
  const std::int64_t entry = t.count > 0 ? std::min<std::int64_t>(k / t.stride, t.count - 1) : 0;
  position = entry > 0 ? t.positions[entry] : 0;
  skip = entry > 0 ? t.skips[entry] : 0;
  return entry * t.stride;
}

int RememberedLineStarts() {
  return LineAnchors.count;
}

void SetLineAnchorLimit(int entries) {
  LineAnchors.limit = std::clamp(entries, 1, kMaxAnchors);
  ForgetLineAnchors();
}

void ResetLineAnchors() {
  SetLineAnchorLimit(kMaxAnchors);
}

}  // namespace shell
