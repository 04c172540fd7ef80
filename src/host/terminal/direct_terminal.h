// The terminal taken and given back by the program itself, without ncurses'
// screen, where the program's own writer draws everything: the modes, the
// key strings of the description, and the bytes that switch the terminal's
// screen mode and keypad.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "host/terminal/key_reader.h"

namespace host {

// The program's modes made from the shell's: every byte as it comes, no
// echo, returns not turned into newlines, nor newlines into returns on output,
// and no output thrown away by the interrupt key.
termios ProgramModes(const termios& shell);

// The description's key strings, each named as the key decoder knows it.
std::vector<KeyString> DescriptionKeys();

// The terminal's screen mode, its keypad's application mode and eight-bit
// input on, insert mode off, automatic margins on.
std::string TakeTerminalBytes();
// All of that undone, the cursor left at the start of the last of `rows`.
std::string GiveBackTerminalBytes(int rows);

}  // namespace host
