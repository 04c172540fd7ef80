// A text file's last lines found from its end backwards, as the reader
// would read them from the top, for a page at the end without reading there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text/line_reader.h"

namespace platform {

// Where the last `count` lines of the file's text begin, found from its end
// backwards: the text ends at the physical end, or at the first Ctrl-Z in
// what is read on the way back, blocks of 64 KiB (one further in is not
// seen). False when the file holds fewer lines than that, or finding them
// would read more than `limit` bytes. Reads with pread: the read position
// stays as it was.
bool FindLastLines(const LineReader& r, std::size_t count, std::uint64_t limit,
                   std::uint64_t& start);

}  // namespace platform
