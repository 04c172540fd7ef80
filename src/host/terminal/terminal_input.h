// Reading the terminal: keys decoded into keyboard bytes, mouse reports
// applied to the pointer driver, mouse tracking switched on and off.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "host/terminal/mouse.h"

namespace host {

struct TerminalInput {
  std::deque<std::uint8_t> keys;  // decoded, not yet handed to the console
  PointerDriver pointer;
  bool mouse = false;    // the terminal reports the mouse
  bool resized = false;  // the library saw a resize
};

// Keypad, no waiting for input, and, when the terminal has a mouse, our own
// reading of its reports in both forms. Returns whether there is a mouse.
bool SetUpTerminalInput();

// The same where there is no ncurses screen: the terminal's bytes are read
// and taken apart by the program, with the description's key strings.
bool SetUpDirectInput();

// Where the program reads the bytes itself: the key strings gathered, if
// they are not yet; done before a wait, once the screen is shown.
void PrepareTerminalInput();

// Reads everything the terminal has sent so far without waiting. Returns
// true when anything came (a key or a mouse report).
bool ReadTerminalInput(TerminalInput& input);

// The escape sequences that switch any-motion mouse tracking with extended
// reports on and off.
const std::string& MouseTrackingOn();
const std::string& MouseTrackingOff();

}  // namespace host
