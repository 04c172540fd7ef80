// The text files of a directory that a book is made of: for a directory
// named on the command line without a bbok.cfg, and for --make-book. Only
// the first block of a file is read, and only a regular file is opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// How much of a file is read to tell text from anything else.
constexpr std::size_t kFirstBlockBytes = 4096;

// Whether a file's first block is text: no NUL byte, and no control byte
// but those that text holds (backspace, tab, line feed, vertical tab, form
// feed, carriage return, Ctrl-Z and Esc). UTF-8 and code page 437 alike.
bool IsTextBlock(std::string_view block);

// What a directory entry that is not a regular file is, as a message says
// it ("a FIFO, not a regular file"); `mode` is st_mode.
std::string NotRegularWhy(unsigned mode);

struct FoundTextFile {
  std::string name;
  std::string firstBlock;  // its first kFirstBlockBytes bytes, or all of it
};

struct LeftOutFile {
  std::string name;
  std::string why;       // "a FIFO, not a regular file", "cannot be read: ..."
  bool notText = false;  // a readable regular file that holds no text
};

struct TextFileList {
  std::vector<FoundTextFile> files;  // in byte order of their names
  bool more = false;                 // a further text file follows the last one
  std::vector<LeftOutFile> leftOut;  // files looked at and left out, in name order
  std::string error;                 // why the directory could not be read
};

// What the files are for: chapters opened by their names, or names written
// in a bbok.cfg (which leaves out names that a file-name line cannot hold
// or that would run as programs).
enum class ListFor { Reading, Config };

// The text files of the current directory in byte order of their names, up
// to `most`. Hidden files, backups (a name ending in '~'), bbok.cfg in any
// case and directories are passed over without a word; every other file
// looked at that is left out is named in `leftOut` with the reason. Files
// after the one that makes `more` true are not looked at.
TextFileList FindTextFiles(std::size_t most, ListFor purpose);

// The current directory's own name, the last part of its path ("/" for
// the root), as the titles of a book made of its files show it.
std::string CurrentDirectoryName();

}  // namespace shell
