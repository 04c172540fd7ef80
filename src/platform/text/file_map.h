// Reading a file in place through a mapping of it, for scans that pass over
// much of a file without copying it. A file cut short while mapped makes the
// system raise SIGBUS on a read past its new end; a read inside a guarded
// scan then ends that scan (false) instead of the program. Any other SIGBUS
// goes where it went before the guard was set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct FileMapping {
  const std::uint8_t* data = nullptr;  // the bytes of [offset, offset + length)
  std::uint64_t offset = 0;
  std::size_t length = 0;
  void* base = nullptr;  // the mapping itself, from the page that holds `offset`
  std::size_t mapped = 0;
};

// Sets the guard up for every thread; called on the program's own thread
// before guarded scans start. False where it cannot be set, and then no
// file is mapped.
bool PrepareGuardedScans();
// Maps [offset, offset + length) of the open descriptor for reading, to be
// read in order. False, nothing mapped, where the file cannot be mapped or
// the guard is not set.
bool MapFileRange(int fd, std::uint64_t offset, std::size_t length, FileMapping& m);
void UnmapFileRange(FileMapping& m);
// The memory of the mapped pages that lie wholly in file bytes [from, to) is
// given back: a scan that has passed them keeps no more of the file than it
// is reading. They are read from the file again if touched. Returns where
// the pages given back end, the `from` for the next call.
std::uint64_t ReleaseMappedPages(const FileMapping& m, std::uint64_t from, std::uint64_t to);
// Runs scan(context) on this thread, reading the mapping; false when a read
// met a part of the file that is gone. The scan must hold nothing that needs
// undoing (no memory taken, no lock), since it is left where the read failed.
bool ScanGuarded(const FileMapping& m, void (*scan)(void*), void* context);

}  // namespace platform
