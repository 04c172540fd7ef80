// Reading the book's configuration file, "bbok.cfg".
#pragma once

namespace shell {

void OpenConfigFile();
void LoadBookConfig();
// Pads the three titles with blanks to one width, that of the longest and at
// least 4, so the title box shows them as one centred block.
void PadTitles();

}  // namespace shell
