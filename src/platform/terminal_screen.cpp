// The screen buffer drawn with ncursesw: one row of cells at a time, then a
// single update, so ncurses sends only what changed.
#include "platform/terminal_screen.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

int cursorShown = -1;  // what curs_set was last given

// Each glyph must take one column in this locale; one that does not would
// shift the rest of its row, so it is shown as '?'.
const std::array<wchar_t, 256>& Glyphs() {
  static const std::array<wchar_t, 256> glyphs = [] {
    std::array<wchar_t, 256> g{};
    for (int c = 0; c < 256; ++c) {
      const auto w = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
      g[c] = ::wcwidth(w) == 1 ? w : L'?';
    }
    return g;
  }();
  return glyphs;
}

attr_t Renditions(unsigned styles) {
  attr_t a = A_NORMAL;
  if (styles & kStyleBold) a |= A_BOLD;
  if (styles & kStyleReverse) a |= A_REVERSE;
  if (styles & kStyleUnderline) a |= A_UNDERLINE;
  if (styles & kStyleBlink) a |= A_BLINK;
  return a;
}

void PaintRow(const ShownScreen& screen, int row, int columns, ColorDepth depth) {
  cchar_t cells[kScreenColumns];
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t* cell = &screen.cells[(row * kScreenColumns + c) * 2];
    const CellStyle style = StyleFor(cell[1], depth);
    const wchar_t text[2] = {style.hidden ? L' ' : Glyphs()[cell[0]], L'\0'};
    setcchar(&cells[c], text, Renditions(style.styles), static_cast<short>(style.pair), nullptr);
  }
  mvadd_wchnstr(row, 0, cells, columns);
}

void PaintNotice(int row, int columns) {
  const std::string text = " folio needs a terminal of 80 x 25; this one is " +
                           std::to_string(COLS) + " x " + std::to_string(LINES) + " ";
  move(row, 0);
  clrtoeol();
  attrset(A_REVERSE);
  mvaddnstr(row, 0, text.c_str(), columns);
  attrset(A_NORMAL);
}

void ShowCursor(int visibility) {
  if (visibility == cursorShown) return;
  curs_set(visibility);
  cursorShown = visibility;
}

void InitPairs(ColorDepth depth) {
  const int foregrounds = depth == ColorDepth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = PairFor(depth, fg, bg);
      if (pair > 0) init_pair(static_cast<short>(pair), TerminalColor(fg), TerminalColor(bg));
    }
  }
}

}  // namespace

ColorDepth StartTerminalColors() {
  if (!has_colors() || start_color() == ERR) return ColorDepth::None;
  ColorDepth depth = ColorDepth::None;
  if (COLORS >= 16 && COLOR_PAIRS >= PairCount(ColorDepth::Sixteen)) {
    depth = ColorDepth::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= PairCount(ColorDepth::Eight)) {
    depth = ColorDepth::Eight;
  }
  // No cell uses pair 0 with sixteen colours, so it can be the terminal's
  // own: the reset ncurses sends after every update is then shorter.
  if (depth == ColorDepth::Sixteen) use_default_colors();
  if (depth != ColorDepth::None) InitPairs(depth);
  return depth;
}

void PaintScreen(const ShownScreen& screen, ColorDepth depth) {
  const bool fits = LINES >= kScreenRows && COLS >= kScreenColumns;
  const int rows = fits ? kScreenRows : std::min(kScreenRows, LINES - 1);
  const int columns = std::min(kScreenColumns, COLS);
  for (int r = 0; r < rows; ++r) PaintRow(screen, r, columns, depth);
  if (!fits && LINES > 0) PaintNotice(LINES - 1, COLS);
  const bool onScreen = screen.cursorColumn >= 0 && screen.cursorColumn < kScreenColumns &&
                        screen.cursorRow >= 0 && screen.cursorRow < kScreenRows;
  // A hidden cursor is left wherever the drawing ended.
  if (fits && onScreen) {
    leaveok(stdscr, FALSE);
    move(screen.cursorRow, screen.cursorColumn);
    ShowCursor(1);
  } else {
    leaveok(stdscr, TRUE);
    ShowCursor(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void RepaintScreen(const ShownScreen& screen, ColorDepth depth) {
  werase(stdscr);
  clearok(curscr, TRUE);
  cursorShown = -1;
  PaintScreen(screen, depth);
}

}  // namespace platform
