// The 80 x 25 screen written to any terminal from its description: each
// update sends only the cells that changed since the last one, page rows
// that moved by whole lines are scrolled where the terminal has a scroll
// region, and the screen stands where the viewport puts it (centred on a
// larger terminal, row 1 or row 25 hidden on one of 24 rows, cut under a
// notice on a smaller one).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/description.h"
#include "host/terminal/screen_style.h"
#include "host/terminal/viewport.h"
#include "platform/console.h"

namespace host {

// Appends a character's bytes in the terminal's character set.
using TextEncoder = void (*)(char32_t c, std::string& out);

class ScreenWriter {
 public:
  ScreenWriter(const Description& d, Looks looks, std::array<std::string, 256> glyphs,
               TextEncoder encode);

  // Appends what brings the terminal from the last update (or from anything,
  // after Forget or a change of viewport) to `cells`; then the cursor shows
  // at (row, column) when that cell is in sight, and is hidden otherwise.
  // `plane` is the text beside the cells, or null.
  void Update(const std::uint8_t* cells, const platform::CellText* plane, int cursorRow,
              int cursorColumn, const Viewport& view, std::string_view notice, std::string& out);
  // The terminal's contents and modes are unknown: the next update draws
  // everything, the scroll region and cursor visibility included.
  void Forget();
  // Whether the writer scrolls moved rows: the terminal has a scroll region.
  bool Scrolls() const { return !csr_.empty(); }

 private:
  // The rows whose moves are scrolled: all but the last, where the program
  // keeps its status line.
  static constexpr int kScrollRows = platform::kScreenRows - 1;

  void NewViewport(const Viewport& view);
  void TakeText(const std::uint8_t* cells, const platform::CellText* plane);
  bool SameCell(const std::uint8_t* next, const std::uint8_t* was, int row, int c) const;
  bool BlankCell(const std::uint8_t* row, int r, int c) const;
  void DrawAll(const std::uint8_t* cells, std::string_view notice, std::string& out);
  void DrawNotice(std::string_view notice, std::string& out);
  void ScrollMovedRows(const std::uint8_t* cells, std::string& out);
  void Scroll(int by, std::string& out);
  void DrawRow(const std::uint8_t* cells, int row, std::string& out);
  void UpdateRow(const std::uint8_t* cells, int row, std::string& out);
  void DrawSpan(const std::uint8_t* cells, int row, int from, int to, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void ShowCursor(bool visible, std::string& out);
  int RowCost(const std::uint8_t* cells, int row) const;
  bool LineFeedMoves() const;
  bool Shown(int row) const { return row >= view_.firstRow && row < view_.firstRow + view_.rows; }

  Looks looks_;
  std::array<std::string, 256> glyphs_;
  TextEncoder encode_;
  std::string clear_, el_, ind_, ri_, indn_, rin_, csr_, cup_, civis_, cnorm_, rev_;
  bool lastCellWraps_;              // writing the terminal's last cell would scroll it
  std::vector<std::string> moves_;  // the cursor addressing of each cell of the viewport, as made
  std::array<std::string, platform::kScreenRows> scrollsUp_,
      scrollsDown_;                       // by so many lines, as made
  std::string pageRegion_, wholeRegion_;  // the scroll region over the page rows in sight, and all

  Viewport view_;
  std::array<std::uint8_t, platform::kScreenBytes> shown_{};
  std::array<bool, platform::kScreenRows> rowKnown_{};
  // The text that stands in each cell, of the new screen and of the one shown.
  std::array<platform::CellText, platform::kScreenColumns * platform::kScreenRows> now_{},
      shownText_{};
  std::array<bool, platform::kScreenRows> nowRowText_{}, shownRowText_{};
  bool anyText_ = false, shownAnyText_ = false;
  bool valid_ = false;
  int look_ = -1;                   // the attribute in force on the terminal; -1 unknown
  int atRow_ = -1, atColumn_ = -1;  // the terminal's cursor, when known
  int cursorVisible_ = -1;          // -1 unknown
};

}  // namespace host
