// The files that folio keeps for the reader between runs, in the state
// directory ($XDG_STATE_HOME/folio, by default ~/.local/state/folio): where
// the directory is, making it, an advisory lock, reading a file in pieces
// and replacing a file whole. What the files hold is the book shell's
// business; this only moves bytes.
//
// A file is replaced by writing a temporary file beside it and renaming it
// over the old one, so a reader sees the old file or the new one, never a
// part. The name of the temporary file is fixed ("NAME.tmp"), so it must
// only be written under the lock, which makes one left by a process that was
// killed while writing safe to remove. The lock is a separate file
// ("NAME.lock"), since the rename gives the file a new inode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// $XDG_STATE_HOME/folio when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/folio when HOME is one; empty when neither is.
std::string StateDirectoryPath();

// Makes `dir` and the parents it lacks, each with mode 0700. True when it is
// then a directory this process can enter and write in.
bool MakeStateDirectory(const std::string& dir);

// The time of day in nanoseconds since 1970, for telling which of two
// processes changed a record last.
std::int64_t WallClockNanoseconds();

enum class StateRead {
  Read,     // the file was read (up to the limit given)
  Missing,  // there is no such file
  Refused,  // it cannot be read, or it is not a regular file
};

// Reads the regular file `path` from its start, passing its bytes in pieces
// to take(context, piece), and stops after `limit` bytes. A FIFO, a device,
// a directory or a symbolic link is refused without being read (a FIFO is
// never waited on).
StateRead ReadStateFile(const std::string& path, std::uint64_t limit,
                        void (*take)(void* context, std::string_view piece), void* context);

// Takes the advisory lock on `path`.lock, making that file when missing.
// Waits at most about a second for a process that holds it. The descriptor
// to give to UnlockStateFile, or -1 when the lock cannot be had.
int LockStateFile(const std::string& path);
void UnlockStateFile(int lock);

// Under the lock: writes `bytes` to `path`.tmp (made anew, mode 0600),
// flushes it to the disk and renames it over `path`. On any failure (a full
// disk, a write error) the temporary file is removed, `path` is as it was,
// and the result is false.
bool ReplaceStateFile(const std::string& path, std::string_view bytes);

}  // namespace platform
