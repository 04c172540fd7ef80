// The screen buffer drawn with ncursesw: one row of cells at a time, then a
// single update, so ncurses sends only what changed; or, on an ANSI terminal
// of 16 colours, by the program's own writer.
#include "host/terminal/terminal_screen.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>

#include "host/terminal/charset.h"
#include "host/terminal/screen_writer.h"
#include "platform/cp437.h"

namespace host {
namespace {

int cursorShown = -1;  // what curs_set was last given

// Without an ncurses screen the program keeps the terminal's size itself.
bool direct = false;
int directRows = 0, directColumns = 0;

int Rows() {
  return direct ? directRows : LINES;
}
int Columns() {
  return direct ? directColumns : COLS;
}

// The cells stdscr was last given, so that rows which have not changed since
// are not painted into it again; not valid after a repaint or while the
// terminal is too small.
std::array<std::uint8_t, platform::kScreenBytes> paintedCells;
bool paintedValid = false;

bool RowUnchanged(const ShownScreen& screen, int row) {
  constexpr std::size_t kRowBytes = platform::kScreenColumns * 2;
  const std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
  return paintedValid && std::memcmp(&screen.cells[at], &paintedCells[at], kRowBytes) == 0;
}

// Each glyph must take one column in this locale; one that does not would
// shift the rest of its row, so it is shown as '?'. In UTF-8 every one does.
const std::array<wchar_t, 256>& Glyphs() {
  static const std::array<wchar_t, 256> glyphs = [] {
    std::array<wchar_t, 256> g{};
    for (int c = 0; c < 256; ++c) {
      const auto w = static_cast<wchar_t>(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
      g[c] = Utf8WithoutLocale() || ::wcwidth(w) == 1 ? w : L'?';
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
  cchar_t cells[platform::kScreenColumns];
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t* cell = &screen.cells[(row * platform::kScreenColumns + c) * 2];
    cells[c] = looks.blank[cell[1]];
    if (!looks.hidden[cell[1]]) cells[c].chars[0] = glyphs[cell[0]];
  }
  mvadd_wchnstr(row, 0, cells, columns);
}

std::string NoticeText() {
  return " folio needs a terminal of 80 x 25; this one is " + std::to_string(Columns()) + " x " +
         std::to_string(Rows()) + " ";
}

void PaintNotice(int row, int columns) {
  const std::string text = NoticeText();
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

// The same as bytes to go with the writer's update, where there is no ncurses.
void AppendCursorVisibility(int visibility, std::string& out) {
  if (visibility == cursorShown) return;
  out += TerminalCapability(visibility ? "cnorm" : "civis");
  cursorShown = visibility;
}

bool TerminalFitsScreen() {
  return Rows() >= platform::kScreenRows && Columns() >= platform::kScreenColumns;
}

bool CursorOnScreen(const ShownScreen& screen) {
  return screen.cursorColumn >= 0 && screen.cursorColumn < platform::kScreenColumns &&
         screen.cursorRow >= 0 && screen.cursorRow < platform::kScreenRows;
}

// On an ANSI terminal of 16 colours the screen is written by the program's
// own writer; ncurses' update, which compares, hashes and costs every line
// and move, took most of the time of a key. Everything else stays ncurses'.
std::optional<ScreenWriter> writer;
bool pairsMade = false;
bool writerDrew = false;   // the terminal shows what the writer last wrote
std::string waitingBytes;  // for the writer's next update

void WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string Format(const char* name, int a, int b = 0) {
  const std::string cap = TerminalCapability(name);
  const char* text = cap.empty() ? nullptr : tiparm(cap.c_str(), a, b);
  return text != nullptr ? text : "";
}

// The terminal must take the writer's fixed controls as its own description
// has them, and wait at the last column instead of wrapping at once.
bool TakesWriterControls() {
  return tigetflag(const_cast<char*>("am")) == 1 && tigetflag(const_cast<char*>("xenl")) == 1 &&
         Format("cup", 4, 7) == "\x1b[5;8H" && Format("csr", 0, 23) == "\x1b[1;24r" &&
         TerminalCapability("el") == "\x1b[K" && TerminalCapability("ind") == "\n" &&
         TerminalCapability("ri") == "\x1bM" &&
         (TerminalCapability("clear") == "\x1b[H\x1b[2J" ||
          TerminalCapability("clear") == "\x1b[H\x1b[J") &&
         !TerminalCapability("sgr0").empty();
}

void StartWriter(ColorDepth depth) {
  writer.reset();
  writerDrew = false;
  if (depth != ColorDepth::Sixteen || !WriterSuitsTerminal()) return;
  WriterControls c;
  c.reset = TerminalCapability("sgr0");
  c.blink = TerminalCapability("blink");
  c.reverse = TerminalCapability("rev");
  for (int n = 0; n < 16; ++n) c.fore[n] = Format("setaf", n);
  for (int n = 0; n < 8; ++n) c.back[n] = Format("setab", n);
  for (const std::string& colour : c.fore)
    if (colour.empty()) return;
  for (const std::string& colour : c.back)
    if (colour.empty()) return;
  c.eraseKeepsBackground = tigetflag(const_cast<char*>("bce")) == 1;
  std::mbstate_t state{};
  for (int b = 0; b < 256; ++b) {
    if (Utf8WithoutLocale()) {
      AppendUtf8(static_cast<char32_t>(Glyphs()[b]), c.glyphs[b]);
      continue;
    }
    char bytes[MB_LEN_MAX];
    const std::size_t n = std::wcrtomb(bytes, Glyphs()[b], &state);
    c.glyphs[b] = n == static_cast<std::size_t>(-1) ? "?" : std::string(bytes, n);
  }
  c.glyphs[0] = " ";
  writer.emplace(std::move(c));
}

void WriterPaint(const ShownScreen& screen) {
  if (!writerDrew) writer->Forget();
  writerDrew = true;
  // ncurses draws stdscr itself when it is touched, as a new or resized one
  // is, at its next look at the keys; it never holds anything here.
  if (!direct) untouchwin(stdscr);
  writer->EraseRowEnds(Columns() == platform::kScreenColumns);
  const bool onScreen = CursorOnScreen(screen);
  std::string out;
  writer->Update(screen.cells.data(), onScreen ? screen.cursorRow : -1,
                 onScreen ? screen.cursorColumn : -1, out);
  if (direct) AppendCursorVisibility(onScreen ? 1 : 0, out);
  WriteToTerminal(out);
  if (!direct) ShowCursor(onScreen ? 1 : 0);
}

// A terminal too small for the screen, where there is no ncurses: what fits,
// and the notice, drawn whole each time.
void WriterPaintCut(const ShownScreen& screen) {
  writerDrew = true;
  std::string out;
  writer->DrawCut(screen.cells.data(), directRows, directColumns, NoticeText(), out);
  AppendCursorVisibility(0, out);
  WriteToTerminal(out);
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

std::string TerminalCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? "" : value;
}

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
  pairsMade = false;
  StartWriter(depth);
  return depth;
}

bool StartDirectScreen(int rows, int columns) {
  SetTerminalSize(rows, columns);
  StartWriter(ColorDepth::Sixteen);
  direct = writer.has_value();
  return direct;
}

void SetTerminalSize(int rows, int columns) {
  directRows = rows;
  directColumns = columns;
}

bool ScreenWriterDraws() {
  return writer.has_value();
}

// Asked before ncurses' screen is made, if it is, and again when the writer
// is; the program has one terminal description, so the checks are made once.
bool WriterSuitsTerminal() {
  static const bool suits =
      !TerminalCapability("setaf").empty() && !TerminalCapability("setab").empty() &&
      tigetnum(const_cast<char*>("colors")) >= 16 &&
      tigetnum(const_cast<char*>("pairs")) >= PairCount(ColorDepth::Sixteen) &&
      TakesWriterControls();
  return suits;
}

void WriteToTerminal(std::string_view bytes) {
  if (!waitingBytes.empty()) {
    std::string all = std::move(waitingBytes);
    waitingBytes.clear();
    all += bytes;
    WriteAll(all);
    return;
  }
  WriteAll(bytes);
}

void WriteWithNextUpdate(std::string_view bytes) {
  if (writer) {
    waitingBytes += bytes;
  } else {
    WriteToTerminal(bytes);
  }
}

void ReleaseScreen() {
  if (!writerDrew) return;
  std::string out;
  writer->Release(out);
  WriteToTerminal(out);
  writerDrew = false;
}

std::string ScreenReleaseBytes() {
  return writer ? writer->ReleaseBytes() : "";
}

void PaintScreen(const ShownScreen& screen, ColorDepth depth) {
  const bool fits = TerminalFitsScreen();
  if (writer && fits) {
    WriterPaint(screen);
    return;
  }
  if (direct) {
    WriterPaintCut(screen);
    return;
  }
  // The colour pairs are made only where ncurses draws: setting up all of
  // them took a tenth of a millisecond of the start.
  if (!pairsMade && depth != ColorDepth::None) InitPairs(depth);
  pairsMade = true;
  if (writerDrew) {  // the terminal has become too small: ncurses draws it again
    ReleaseScreen();
    werase(stdscr);
    clearok(curscr, TRUE);
    paintedValid = false;
  }
  const int rows = fits ? platform::kScreenRows : std::min(platform::kScreenRows, LINES - 1);
  const int columns = std::min(platform::kScreenColumns, COLS);
  for (int r = 0; r < rows; ++r) {
    if (!RowUnchanged(screen, r)) PaintRow(screen, r, columns, depth);
  }
  paintedCells = screen.cells;
  paintedValid = fits;
  if (!fits && LINES > 0) PaintNotice(LINES - 1, COLS);
  const bool onScreen = CursorOnScreen(screen);
  // A hidden cursor is left wherever the drawing ended.
  if (fits && onScreen) {
    leaveok(stdscr, FALSE);
    move(screen.cursorRow, screen.cursorColumn);
    ShowCursor(1);
  } else {
    leaveok(stdscr, TRUE);
    ShowCursor(0);
  }
  WriteToTerminal("");  // what was waiting for an update goes before ncurses' own
  wnoutrefresh(stdscr);
  doupdate();
}

// With the writer, ncurses still takes the terminal back first (after a
// program run it enters its screen mode again), with a blank screen that
// leaves nothing of its own to draw later.
void RepaintScreen(const ShownScreen& screen, ColorDepth depth) {
  if (direct) {
    writerDrew = false;
    cursorShown = -1;
    PaintScreen(screen, depth);
    return;
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  cursorShown = -1;
  paintedValid = false;
  const bool fits = TerminalFitsScreen();
  if (writer && fits) {
    if (writerDrew) ReleaseScreen();
    wnoutrefresh(stdscr);
    doupdate();
    writerDrew = false;
  }
  PaintScreen(screen, depth);
}

}  // namespace host
