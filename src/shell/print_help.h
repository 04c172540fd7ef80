// Printing the chapter and the help page.
#pragma once

namespace shell {

void PrintChapter();
void ShowHelp();
void DrawHelpFrame();

}  // namespace shell
