// The screen writer against a model of an ANSI terminal: after every update
// the model must show exactly the screen, through random edits, page scrolls
// both ways, whole new pages and forgotten contents, on terminals whose erase
// keeps the background and on those where it does not.
#include "host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/screen_style.h"

namespace {

using platform::kScreenBytes;
using platform::kScreenColumns;
using platform::kScreenRows;

// Glyphs of one byte for printable ASCII, of two for every other code; 0 and
// the space are blanks.
std::string TestGlyph(int b) {
  if (b >= 32 && b < 127) return std::string(1, static_cast<char>(b));
  const int cp = 0x100 + b;
  return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
}

host::WriterControls Controls(bool bce) {
  host::WriterControls c;
  c.reset = "\x1b[m";
  c.blink = "\x1b[5m";
  for (int n = 0; n < 16; ++n) c.fore[n] = "\x1b[" + std::to_string(n < 8 ? 30 + n : 82 + n) + "m";
  for (int n = 0; n < 8; ++n) c.back[n] = "\x1b[" + std::to_string(40 + n) + "m";
  c.eraseKeepsBackground = bce;
  for (int b = 0; b < 256; ++b) c.glyphs[b] = TestGlyph(b);
  c.glyphs[0] = " ";
  return c;
}

struct ModelCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;  // -1: the terminal's own
  bool blink = false;
  bool reverse = false;
  bool operator==(const ModelCell&) const = default;
};

// A terminal with automatic margins that waits at the last column to wrap.
class ModelTerminal {
 public:
  explicit ModelTerminal(bool bce, int rows = platform::kScreenRows,
                         int columns = platform::kScreenColumns)
      : bce_(bce),
        rows_(rows),
        columns_(columns),
        cells_(rows, std::vector<ModelCell>(columns)),
        bottom_(rows - 1) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }
  const ModelCell& At(int row, int column) const { return cells_[row][column]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool WholeRegion() const { return top_ == 0 && bottom_ == rows_ - 1; }

 private:
  ModelCell Blank() const {
    ModelCell c;
    if (bce_) c.bg = bg_;
    return c;
  }
  void ScrollRegion(bool up) {
    if (up) {
      for (int r = top_; r < bottom_; ++r) cells_[r] = cells_[r + 1];
      Fill(cells_[bottom_]);
    } else {
      for (int r = bottom_; r > top_; --r) cells_[r] = cells_[r - 1];
      Fill(cells_[top_]);
    }
  }
  void Fill(std::vector<ModelCell>& row) const {
    for (ModelCell& c : row) c = Blank();
  }
  void Index() {
    if (row_ == bottom_)
      ScrollRegion(true);
    else if (row_ < rows_ - 1)
      ++row_;
  }
  void Put(const std::string& glyph) {
    if (pending_) {
      pending_ = false;
      column_ = 0;
      Index();
    }
    cells_[row_][column_] = ModelCell{glyph, fg_, bg_, blink_, reverse_};
    if (column_ == columns_ - 1)
      pending_ = true;
    else
      ++column_;
  }
  void Sgr(const std::vector<int>& params) {
    for (int p : params) {
      if (p == 0) fg_ = bg_ = -1, blink_ = reverse_ = false;
      if (p == 5) blink_ = true;
      if (p == 7) reverse_ = true;
      if (p >= 30 && p <= 37) fg_ = p - 30;
      if (p >= 90 && p <= 97) fg_ = p - 82;
      if (p >= 40 && p <= 47) bg_ = p - 40;
    }
  }
  void Control(char final, std::vector<int> params) {
    auto param = [&](std::size_t k, int otherwise) {
      return k < params.size() && params[k] > 0 ? params[k] : otherwise;
    };
    pending_ = false;
    switch (final) {
      case 'H':
        row_ = param(0, 1) - 1;
        column_ = param(1, 1) - 1;
        break;
      case 'J':
        for (auto& r : cells_) Fill(r);
        break;
      case 'K':
        for (int c = column_; c < columns_; ++c) cells_[row_][c] = Blank();
        break;
      case 'r':
        top_ = param(0, 1) - 1;
        bottom_ = param(1, rows_) - 1;
        row_ = column_ = 0;
        break;
      case 'm':
        Sgr(params.empty() ? std::vector<int>{0} : params);
        break;
      default:
        ADD_FAILURE() << "unexpected control " << final;
    }
  }
  std::size_t Step(const std::string& s, std::size_t i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte == '\n') {
      pending_ = false;
      Index();
      return i + 1;
    }
    if (byte == 0x1b && i + 1 < s.size() && s[i + 1] == 'M') {
      pending_ = false;
      if (row_ == top_)
        ScrollRegion(false);
      else if (row_ > 0)
        --row_;
      return i + 2;
    }
    if (byte == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
      std::vector<int> params;
      int value = -1;
      std::size_t j = i + 2;
      for (; j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';'); ++j) {
        if (s[j] == ';') {
          params.push_back(value);
          value = -1;
        } else {
          value = (value < 0 ? 0 : value * 10) + (s[j] - '0');
        }
      }
      if (value >= 0 || !params.empty()) params.push_back(value);
      Control(s[j], params);
      return j + 1;
    }
    EXPECT_GE(byte, 32) << "a control byte " << int(byte) << " reached the terminal";
    const std::size_t length = byte < 0x80 ? 1 : 2;
    Put(s.substr(i, length));
    return i + length;
  }

  bool bce_;
  int rows_, columns_;
  std::vector<std::vector<ModelCell>> cells_;
  int row_ = 0, column_ = 0, top_ = 0, bottom_;
  bool pending_ = false;
  int fg_ = -1, bg_ = -1;
  bool blink_ = false, reverse_ = false;
};

using Screen = std::array<std::uint8_t, platform::kScreenBytes>;

// A page of lines of random length in one attribute over a blank tail, a
// status row of its own, now and then a cell of another attribute.
class Screens {
 public:
  explicit Screens(unsigned seed) : random_(seed) {}
  void Line(Screen& s, int row) {
    const int length = Pick(0, 79);
    for (int c = 0; c < platform::kScreenColumns; ++c) {
      const bool text = c < length;
      s[(row * 80 + c) * 2] = static_cast<std::uint8_t>(text ? Pick(0, 255) : ' ');
      s[(row * 80 + c) * 2 + 1] = Pick(0, 30) == 0 ? static_cast<std::uint8_t>(Pick(0, 255)) : 0x1F;
    }
  }
  Screen Page() {
    Screen s{};
    for (int r = 0; r < platform::kScreenRows; ++r) Line(s, r);
    return s;
  }
  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

 private:
  std::mt19937 random_;
};

void ShiftPage(Screen& s, bool up) {
  constexpr std::size_t kRow = platform::kScreenColumns * 2;
  if (up)
    std::memmove(s.data(), s.data() + kRow, 23 * kRow);
  else
    std::memmove(s.data() + kRow, s.data(), 23 * kRow);
}

ModelCell Expected(const Screen& s, int r, int c) {
  const std::uint8_t ch = s[(r * 80 + c) * 2], a = s[(r * 80 + c) * 2 + 1];
  return {ch == 0 ? " " : TestGlyph(ch), host::TerminalColor(a & 15),
          host::TerminalColor((a >> 4) & 7) & 7, (a & 0x80) != 0};
}

// A blank shows only its background.
bool Matches(const ModelCell& shown, const ModelCell& want) {
  return shown == want || (want.glyph == " " && shown.glyph == " " && shown.bg == want.bg &&
                           shown.reverse == want.reverse);
}

void ExpectShows(const ModelTerminal& t, const Screen& s, int step) {
  int wrong = 0;
  for (int r = 0; r < platform::kScreenRows; ++r) {
    for (int c = 0; c < platform::kScreenColumns && wrong < 3; ++c) {
      const ModelCell want = Expected(s, r, c);
      const ModelCell& shown = t.At(r, c);
      if (Matches(shown, want)) continue;
      ++wrong;
      ADD_FAILURE() << "step " << step << ": row " << r << " column " << c << " shows '"
                    << t.At(r, c).glyph << "' " << t.At(r, c).fg << "/" << t.At(r, c).bg;
    }
  }
}

class ScreenWriterTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScreenWriterTest, TheTerminalShowsEveryScreen) {
  const bool bce = GetParam();
  host::ScreenWriter writer(Controls(bce));
  ModelTerminal terminal(bce);
  Screens screens(bce ? 7 : 11);
  Screen s = screens.Page();
  for (int step = 0; step < 400; ++step) {
    switch (screens.Pick(0, 7)) {
      case 0:
        s = screens.Page();
        break;
      case 1:
      case 2:
        ShiftPage(s, true);
        screens.Line(s, 23);
        break;
      case 3:
        ShiftPage(s, false);
        screens.Line(s, 0);
        break;
      case 4:
        screens.Line(s, 24);
        break;
      case 5:
        writer.Forget();
        break;
      default:
        for (int k = screens.Pick(0, 5); k > 0; --k)
          s[screens.Pick(0, platform::kScreenBytes - 1)] ^= 0x41;
    }
    const bool cursor = screens.Pick(0, 4) == 0;
    const int row = screens.Pick(0, 24), column = screens.Pick(0, 79);
    std::string out;
    writer.Update(s.data(), cursor ? row : -1, cursor ? column : -1, out);
    terminal.Feed(out);
    ExpectShows(terminal, s, step);
    if (cursor) {
      EXPECT_EQ(terminal.row() * 100 + terminal.column(), row * 100 + column);
    }
    if (::testing::Test::HasFailure()) return;
  }
  std::string out;
  writer.Release(out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.WholeRegion());
}

INSTANTIATE_TEST_SUITE_P(Erase, ScreenWriterTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "KeepsBackground" : "ToDefault");
                         });

// An arrow key's page: the terminal scrolls the page rows and only the line
// that comes in is written, its blank tail erased where that keeps the colour.
TEST(ScreenWriter, ALineDownIsAScrollAndOneLine) {
  host::ScreenWriter writer(Controls(true));
  Screens screens(3);
  Screen s = screens.Page();
  std::string out;
  writer.Update(s.data(), -1, -1, out);
  ShiftPage(s, true);
  const std::string line = "The next line of the chapter";
  for (int c = 0; c < platform::kScreenColumns; ++c) {
    s[(23 * 80 + c) * 2] = static_cast<std::uint8_t>(c < int(line.size()) ? line[c] : ' ');
    s[(23 * 80 + c) * 2 + 1] = 0x1F;
  }
  out.clear();
  writer.Update(s.data(), -1, -1, out);
  EXPECT_LE(out.size(), 8 + 1 + 14 + line.size() + 3) << out;
  EXPECT_NE(out.find(line), std::string::npos);
}

}  // namespace

namespace {

// On a terminal wider than the screen an erase would colour the columns
// beyond it: the blank ends are written instead.
TEST(ScreenWriter, RowEndsAreWrittenWhereAnEraseWouldReachBeyond) {
  host::ScreenWriter writer(Controls(true));
  Screens screens(5);
  const Screen s = screens.Page();
  std::string out;
  writer.Update(s.data(), -1, -1, out);
  EXPECT_NE(out.find("\x1b[K"), std::string::npos);
  writer.EraseRowEnds(false);
  writer.Forget();
  out.clear();
  writer.Update(s.data(), -1, -1, out);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
}

}  // namespace

namespace {

// A terminal too small for the screen (or too short, or too narrow): as many
// rows and columns of it as fit, over a last row with the notice in reverse;
// nothing of what the terminal showed before stays, and the next update
// draws the whole screen again.
TEST(ScreenWriter, ACutScreenShowsWhatFitsAndTheNotice) {
  struct Size {
    int rows, columns;
  };
  const std::string notice = " the notice, longer than the narrowest terminal ";
  for (const Size size : {Size{20, 60}, Size{30, 100}, Size{25, 79}, Size{24, 80}, Size{1, 10}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    host::WriterControls controls = Controls(true);
    controls.reverse = "\x1b[7m";
    host::ScreenWriter writer(controls);
    const Screen s = Screens(7).Page();
    ModelTerminal t(true, size.rows, size.columns);
    t.Feed(std::string(static_cast<std::size_t>(size.rows * size.columns), 'x'));
    std::string out;
    writer.DrawCut(s.data(), size.rows, size.columns, notice, out);
    t.Feed(out);
    const int rows = std::min(size.rows - 1, platform::kScreenRows);
    const int columns = std::min(size.columns, platform::kScreenColumns);
    int wrong = 0;
    for (int r = 0; r < size.rows && wrong < 3; ++r) {
      for (int c = 0; c < size.columns && wrong < 3; ++c) {
        ModelCell want;
        if (r == size.rows - 1) {
          if (c < int(notice.size())) want = ModelCell{notice.substr(c, 1), -1, -1, false, true};
        } else if (r < rows && c < columns) {
          want = Expected(s, r, c);
        }
        if (Matches(t.At(r, c), want)) continue;
        ++wrong;
        ADD_FAILURE() << "row " << r << " column " << c << " shows '" << t.At(r, c).glyph << "'";
      }
    }
    ModelTerminal whole(true);
    out.clear();
    writer.Update(s.data(), -1, -1, out);
    whole.Feed(out);
    ExpectShows(whole, s, 0);
  }
}

}  // namespace
