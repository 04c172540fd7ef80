// Reading the book's configuration file, "bbok.cfg".
#pragma once

namespace shell {

void OpenConfigFile();
void LoadBookConfig();

}  // namespace shell
