#include "host/terminal/screen_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/terminal/screen_style.h"

namespace host {
namespace {

constexpr std::size_t kRowBytes = platform::kScreenColumns * 2;
constexpr std::string_view kClear = "\x1b[H\x1b[2J";
constexpr std::string_view kPageRegion = "\x1b[1;24r";
// Every row of the terminal, however many it has.
constexpr std::string_view kWholeRegion = "\x1b[r";
constexpr std::string_view kEraseLine = "\x1b[K";
constexpr std::string_view kScrollUp = "\n";       // at the region's bottom line
constexpr std::string_view kScrollDown = "\x1bM";  // at its top line

const std::uint8_t* Row(const std::uint8_t* cells, int row) {
  return cells + static_cast<std::size_t>(row) * kRowBytes;
}

}  // namespace

void AppendMove(int row, int column, std::string& out) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
  out.append(text, static_cast<std::size_t>(n));
}

ScreenWriter::ScreenWriter(WriterControls controls)
    : controls_(std::move(controls)),
      eraseKeepsBackground_(controls_.eraseKeepsBackground),
      eraseRowEnds_(controls_.eraseKeepsBackground) {}

void ScreenWriter::Look(std::uint8_t attribute, std::string& out) {
  if (look_ == attribute) return;
  std::string& look = looks_[attribute];
  if (look.empty()) {
    look = controls_.reset;
    if (attribute & 0x80) look += controls_.blink;
    look += controls_.fore[TerminalColor(attribute & 0x0F)];
    look += controls_.back[TerminalColor((attribute >> 4) & 0x07) & 7];
  }
  out += look;
  look_ = attribute;
}

bool ScreenWriter::SameRow(const std::uint8_t* cells, int row, int shownRow) const {
  return rowKnown_[shownRow] &&
         std::memcmp(Row(cells, row), Row(shown_.data(), shownRow), kRowBytes) == 0;
}

// Cells `from` to `to` of a row. A blank tail on a terminal whose erase keeps
// the background is erased instead of written.
void ScreenWriter::DrawSpan(const std::uint8_t* cells, int row, int from, int to,
                            std::string& out) {
  const std::uint8_t* r = Row(cells, row);
  int last = to;
  if (eraseRowEnds_ && to == platform::kScreenColumns - 1) {
    const std::uint8_t tailLook = r[2 * to + 1];
    while (last >= from && controls_.glyphs[r[2 * last]] == " " && r[2 * last + 1] == tailLook)
      --last;
  }
  if (atRow_ != row || atColumn_ != from) AppendMove(row, from, out);
  for (int c = from; c <= last; ++c) {
    Look(r[2 * c + 1], out);
    out += controls_.glyphs[r[2 * c]];
  }
  if (last < to) {
    Look(r[2 * to + 1], out);
    out += kEraseLine;
  }
  // After the last column the terminal waits to wrap: no position to rely on.
  atRow_ = row;
  atColumn_ = last + 1 < platform::kScreenColumns ? last + 1 : -1;
}

// The terminal's own colours are cleared to, so that any part of it beyond
// the screen keeps them.
void ScreenWriter::DrawAll(const std::uint8_t* cells, std::string& out) {
  out += controls_.reset;
  out += kClear;
  out += kPageRegion;
  look_ = -1;
  atRow_ = atColumn_ = -1;
  for (int row = 0; row < platform::kScreenRows; ++row)
    DrawSpan(cells, row, 0, platform::kScreenColumns - 1, out);
  rowKnown_.fill(true);
}

// The page rows moved by one line as a whole: the terminal scrolls them and
// only the line that comes in is drawn.
bool ScreenWriter::ScrollPage(const std::uint8_t* cells, std::string& out) {
  bool up = true, down = true;
  for (int row = 0; row + 1 < kPageRows && (up || down); ++row) {
    up = up && SameRow(cells, row, row + 1);
    down = down && SameRow(cells, row + 1, row);
  }
  if (up == down) return false;  // neither, or a page of identical rows
  std::uint8_t* page = shown_.data();
  if (up) {
    AppendMove(kPageRows - 1, 0, out);
    out += kScrollUp;
    atRow_ = kPageRows - 1;
    atColumn_ = 0;
    std::memmove(page, page + kRowBytes, (kPageRows - 1) * kRowBytes);
    rowKnown_[kPageRows - 1] = false;
  } else {
    AppendMove(0, 0, out);
    out += kScrollDown;
    atRow_ = atColumn_ = 0;
    std::memmove(page + kRowBytes, page, (kPageRows - 1) * kRowBytes);
    rowKnown_[0] = false;
  }
  return true;
}

void ScreenWriter::Update(const std::uint8_t* cells, int cursorRow, int cursorColumn,
                          std::string& out) {
  if (!valid_) {
    DrawAll(cells, out);
  } else {
    const bool pageChanged = std::memcmp(cells, shown_.data(), kPageRows * kRowBytes) != 0;
    if (pageChanged) ScrollPage(cells, out);
    for (int row = 0; row < platform::kScreenRows; ++row) {
      const std::uint8_t* next = Row(cells, row);
      if (!rowKnown_[row]) {
        DrawSpan(cells, row, 0, platform::kScreenColumns - 1, out);
        continue;
      }
      const std::uint8_t* was = Row(shown_.data(), row);
      int from = 0, to = platform::kScreenColumns - 1;
      while (from <= to && std::memcmp(next + 2 * from, was + 2 * from, 2) == 0) ++from;
      if (from > to) continue;
      while (std::memcmp(next + 2 * to, was + 2 * to, 2) == 0) --to;
      DrawSpan(cells, row, from, to, out);
    }
  }
  std::memcpy(shown_.data(), cells, platform::kScreenBytes);
  rowKnown_.fill(true);
  valid_ = true;
  if (cursorRow >= 0 && cursorRow < platform::kScreenRows && cursorColumn >= 0 &&
      cursorColumn < platform::kScreenColumns) {
    AppendMove(cursorRow, cursorColumn, out);
    atRow_ = cursorRow;
    atColumn_ = cursorColumn;
  }
}

// Each row is written whole, so nothing of an earlier screen stays.
void ScreenWriter::DrawCut(const std::uint8_t* cells, int rows, int columns,
                           std::string_view notice, std::string& out) {
  const int shown = std::min(rows - 1, platform::kScreenRows);
  const int wide = std::min(columns, platform::kScreenColumns);
  look_ = -1;
  for (int row = 0; row < shown; ++row) {
    AppendMove(row, 0, out);
    const std::uint8_t* r = Row(cells, row);
    for (int c = 0; c < wide; ++c) {
      Look(r[2 * c + 1], out);
      out += controls_.glyphs[r[2 * c]];
    }
    if (columns > wide) {
      out += controls_.reset;
      look_ = -1;
      out += kEraseLine;
    }
  }
  for (int row = shown; row < rows - 1; ++row) {
    AppendMove(row, 0, out);
    out += controls_.reset;
    look_ = -1;
    out += kEraseLine;
  }
  if (rows > 0) {
    AppendMove(rows - 1, 0, out);
    out += controls_.reset;
    out += kEraseLine;
    out += controls_.reverse;
    out += notice.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
    out += controls_.reset;
  }
  Forget();
}

std::string ScreenWriter::ReleaseBytes() const {
  return controls_.reset + std::string(kWholeRegion);
}

void ScreenWriter::Release(std::string& out) {
  out += ReleaseBytes();
  Forget();
}

}  // namespace host
