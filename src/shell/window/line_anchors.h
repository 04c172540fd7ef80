// The file positions of the window's possible starts, chapter lines 300k + 1,
// remembered as they are first read so that a back shift can seek instead of
// rereading the chapter.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/line_count.h"

namespace shell {

// Everything remembered is dropped: the chapter is read afresh.
void ForgetLineAnchors();
// Called for chapter line `chapterLine`, which starts at file offset
// `position`. Lines already known change nothing.
void RememberLineStart(std::int64_t chapterLine, std::uint64_t position);
// The starts up to line `lastLine` from a count of the chapter's lines that
// began at `from`, the start of line fromLine + 1, and marked some line
// ends on the way (each ending line fromLine + its number).
void RememberCountedStarts(std::int64_t fromLine, std::uint64_t from,
                           const std::vector<platform::LineMark>& marks, std::int64_t lastLine);
// A start lately passed by a back shift, kept apart from the table.
void NoteRecentStart(std::int64_t k, std::uint64_t position);
// The nearest start at or before start k that is known: the start, and
// where to read from to reach it, `skip` lines on (a counted start is known
// only as a line end a little before it).
std::int64_t KnownStartBefore(std::int64_t k, std::uint64_t& position, std::uint64_t& skip);

// The back shift remembers the file positions of at most this many window
// starts (thinned to every other one when full). Tests lower it; the table
// is forgotten.
void SetLineAnchorLimit(int entries);
// How many window starts are remembered now.
int RememberedLineStarts();
// Nothing remembered, and the limit as at program load.
void ResetLineAnchors();

}  // namespace shell
