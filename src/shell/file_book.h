// A book made on the spot from text files named on the command line, or
// found in a directory without a bbok.cfg.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Fills the book record from BookFiles (1 to kMostChapters names): the first
// file's name (or BookFilesDirectory) and the number of chapters as titles,
// one entry per file in the order given, each opened as a chapter, then
// "QUIT".
void MakeFileBook();

// A file name as the screen shows it: UTF-8 taken as such, other bytes as
// code page 437, at most 76 characters.
std::string ShownFileName(std::string_view name);

}  // namespace shell
