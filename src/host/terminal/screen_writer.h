// The screen written straight to an ANSI terminal of 16 colours: each update
// sends only the runs of cells that changed since the last one, and a move of
// the page rows by one line is made by scrolling them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace host {

// The terminal's own strings for what has no fixed form, and the bytes of
// each code page 437 glyph in its character set.
struct WriterControls {
  std::string reset;                 // all attributes off (sgr0)
  std::string blink;                 // may be empty
  std::string reverse;               // may be empty
  std::array<std::string, 16> fore;  // colour by the terminal's number
  std::array<std::string, 8> back;
  bool eraseKeepsBackground = false;  // bce: erasing fills with the current background
  std::array<std::string, 256> glyphs;
};

class ScreenWriter {
 public:
  explicit ScreenWriter(WriterControls controls);

  // Appends what brings the terminal from the last update (or from anything,
  // after Forget) to `cells`; then the cursor is moved to (row, column) when
  // it is on the screen. The page rows 1 to 24 form the scroll region.
  void Update(const std::uint8_t* cells, int cursorRow, int cursorColumn, std::string& out);
  // Whether a blank end of a row may be erased rather than written: only
  // where the erase keeps the background and the terminal is no wider than
  // the screen (it would colour the columns beyond).
  void EraseRowEnds(bool erase) { eraseRowEnds_ = erase && eraseKeepsBackground_; }
  // The terminal's contents are unknown: the next update draws everything.
  void Forget() {
    valid_ = false;
    look_ = atRow_ = atColumn_ = -1;
  }
  // Appends the screen cut to a terminal of `height` x `width` that is too
  // small for it: as many of its rows as fit above a last row that shows
  // `notice` in reverse. The next update draws everything.
  void DrawCut(const std::uint8_t* cells, int height, int width, std::string_view notice,
               std::string& out);
  // Appends what gives the terminal back in its normal state (attributes,
  // scroll region), and forgets.
  void Release(std::string& out);
  // Those bytes, for a signal handler to write.
  std::string ReleaseBytes() const;

 private:
  static constexpr int kPageRows = platform::kScreenRows - 1;

  void DrawAll(const std::uint8_t* cells, std::string& out);
  bool ScrollPage(const std::uint8_t* cells, std::string& out);
  void DrawSpan(const std::uint8_t* cells, int row, int from, int to, std::string& out);
  void Look(std::uint8_t attribute, std::string& out);
  bool SameRow(const std::uint8_t* cells, int row, int shownRow) const;

  WriterControls controls_;
  std::array<std::string, 256> looks_;  // each made when first used
  bool eraseKeepsBackground_;
  bool eraseRowEnds_;
  std::array<std::uint8_t, platform::kScreenBytes> shown_{};
  std::array<bool, platform::kScreenRows> rowKnown_{};
  bool valid_ = false;
  int look_ = -1;                   // the attribute in force on the terminal; -1 unknown
  int atRow_ = -1, atColumn_ = -1;  // where the terminal's cursor is, when known
};

// ESC [ row ; column H, both from 1.
void AppendMove(int row, int column, std::string& out);

}  // namespace host
