// The terminal's modes while the program holds it, and the bytes that set
// them from scratch and undo them: every mode a program run before may have
// left changed is put back to the program's own.
#pragma once

#include <termios.h>

#include <string>

#include "host/terminal/description.h"

namespace host {

// The program's modes made from the shell's: every byte as it comes, no
// echo, no signals from keys, returns not turned into newlines, nor newlines
// into returns on output, no flow control, nothing thrown away.
termios ProgramModes(const termios& shell);

// Whether the terminal's automatic margins are switched off while the
// program holds it: where writing the last column wraps at once.
bool MarginsOffWhileHeld(const Description& d);

// The terminal's screen mode, then origin mode off, insert mode off, the
// margins, the scroll region over all `height` rows, the character set,
// the renditions, the keypad's application mode, a hidden cursor, and on an
// ANSI terminal bracketed paste and, with `mouse`, any-motion mouse
// reports in the extended form (the other report modes off first).
std::string TakeBytes(const Description& d, bool mouse, int height);
// All of that undone, the cursor left at the start of the last of `height`
// rows, the screen mode left.
std::string GiveBackBytes(const Description& d, bool mouse, int height);

}  // namespace host
