// Reading the book's configuration file, "bbok.cfg".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

void OpenConfigFile();
void LoadBookConfig();
// Pads the three titles with blanks to one width, that of the longest and at
// least 4, so the title box shows them as one centred block.
void PadTitles();

// The whole name of a file-name line longer than kFileNameLength: the line
// with its trailing blanks removed. Empty for a line that fits, or whose
// whole name is its cut.
std::string WholeFileName(std::string_view line);
// Whether a file name names anything in the book's directory (the current
// one), found as a chapter is found: case-blind, a backslash as '/'.
bool NamesAFile(std::string_view name);
// The file an entry opens: its cut name, unless that names nothing and its
// whole name (when there is one) names a file.
std::string ChosenFileName(std::string_view cut, std::string_view whole);

}  // namespace shell
