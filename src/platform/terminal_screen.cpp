// The screen buffer drawn with ncursesw: one row of cells at a time, then a
// single update, so ncurses sends only what changed.
#include "platform/terminal_screen.h"

#include <curses.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

int cursorShown = -1;  // what curs_set was last given

// The cells stdscr was last given, so that rows which have not changed since
// are not painted into it again; not valid after a repaint or while the
// terminal is too small.
std::array<std::uint8_t, kScreenBytes> paintedCells;
bool paintedValid = false;

bool RowUnchanged(const ShownScreen& screen, int row) {
  constexpr std::size_t kRowBytes = kScreenColumns * 2;
  const std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
  return paintedValid && std::memcmp(&screen.cells[at], &paintedCells[at], kRowBytes) == 0;
}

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

// Each attribute's look, made once for the depth in use as a blank cell of
// the terminal library; a glyph is put into a copy of it (the library's cell
// keeps its characters in `chars`).
struct CellLooks {
  std::array<cchar_t, 256> blank;
  std::array<bool, 256> hidden;
};

const CellLooks& LooksFor(ColorDepth depth) {
  static CellLooks looks;
  static ColorDepth madeFor = ColorDepth::None;
  static bool made = false;
  if (made && madeFor == depth) return looks;
  for (int a = 0; a < 256; ++a) {
    const CellStyle style = StyleFor(static_cast<std::uint8_t>(a), depth);
    setcchar(&looks.blank[a], L" ", Renditions(style.styles), static_cast<short>(style.pair),
             nullptr);
    looks.hidden[a] = style.hidden;
  }
  made = true;
  madeFor = depth;
  return looks;
}

void PaintRow(const ShownScreen& screen, int row, int columns, ColorDepth depth) {
  const CellLooks& looks = LooksFor(depth);
  const std::array<wchar_t, 256>& glyphs = Glyphs();
  cchar_t cells[kScreenColumns];
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t* cell = &screen.cells[(row * kScreenColumns + c) * 2];
    cells[c] = looks.blank[cell[1]];
    if (!looks.hidden[cell[1]]) cells[c].chars[0] = glyphs[cell[0]];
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
  for (int r = 0; r < rows; ++r) {
    if (!RowUnchanged(screen, r)) PaintRow(screen, r, columns, depth);
  }
  paintedCells = screen.cells;
  paintedValid = fits;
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
  paintedValid = false;
  PaintScreen(screen, depth);
}

}  // namespace platform
