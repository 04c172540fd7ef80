// Drawing the 80 x 25 screen on the terminal: colours set up once, every cell
// as its code page 437 glyph, the cursor where the console has it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/screen_style.h"
#include "platform/console.h"

namespace host {

// The last screen the program showed, kept so that it can be drawn again at
// once after a resize or a program run.
struct ShownScreen {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  int cursorColumn = -1;  // 0-based; off the screen means hidden
  int cursorRow = -1;
};

// A string of the terminal's description; empty where it has none.
std::string TerminalCapability(const char* name);

// Starts colours on the terminal and returns what it can show.
ColorDepth StartTerminalColors();

// Whether the program writes the screen itself on this terminal, as decided
// by StartTerminalColors; elsewhere ncurses draws it.
bool ScreenWriterDraws();
// The same foreseen from the terminal's description, before the colours
// are started.
bool WriterSuitsTerminal();

// Where no ncurses screen is made, because the writer draws on a terminal it
// suits: the writer started for 16 colours (false when it cannot be), and
// the terminal's size as the program learns it.
bool StartDirectScreen(int height, int width);
void SetTerminalSize(int height, int width);

// Draws the screen at the terminal's top-left. A terminal smaller than
// 80 x 25 shows what fits and, on its last row, a notice saying so.
void PaintScreen(const ShownScreen& screen, ColorDepth depth);
// The same after the terminal's contents were lost or its size changed.
void RepaintScreen(const ShownScreen& screen, ColorDepth depth);
// Writes bytes to the terminal straight away, past the library, after any
// that were waiting for the next update.
void WriteToTerminal(std::string_view bytes);
// Bytes that can go with the next update where the program writes the screen
// itself, in the same write; elsewhere they are written at once.
void WriteWithNextUpdate(std::string_view bytes);
// Before ncurses gives the terminal up: its normal attributes and scroll
// region back. The next paint draws everything.
void ReleaseScreen();
// The same as bytes to write from a signal handler; empty where ncurses
// draws the screen itself.
std::string ScreenReleaseBytes();

}  // namespace host
