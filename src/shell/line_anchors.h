// The file positions of the window's possible starts, chapter lines 300k + 1,
// remembered as they are first read so that a back shift can seek instead of
// rereading the chapter.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kShiftLines = 300;

// Everything remembered is dropped: the chapter is read afresh.
void ForgetLineAnchors();
// Called for chapter line `chapterLine`, which starts at file offset
// `position`. Lines already known change nothing.
void RememberLineStart(std::int64_t chapterLine, std::uint64_t position);
// A start lately passed by a back shift, kept apart from the table.
void NoteRecentStart(std::int64_t k, std::uint64_t position);
// The nearest start at or before start k that is known, and its position.
std::int64_t KnownStartBefore(std::int64_t k, std::uint64_t& position);

}  // namespace shell
