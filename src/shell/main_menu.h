// The program's entry, its main loop, the main menu and the opening or
// running of entries.
#pragma once

namespace shell {

// The program entry after the platform is up: kit start-up, configuration,
// the main loop, shutdown. Does not return.
[[noreturn]] void ProgramEntry();
void MainMenuRound();
void OpenEntry();
void ShowReadError();

}  // namespace shell
