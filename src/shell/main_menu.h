// The program's entry, its main loop, the main menu and the opening or
// running of entries.
#pragma once

#include <cstddef>
#include <string_view>

namespace shell {

enum class EntryKind { Text, Program, Batch };

// What an entry's file is by the last 4 characters of its name, in any
// case: ".EXE" and ".COM" run as programs, ".BAT" runs through the command
// interpreter, anything else (a name of 4 characters or fewer too) is text.
EntryKind KindOf(std::string_view fileName);
// The columns of the main menu for `entryCount` entries, "QUIT" counted.
int MenuColumns(int entryCount);
// The widest entry that shows whole in a menu of that many columns.
std::size_t WidestEntry(int columns);

// The program entry after the platform is up: kit start-up, configuration,
// the main loop, shutdown. Does not return.
[[noreturn]] void ProgramEntry();
void MainMenuRound();
void OpenEntry();
void ShowReadError();

}  // namespace shell
