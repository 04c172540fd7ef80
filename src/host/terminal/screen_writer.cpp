#include "host/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace host {
namespace {

using platform::kScreenCells;
using platform::kScreenColumns;
using platform::kScreenRows;

constexpr std::size_t kRowBytes = kScreenColumns * 2;
// A cursor address costs about this many bytes; so does a row's look.
constexpr int kMoveCost = 8;

const std::uint8_t* Row(const std::uint8_t* cells, int row) {
  return cells + static_cast<std::size_t>(row) * kRowBytes;
}

std::uint64_t RowHash(const std::uint8_t* row) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < kRowBytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + i, 8);
    h = (h ^ word) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  return h;
}

bool BlankCharacter(std::uint8_t c) {
  return c == 0 || c == ' ';
}

// Whether a cell's text holds a control, which is never sent: the cell's
// byte is drawn instead.
bool HoldsControl(const platform::CellText& t) {
  for (char32_t c : t.c) {
    if ((c != 0 && c < 0x20) || (c >= 0x7F && c < 0xA0)) return true;
  }
  return false;
}

std::uint64_t TextHash(const platform::CellText* row) {
  std::uint64_t h = 0x84222325cbf29ce4ull;
  for (int c = 0; c < kScreenColumns; ++c) {
    for (char32_t k : row[c].c) h = (h ^ k) * 0x100000001b3ull;
  }
  return h;
}

}  // namespace

ScreenWriter::ScreenWriter(const Description& d, Looks looks, std::array<std::string, 256> glyphs,
                           TextEncoder encode)
    : looks_(std::move(looks)),
      glyphs_(std::move(glyphs)),
      encode_(encode),
      clear_(d.clear),
      el_(d.el),
      ind_(d.ind),
      ri_(d.ri),
      indn_(d.indn),
      rin_(d.rin),
      cup_(d.cup),
      civis_(d.civis),
      cnorm_(d.cnorm),
      rev_(d.rev),
      lastCellWraps_(d.am && !d.xenl && d.rmam.empty()) {
  // Scrolling needs a region and a way to move it both ways.
  if (!d.ind.empty() && !d.ri.empty()) csr_ = d.csr;
  glyphs_[0].assign(1, ' ');
}

void ScreenWriter::Forget() {
  valid_ = false;
  look_ = atRow_ = atColumn_ = cursorVisible_ = -1;
}

// On the row it stands on, the cursor goes to the terminal's first column
// with a carriage return, and to the next row's with a line feed after it
// where that cannot scroll: above the page's last row, which is as low as
// any scroll region reaches.
void ScreenWriter::MoveTo(int row, int column, std::string& out) {
  if (row == atRow_ && column == atColumn_) return;
  if (atColumn_ >= 0 && column == 0 && (row == atRow_ || (row == atRow_ + 1 && LineFeedMoves()))) {
    out += '\r';
    if (row != atRow_) out += '\n';
    atRow_ = row;
    atColumn_ = 0;
    return;
  }
  const int r = row - view_.top, c = column - view_.left;
  if (r >= 0 && r < view_.rows && c >= 0 && c < view_.columns) {
    std::string& move = moves_[static_cast<std::size_t>(r * kScreenColumns + c)];
    if (move.empty()) move = Expand(cup_, row, column);
    out += move;
  } else {
    out += Expand(cup_, row, column);
  }
  atRow_ = row;
  atColumn_ = column;
}

bool ScreenWriter::LineFeedMoves() const {
  const int lastPageRow = std::min(view_.firstRow + view_.rows, kScrollRows) - 1;
  return ind_ == "\n" && atRow_ < view_.top + lastPageRow - view_.firstRow &&
         atRow_ + 1 < view_.height;
}

void ScreenWriter::ShowCursor(bool visible, std::string& out) {
  if (cursorVisible_ == (visible ? 1 : 0)) return;
  out += visible ? cnorm_ : civis_;
  cursorVisible_ = visible ? 1 : 0;
}

// Whether cell `c` of a row shows nothing: a blank, or its look hides it.
bool ScreenWriter::BlankCell(const std::uint8_t* row, int r, int c) const {
  return now_[r * kScreenColumns + c].empty() &&
         (BlankCharacter(row[2 * c]) || looks_.Hidden(row[2 * c + 1]));
}

// Cells `from` to `to` of an emulated row, widened so that no double-width
// character is cut. A blank tail whose look an erase gives is erased instead
// of written, where the erase ends at the screen's right edge or leaves the
// terminal's own colours beyond it.
void ScreenWriter::DrawSpan(const std::uint8_t* cells, int row, int from, int to,
                            std::string& out) {
  const std::uint8_t* r = Row(cells, row);
  const platform::CellText* text = &now_[row * kScreenColumns];
  if (from > 0 && text[from].rest()) --from;
  if (to + 1 < view_.columns && text[to + 1].rest()) ++to;
  const int terminalRow = view_.top + row - view_.firstRow;
  int last = to;
  const bool eraseReachesEdge = view_.left + view_.columns == view_.width;
  if (!el_.empty() && to == view_.columns - 1 &&
      (eraseReachesEdge || looks_.depth() == ColorDepth::None)) {
    const std::uint8_t tail = r[2 * to + 1];
    if (looks_.Erasable(tail)) {
      while (last >= from && r[2 * last + 1] == tail && BlankCell(r, row, last)) --last;
      if (to - last < static_cast<int>(el_.size())) last = to;
    }
  }
  MoveTo(terminalRow, view_.left + from, out);
  for (int c = from; c <= last; ++c) {
    if (lastCellWraps_ && terminalRow == view_.height - 1 && view_.left + c == view_.width - 1) {
      break;  // writing it would scroll the whole terminal
    }
    if (text[c].rest()) continue;  // its first half took both columns
    const std::uint8_t attribute = r[2 * c + 1];
    looks_.Change(look_, attribute, out);
    look_ = attribute;
    if (looks_.Hidden(attribute)) {
      out += glyphs_[' '];
    } else if (!text[c].empty()) {
      for (char32_t k : text[c].c) {
        if (k != 0) encode_(k, out);
      }
    } else {
      out += glyphs_[r[2 * c]];
    }
  }
  if (last < to) {
    looks_.Change(look_, r[2 * to + 1], out);
    look_ = r[2 * to + 1];
    out += el_;
  }
  // After the terminal's last column it waits to wrap: no position to rely on.
  atRow_ = terminalRow;
  atColumn_ = view_.left + last + 1;
  if (atColumn_ >= view_.width) atRow_ = atColumn_ = -1;
}

void ScreenWriter::DrawRow(const std::uint8_t* cells, int row, std::string& out) {
  if (view_.columns > 0) DrawSpan(cells, row, 0, view_.columns - 1, out);
}

void ScreenWriter::DrawNotice(std::string_view notice, std::string& out) {
  MoveTo(view_.height - 1, 0, out);
  out += looks_.Reset();
  out += el_;
  out += rev_;
  const std::size_t room = static_cast<std::size_t>(std::max(view_.width, 0));
  out += notice.substr(0, lastCellWraps_ ? room - std::min<std::size_t>(room, 1) : room);
  out += looks_.Reset();
  look_ = atRow_ = atColumn_ = -1;
}

// The terminal cleared to its own colours, so that any part of it beside the
// screen keeps them; the page's rows made the scroll region.
void ScreenWriter::DrawAll(const std::uint8_t* cells, std::string_view notice, std::string& out) {
  out += looks_.Reset();
  out += clear_;
  look_ = atRow_ = atColumn_ = -1;
  const int first = std::max(view_.firstRow, 0);
  const int last = std::min(view_.firstRow + view_.rows, kScrollRows) - 1;
  // Where writing the region's last cell would scroll it, the region is set
  // only around each scroll.
  if (Scrolls() && last > first && !lastCellWraps_) out += pageRegion_;
  for (int row = view_.firstRow; row < view_.firstRow + view_.rows; ++row) {
    DrawRow(cells, row, out);
  }
  if (view_.notice) DrawNotice(notice, out);
  rowKnown_.fill(true);
}

// What drawing a row from nothing costs, about: a move and its cells up to a
// blank tail that an erase would take.
int ScreenWriter::RowCost(const std::uint8_t* cells, int row) const {
  const std::uint8_t* r = Row(cells, row);
  int last = view_.columns - 1;
  while (last >= 0 && BlankCell(r, row, last) && looks_.Erasable(r[2 * last + 1])) --last;
  return kMoveCost + last + 1;
}

// The page rows in sight that moved by whole lines since the last update, up
// or down: the terminal scrolls them when that saves more than it costs.
void ScreenWriter::ScrollMovedRows(const std::uint8_t* cells, std::string& out) {
  const int first = std::max(view_.firstRow, 0);
  const int last = std::min(view_.firstRow + view_.rows, kScrollRows) - 1;
  if (last <= first) return;
  std::array<std::uint64_t, kScreenRows> now{}, was{};
  std::array<int, kScreenRows> cost{};
  int keep = 0;  // what the rows that did not change would cost to draw
  for (int r = first; r <= last; ++r) {
    now[r] = RowHash(Row(cells, r)) ^ (nowRowText_[r] ? TextHash(&now_[r * kScreenColumns]) : 0);
    was[r] = rowKnown_[r] ? RowHash(Row(shown_.data(), r)) ^
                                (shownRowText_[r] ? TextHash(&shownText_[r * kScreenColumns]) : 0)
                          : ~now[r];
    cost[r] = RowCost(cells, r);
    if (now[r] == was[r]) keep += cost[r];
  }
  int best = 0, bestGain = 0;
  for (int k = 1; k <= last - first; ++k) {
    int up = 0, down = 0;
    for (int r = first; r + k <= last; ++r) {
      if (now[r] == was[r + k]) up += cost[r];
      if (now[r + k] == was[r]) down += cost[r + k];
    }
    const int oneByOne = k * static_cast<int>(ind_.size());
    const int price = kMoveCost + (indn_.empty() ? oneByOne : std::min(oneByOne, 6));
    if (up - keep - price > bestGain) best = k, bestGain = up - keep - price;
    if (down - keep - price > bestGain) best = -k, bestGain = down - keep - price;
  }
  if (best != 0) Scroll(best, out);
}

// Moves the page rows in sight `by` lines, up when positive; the rows that
// come in are blank and drawn after.
void ScreenWriter::Scroll(int by, std::string& out) {
  const int first = std::max(view_.firstRow, 0);
  const int last = std::min(view_.firstRow + view_.rows, kScrollRows) - 1;
  const int k = std::abs(by);
  // An erase that keeps the background would colour the columns beside the
  // screen with the lines that come in.
  if (view_.width > view_.columns && look_ >= 0) {
    out += looks_.Reset();
    look_ = -1;
  }
  if (lastCellWraps_) {
    out += pageRegion_;
    atRow_ = atColumn_ = -1;
  }
  const int edge = by > 0 ? last : first;
  MoveTo(view_.top + edge - view_.firstRow, view_.left, out);
  const std::string& one = by > 0 ? ind_ : ri_;
  const std::string& many = by > 0 ? indn_ : rin_;
  if (k > 1 && !many.empty() && static_cast<std::size_t>(k) * one.size() > 6) {
    std::string& made = (by > 0 ? scrollsUp_ : scrollsDown_)[static_cast<std::size_t>(k)];
    if (made.empty()) made = Expand(many, k);
    out += made;
  } else {
    for (int i = 0; i < k; ++i) out += one;
  }
  if (lastCellWraps_) {
    out += wholeRegion_;
    atRow_ = atColumn_ = -1;
  }
  std::uint8_t* page = shown_.data();
  const std::size_t moved = static_cast<std::size_t>(last - first + 1 - k) * kRowBytes;
  const int rows = last - first + 1 - k;
  platform::CellText* text = shownText_.data();
  if (by > 0) {
    std::move(text + (first + k) * kScreenColumns, text + (first + k + rows) * kScreenColumns,
              text + first * kScreenColumns);
    std::move(shownRowText_.begin() + first + k, shownRowText_.begin() + last + 1,
              shownRowText_.begin() + first);
    std::memmove(page + first * kRowBytes, page + (first + k) * kRowBytes, moved);
    std::move(rowKnown_.begin() + first + k, rowKnown_.begin() + last + 1,
              rowKnown_.begin() + first);
    std::fill(rowKnown_.begin() + last + 1 - k, rowKnown_.begin() + last + 1, false);
  } else {
    std::move_backward(text + first * kScreenColumns, text + (first + rows) * kScreenColumns,
                       text + (first + k + rows) * kScreenColumns);
    std::move_backward(shownRowText_.begin() + first, shownRowText_.begin() + first + rows,
                       shownRowText_.begin() + first + k + rows);
    std::memmove(page + (first + k) * kRowBytes, page + first * kRowBytes, moved);
    std::move_backward(rowKnown_.begin() + first, rowKnown_.begin() + last + 1 - k,
                       rowKnown_.begin() + last + 1);
    std::fill(rowKnown_.begin() + first, rowKnown_.begin() + first + k, false);
  }
}

// The strings that depend on where the screen stands are made once for it.
void ScreenWriter::NewViewport(const Viewport& view) {
  view_ = view;
  moves_.assign(static_cast<std::size_t>(kScreenRows * kScreenColumns), std::string());
  valid_ = false;
  const int first = std::max(view_.firstRow, 0);
  const int last = std::min(view_.firstRow + view_.rows, kScrollRows) - 1;
  pageRegion_.clear();
  wholeRegion_.clear();
  if (!Scrolls() || last <= first) return;
  pageRegion_ = Expand(csr_, view_.top + first - view_.firstRow, view_.top + last - view_.firstRow);
  wholeRegion_ = Expand(csr_, 0, view_.height - 1);
}

// The text that stands in each cell of the new screen: where the cell still
// holds the byte it was written with, and for a double-width character only
// with both halves standing.
void ScreenWriter::TakeText(const std::uint8_t* cells, const platform::CellText* plane) {
  nowRowText_.fill(false);
  if (plane == nullptr) {
    if (anyText_) now_.fill({});
    anyText_ = false;
    return;
  }
  anyText_ = true;
  for (int i = 0; i < kScreenCells; ++i) {
    const platform::CellText& t = plane[i];
    const bool stands = !t.empty() && t.byte == cells[2 * i] && !HoldsControl(t);
    now_[i] = stands ? t : platform::CellText{};
  }
  for (int i = 0; i < kScreenCells; ++i) {
    const bool lead = !now_[i].empty() && !now_[i].rest();
    const bool wide = i % kScreenColumns + 1 < kScreenColumns && plane[i + 1].rest();
    if (lead && wide && !now_[i + 1].rest()) now_[i] = {};
    if (now_[i].rest() && (i % kScreenColumns == 0 || now_[i - 1].empty() || now_[i - 1].rest()))
      now_[i] = {};
    if (!now_[i].empty()) nowRowText_[i / kScreenColumns] = true;
  }
}

// Whether cell `c` of a row is drawn as the terminal shows it.
bool ScreenWriter::SameCell(const std::uint8_t* next, const std::uint8_t* was, int row,
                            int c) const {
  if (std::memcmp(next + 2 * c, was + 2 * c, 2) != 0) return false;
  if (!nowRowText_[row] && !shownRowText_[row]) return true;
  return now_[row * kScreenColumns + c] == shownText_[row * kScreenColumns + c];
}

void ScreenWriter::UpdateRow(const std::uint8_t* cells, int row, std::string& out) {
  const std::uint8_t* next = Row(cells, row);
  const std::uint8_t* was = Row(shown_.data(), row);
  if (!rowKnown_[row]) {
    DrawRow(cells, row, out);
    return;
  }
  // Most rows of most updates are as shown: one comparison for the row.
  if (!nowRowText_[row] && !shownRowText_[row] &&
      std::memcmp(next, was, 2 * static_cast<std::size_t>(view_.columns)) == 0)
    return;
  int from = 0, to = view_.columns - 1;
  while (from <= to && SameCell(next, was, row, from)) ++from;
  if (from > to) return;
  while (SameCell(next, was, row, to)) --to;
  DrawSpan(cells, row, from, to, out);
}

void ScreenWriter::Update(const std::uint8_t* cells, const platform::CellText* plane, int cursorRow,
                          int cursorColumn, const Viewport& view, std::string_view notice,
                          std::string& out) {
  TakeText(cells, plane);
  if (moves_.empty() || !(view == view_)) NewViewport(view);
  const bool cursorShown =
      cursorRow >= 0 && cursorColumn >= 0 && cursorColumn < view_.columns && Shown(cursorRow);
  if (!cursorShown) ShowCursor(false, out);
  if (!valid_) {
    DrawAll(cells, notice, out);
  } else {
    if (Scrolls() && (std::memcmp(cells, shown_.data(), kScrollRows * kRowBytes) != 0 || anyText_ ||
                      shownAnyText_)) {
      ScrollMovedRows(cells, out);
    }
    // From the row the cursor stands on, where a scroll left it, round to
    // the rows above.
    const int rows = view_.rows;
    const int cursorAt = atRow_ - view_.top;
    const int start = cursorAt >= 0 && cursorAt < rows ? cursorAt : 0;
    for (int i = 0; i < rows; ++i) UpdateRow(cells, view_.firstRow + (start + i) % rows, out);
  }
  std::memcpy(shown_.data(), cells, platform::kScreenBytes);
  if (anyText_ || shownAnyText_) shownText_ = now_;
  shownRowText_ = nowRowText_;
  shownAnyText_ = anyText_;
  rowKnown_.fill(true);
  valid_ = true;
  if (cursorShown) {
    MoveTo(view_.top + cursorRow - view_.firstRow, view_.left + cursorColumn, out);
    ShowCursor(true, out);
  }
}

}  // namespace host
