// Printing the chapter and the help page.
#include "shell/print_help.h"

namespace shell {

void PrintChapter() {}

void ShowHelp() {}

void DrawHelpFrame() {}

}  // namespace shell
