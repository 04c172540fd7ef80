// Making a book: a bbok.cfg written for the text files of a directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/book_directory.h"

namespace shell {

struct MadeBook {
  int status = 0;   // 0 written, 1 not
  std::string out;  // what was written
  std::string err;  // why not, and the files left out
};

// The entry that a file's first block gives it: its first line that is not
// blank, controls as blanks and blanks at either end left out, cut to
// `width` characters as the menu counts them (a UTF-8 line by its
// characters); the file's name, cut the same way, when no line has text.
std::string EntryOfFile(const FoundTextFile& file, std::size_t width);

// The whole bbok.cfg for these files, lines ended by CR LF: the title of
// the directory's name, the number of chapters, the options, an entry for
// each file and empty slots up to line 50, then the file names.
std::string BookConfigText(std::string_view directoryName, const std::vector<FoundTextFile>& files);

// Writes bbok.cfg in the current directory for its text files (the first
// 45 by name): to a temporary file beside it, then renamed to bbok.cfg
// only where no bbok.cfg (in any case) is there. `shownDirectory` is the
// directory as the messages name it ("" or ending in '/').
MadeBook MakeBook(const std::string& shownDirectory);

}  // namespace shell
