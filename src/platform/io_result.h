// The result of the last file operation, as the disk operating system kept
// it: a code that IoResult hands over once.
#pragma once

namespace platform {

// I/O error codes, as the old system numbered them.
constexpr int kIoFileNotFound = 2;
constexpr int kIoTooManyFiles = 4;
constexpr int kIoAccessDenied = 5;
constexpr int kIoFileNotOpen = 103;

// The last I/O error code, reset to 0.
int IoResult();
// Sets the code IoResult hands over next: a file operation's outcome, or a
// code taken by IoResult put back, for work on a file of one's own that
// must leave the result the program will read as it was.
void RestoreIoResult(int code);

}  // namespace platform
