// The screen writer against a model terminal: after every update the model
// must show exactly the screen, through random edits, page rows moved by
// any number of lines both ways, whole new pages, forgotten contents and
// changes of size, on descriptions with and without a scroll region, with
// and without the wait at the last column, with and without an erase that
// keeps the background, for 16, 8 and no colours.
#include "host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/charset.h"
#include "host/terminal/screen_style.h"

namespace {

using host::ColorDepth;
using platform::kScreenBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
using Screen = std::array<std::uint8_t, kScreenBytes>;

// Glyphs of one byte for printable ASCII, of two for every other code; 0 and
// the space are blanks.
std::string TestGlyph(int b) {
  if (b == 0) return " ";
  if (b >= 32 && b < 127) return std::string(1, static_cast<char>(b));
  const int cp = 0x100 + b;
  return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
}

std::array<std::string, 256> TestGlyphs() {
  std::array<std::string, 256> g;
  for (int b = 0; b < 256; ++b) g[b] = TestGlyph(b);
  return g;
}

struct Kind {
  const char* name;
  bool csr, xenl, bce;
  ColorDepth depth;
  bool rmam = false;  // margins can be switched off (taken as off while held)
};

host::Description Describe(const Kind& k) {
  host::Description d;
  d.cup = "\x1b[%i%p1%d;%p2%dH";
  if (k.csr) {
    d.csr = "\x1b[%i%p1%d;%p2%dr";
    d.ri = "\x1bM";
  }
  d.ind = "\n";
  if (k.csr && k.depth == ColorDepth::Sixteen) {
    d.indn = "\x1b[%p1%dS";
    d.rin = "\x1b[%p1%dT";
  }
  d.el = "\x1b[K";
  d.clear = "\x1b[H\x1b[2J";
  d.sgr0 = "\x1b[m";
  d.bold = "\x1b[1m";
  d.blink = "\x1b[5m";
  d.rev = "\x1b[7m";
  d.smul = "\x1b[4m";
  d.civis = "\x1b[?25l";
  d.cnorm = "\x1b[?25h";
  if (k.depth != ColorDepth::None) {
    d.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
    d.setab = "\x1b[4%p1%dm";
    d.colors = k.depth == ColorDepth::Sixteen ? 16 : 8;
  }
  d.am = true;
  d.xenl = k.xenl;
  d.bce = k.bce;
  if (k.rmam) d.rmam = "\x1b[?7l";
  return d;
}

struct ModelCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;  // -1: the terminal's own
  bool bold = false, blink = false, reverse = false, underline = false;
  bool operator==(const ModelCell&) const = default;
};

// A terminal with automatic margins, by the description's flags: waiting at
// the last column to wrap (xenl) or wrapping at once, erasing with the
// current background (bce) or the terminal's own.
class ModelTerminal {
 public:
  ModelTerminal(const Kind& kind, int rows, int columns)
      : kind_(kind),
        rows_(rows),
        columns_(columns),
        cells_(rows, std::vector<ModelCell>(columns)),
        bottom_(rows - 1),
        margins_(!kind.rmam) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }
  const ModelCell& At(int row, int column) const { return cells_[row][column]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorVisible() const { return visible_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int scrolled() const { return scrolled_; }

 private:
  ModelCell Blank() const {
    ModelCell c;
    if (kind_.bce) c.bg = bg_;
    return c;
  }
  void Fill(std::vector<ModelCell>& row) const {
    for (ModelCell& c : row) c = Blank();
  }
  void ScrollRegion(bool up) {
    ++scrolled_;
    if (up) {
      for (int r = top_; r < bottom_; ++r) cells_[r] = cells_[r + 1];
      Fill(cells_[bottom_]);
    } else {
      for (int r = bottom_; r > top_; --r) cells_[r] = cells_[r - 1];
      Fill(cells_[top_]);
    }
  }
  void Index() {
    if (row_ == bottom_) {
      ScrollRegion(true);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }
  // The few forms the tests use: combining accents (U+0300-036F) and CJK
  // ideographs (U+4E00-9FFF).
  static char32_t CodeOf(const std::string& g) {
    if (g.size() == 2) return ((g[0] & 0x1F) << 6) | (g[1] & 0x3F);
    if (g.size() == 3) return ((g[0] & 0x0F) << 12) | ((g[1] & 0x3F) << 6) | (g[2] & 0x3F);
    return 0;
  }
  static bool Combining(const std::string& g) { return CodeOf(g) >= 0x300 && CodeOf(g) < 0x370; }
  static bool Wide(const std::string& g) { return CodeOf(g) >= 0x4E00 && CodeOf(g) < 0xA000; }
  void Put(const std::string& glyph) {
    if (pending_) {
      pending_ = false;
      column_ = 0;
      Index();
    }
    cells_[row_][column_] = ModelCell{glyph, fg_, bg_, bold_, blink_, reverse_, underline_};
    if (column_ < columns_ - 1) {
      ++column_;
    } else if (margins_ && kind_.xenl) {
      pending_ = true;
    } else if (margins_) {
      column_ = 0;
      Index();
    }
  }
  void Sgr(const std::vector<int>& params) {
    for (int p : params) {
      if (p <= 0) fg_ = bg_ = -1, bold_ = blink_ = reverse_ = underline_ = false;
      if (p == 1) bold_ = true;
      if (p == 4) underline_ = true;
      if (p == 5) blink_ = true;
      if (p == 7) reverse_ = true;
      if (p >= 30 && p <= 37) fg_ = p - 30;
      if (p >= 90 && p <= 97) fg_ = p - 82;
      if (p >= 40 && p <= 47) bg_ = p - 40;
    }
  }
  void Control(char final, const std::vector<int>& params, bool question) {
    auto param = [&](std::size_t k, int otherwise) {
      return k < params.size() && params[k] > 0 ? params[k] : otherwise;
    };
    pending_ = false;
    if (question) {
      const bool on = final == 'h';
      if (param(0, 0) == 25) visible_ = on;
      if (param(0, 0) == 7) margins_ = on;
      return;
    }
    switch (final) {
      case 'H':
        row_ = std::min(param(0, 1) - 1, rows_ - 1);
        column_ = std::min(param(1, 1) - 1, columns_ - 1);
        break;
      case 'J':
        for (auto& r : cells_) Fill(r);
        break;
      case 'K':
        for (int c = column_; c < columns_; ++c) cells_[row_][c] = Blank();
        break;
      case 'r':
        EXPECT_TRUE(kind_.csr) << "a scroll region on a terminal without one";
        top_ = param(0, 1) - 1;
        bottom_ = param(1, rows_) - 1;
        row_ = column_ = 0;
        break;
      case 'S':
      case 'T':
        for (int n = param(0, 1); n > 0; --n) ScrollRegion(final == 'S');
        break;
      case 'm':
        Sgr(params.empty() ? std::vector<int>{0} : params);
        break;
      default:
        ADD_FAILURE() << "unexpected control " << final;
    }
  }
  std::size_t Csi(const std::string& s, std::size_t i) {
    std::vector<int> params;
    int value = -1;
    std::size_t j = i + 2;
    const bool question = j < s.size() && s[j] == '?';
    if (question) ++j;
    for (; j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';'); ++j) {
      if (s[j] == ';') {
        params.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (s[j] - '0');
      }
    }
    if (value >= 0 || !params.empty()) params.push_back(value);
    Control(s[j], params, question);
    return j + 1;
  }
  std::size_t Step(const std::string& s, std::size_t i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte == '\n') {
      pending_ = false;
      Index();
      return i + 1;
    }
    if (byte == '\r') {
      pending_ = false;
      column_ = 0;
      return i + 1;
    }
    if (byte == 0x1b && i + 1 < s.size() && s[i + 1] == 'M') {
      pending_ = false;
      if (row_ == top_) {
        ScrollRegion(false);
      } else if (row_ > 0) {
        --row_;
      }
      return i + 2;
    }
    if (byte == 0x1b && i + 1 < s.size() && s[i + 1] == '[') return Csi(s, i);
    EXPECT_GE(byte, 32) << "a control byte " << int(byte) << " reached the terminal";
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    const std::string glyph = s.substr(i, length);
    if (Combining(glyph) && column_ > 0) {
      cells_[row_][pending_ ? column_ : column_ - 1].glyph += glyph;
    } else {
      Put(glyph);
      if (Wide(glyph)) Put("");  // the second column of a double-width character
    }
    return i + length;
  }

  Kind kind_;
  int rows_, columns_;
  std::vector<std::vector<ModelCell>> cells_;
  int row_ = 0, column_ = 0, top_ = 0, bottom_;
  bool pending_ = false;
  bool margins_;
  bool visible_ = true;
  int fg_ = -1, bg_ = -1;
  bool bold_ = false, blink_ = false, reverse_ = false, underline_ = false;
  int scrolled_ = 0;
};

// How a cell of the screen must look on a terminal of this depth.
ModelCell Expected(const Screen& s, int r, int c, ColorDepth depth) {
  const std::uint8_t ch = s[(r * 80 + c) * 2], a = s[(r * 80 + c) * 2 + 1];
  const host::CellStyle style = host::StyleFor(a, depth);
  ModelCell m;
  m.glyph = style.hidden ? " " : TestGlyph(ch);
  m.fg = style.fg;
  m.bg = style.bg;
  m.bold = style.styles & host::kStyleBold;
  m.blink = style.styles & host::kStyleBlink;
  m.reverse = style.styles & host::kStyleReverse;
  m.underline = style.styles & host::kStyleUnderline;
  return m;
}

// A blank shows only its background, reverse and underline.
bool Matches(const ModelCell& shown, const ModelCell& want) {
  if (want.glyph != " ") return shown == want;
  return shown.glyph == " " && shown.bg == want.bg && shown.reverse == want.reverse &&
         shown.underline == want.underline;
}

// Every cell of the terminal: the screen's where the viewport puts it, blank
// in the terminal's own colours elsewhere. The bottom right cell of a
// terminal that wraps at once cannot be written without scrolling it.
void ExpectShows(const ModelTerminal& t, const Screen& s, const host::Viewport& v, const Kind& kind,
                 const std::string& notice, const std::string& step) {
  const ColorDepth depth = kind.depth;
  const bool lastCellWraps = !kind.xenl && !kind.rmam;
  int wrong = 0;
  for (int r = 0; r < t.rows() && wrong < 3; ++r) {
    for (int c = 0; c < t.columns() && wrong < 3; ++c) {
      ModelCell want;
      const int sr = r - v.top + v.firstRow, sc = c - v.left;
      if (v.notice && r == t.rows() - 1) {
        if (c < static_cast<int>(notice.size())) want = {notice.substr(c, 1)};
        want.reverse = c < static_cast<int>(notice.size());
      } else if (sr >= v.firstRow && sr < v.firstRow + v.rows && sc >= 0 && sc < v.columns) {
        want = Expected(s, sr, sc, depth);
      }
      if (Matches(t.At(r, c), want)) continue;
      if (lastCellWraps && r == t.rows() - 1 && c == t.columns() - 1) continue;
      ++wrong;
      ADD_FAILURE() << step << ": terminal row " << r << " column " << c << " shows '"
                    << t.At(r, c).glyph << "' " << t.At(r, c).fg << "/" << t.At(r, c).bg
                    << ", wants '" << want.glyph << "' " << want.fg << "/" << want.bg;
    }
  }
}

// A page of lines of random length in one attribute over a blank tail, a
// status row of its own, now and then a cell of another attribute.
class Screens {
 public:
  explicit Screens(unsigned seed) : random_(seed) {}
  void Line(Screen& s, int row) {
    const int length = Pick(0, 79);
    const std::uint8_t look = Pick(0, 3) == 0 ? static_cast<std::uint8_t>(Pick(0, 255)) : 0x1F;
    for (int c = 0; c < kScreenColumns; ++c) {
      const bool text = c < length;
      s[(row * 80 + c) * 2] = static_cast<std::uint8_t>(text ? Pick(1, 255) : ' ');
      s[(row * 80 + c) * 2 + 1] = Pick(0, 30) == 0 ? static_cast<std::uint8_t>(Pick(0, 255)) : look;
    }
  }
  Screen Page() {
    Screen s{};
    for (int r = 0; r < kScreenRows; ++r) Line(s, r);
    return s;
  }
  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

 private:
  std::mt19937 random_;
};

constexpr std::size_t kRow = kScreenColumns * 2;

// The page rows moved `by` lines (up when positive), the rows that come in new.
void MovePage(Screen& s, int by, Screens& screens) {
  const int k = std::abs(by);
  if (k >= 24) {
    for (int r = 0; r < 24; ++r) screens.Line(s, r);
    return;
  }
  if (by > 0) {
    std::memmove(s.data(), s.data() + k * kRow, (24 - k) * kRow);
    for (int r = 24 - k; r < 24; ++r) screens.Line(s, r);
  } else {
    std::memmove(s.data() + k * kRow, s.data(), (24 - k) * kRow);
    for (int r = 0; r < k; ++r) screens.Line(s, r);
  }
}

struct Size {
  int rows, columns;
};

host::ScreenWriter MakeWriter(const Kind& k) {
  const host::Description d = Describe(k);
  return host::ScreenWriter(d, host::Looks(d, k.depth), TestGlyphs(), host::AppendUtf8);
}

class ScreenWriterTest : public ::testing::TestWithParam<Kind> {};

TEST_P(ScreenWriterTest, TheTerminalShowsEveryScreen) {
  const Kind kind = GetParam();
  host::ScreenWriter writer = MakeWriter(kind);
  Screens screens(static_cast<unsigned>(std::strlen(kind.name)) * 7919u);
  const std::vector<Size> sizes = {{25, 80}, {24, 80}, {30, 100}, {20, 60}, {25, 80}};
  const std::string notice = " too small ";
  for (const Size size : sizes) {
    ModelTerminal terminal(kind, size.rows, size.columns);
    terminal.Feed(std::string(static_cast<std::size_t>(size.rows * size.columns / 2), 'x'));
    writer.Forget();
    Screen s = screens.Page();
    for (int step = 0; step < 150; ++step) {
      switch (screens.Pick(0, 9)) {
        case 0:
          s = screens.Page();
          break;
        case 1:
        case 2:
        case 3:
          MovePage(s, screens.Pick(1, 24) * (screens.Pick(0, 1) ? 1 : -1), screens);
          break;
        case 4:
          if (screens.Pick(0, 1)) {
            screens.Line(s, 24);
          } else {
            for (int c = 0; c < 80; ++c) s[(24 * 80 + c) * 2] = ' ';  // row 25 blank
          }
          break;
        case 5:
          writer.Forget();
          break;
        default:
          for (int k = screens.Pick(0, 5); k > 0; --k) s[screens.Pick(0, kScreenBytes - 1)] ^= 0x41;
      }
      const bool cursor = screens.Pick(0, 4) == 0;
      const int row = screens.Pick(0, 24), column = screens.Pick(0, 79);
      const host::Viewport view = host::ChooseViewport(
          size.rows, size.columns, host::RowHoldsLine(s.data(), kScreenRows - 1));
      std::string out;
      writer.Update(s.data(), nullptr, cursor ? row : -1, cursor ? column : -1, view, notice, out);
      terminal.Feed(out);
      const std::string where = std::string(kind.name) + " " + std::to_string(size.columns) + "x" +
                                std::to_string(size.rows) + " step " + std::to_string(step);
      ExpectShows(terminal, s, view, kind, notice, where);
      const bool inSight = cursor && row >= view.firstRow && row < view.firstRow + view.rows &&
                           column < view.columns;
      EXPECT_EQ(terminal.cursorVisible(), inSight) << where;
      if (inSight) {
        EXPECT_EQ(terminal.row() * 1000 + terminal.column(),
                  (view.top + row - view.firstRow) * 1000 + view.left + column)
            << where;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

const Kind kKinds[] = {
    {"xterm", true, true, true, ColorDepth::Sixteen},
    {"screen", true, true, false, ColorDepth::Eight},
    {"vt100", true, true, false, ColorDepth::None},
    {"linux", true, true, true, ColorDepth::Eight},
    {"mono_bce", true, true, true, ColorDepth::None},
    {"sixteen_plain", true, true, false, ColorDepth::Sixteen},
    {"no_region", false, true, true, ColorDepth::Sixteen},
    {"no_region_mono", false, true, false, ColorDepth::None},
    {"ansi", false, false, false, ColorDepth::Eight},
    {"wraps_at_once_bce", true, false, true, ColorDepth::Sixteen},
    {"wraps_at_once_margins_off", true, false, false, ColorDepth::Eight, true},
    {"no_region_wraps_at_once", false, false, true, ColorDepth::None},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, ScreenWriterTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Page rows moved by 1 to 24 lines either way reach the terminal exactly;
// where it has a scroll region the moved rows are scrolled, and that costs
// fewer bytes than writing them again.
TEST(ScreenWriter, MovedRowsScrollWhereThereIsARegion) {
  for (const Kind kind : {kKinds[0], kKinds[2], kKinds[9], kKinds[6]}) {
    Kind plain = kind;
    plain.csr = false;
    for (int by = -24; by <= 24; ++by) {
      if (by == 0) continue;
      host::ScreenWriter writer = MakeWriter(kind);
      host::ScreenWriter rewriter = MakeWriter(plain);
      ModelTerminal terminal(kind, 25, 80);
      Screens screens(static_cast<unsigned>(by + 100));
      Screen s = screens.Page();
      const host::Viewport view = host::ChooseViewport(25, 80, true);
      std::string out, again;
      writer.Update(s.data(), nullptr, -1, -1, view, "", out);
      rewriter.Update(s.data(), nullptr, -1, -1, view, "", again);
      terminal.Feed(out);
      MovePage(s, by, screens);
      out.clear();
      again.clear();
      writer.Update(s.data(), nullptr, -1, -1, view, "", out);
      rewriter.Update(s.data(), nullptr, -1, -1, view, "", again);
      const int scrolledBefore = terminal.scrolled();
      terminal.Feed(out);
      const std::string where = std::string(kind.name) + " by " + std::to_string(by);
      ExpectShows(terminal, s, view, kind, "", where);
      // With a few rows kept, whether to scroll depends on what they hold.
      const bool scrolled = terminal.scrolled() > scrolledBefore;
      if (std::abs(by) <= 20) {
        EXPECT_EQ(scrolled, kind.csr) << where;
      }
      if (std::abs(by) == 24) {
        EXPECT_FALSE(scrolled) << where;
      }
      if (scrolled) {
        EXPECT_LT(out.size(), again.size()) << where << ": against written again";
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// An arrow key's page: the terminal scrolls the page rows and only the line
// that comes in is written, its blank tail erased where that keeps the colour.
TEST(ScreenWriter, ALineDownIsAScrollAndOneLine) {
  host::ScreenWriter writer = MakeWriter(kKinds[0]);
  Screens screens(3);
  Screen s = screens.Page();
  const host::Viewport view = host::ChooseViewport(25, 80, true);
  std::string out;
  writer.Update(s.data(), nullptr, -1, -1, view, "", out);
  std::memmove(s.data(), s.data() + kRow, 23 * kRow);
  const std::string line = "The next line of the chapter";
  for (int c = 0; c < kScreenColumns; ++c) {
    s[(23 * 80 + c) * 2] = static_cast<std::uint8_t>(c < int(line.size()) ? line[c] : ' ');
    s[(23 * 80 + c) * 2 + 1] = 0x1F;
  }
  out.clear();
  writer.Update(s.data(), nullptr, -1, -1, view, "", out);
  EXPECT_LE(out.size(), 8 + 1 + 11 + line.size() + 3) << out;
  EXPECT_NE(out.find(line), std::string::npos);
}

// The next hit one line on: the page scrolls, the old hit row loses its
// reversed look, the new one takes it and the line that comes in is written;
// rows next to each other are reached with a line feed, not an address.
TEST(ScreenWriter, ANextHitIsAScrollAndThreeRows) {
  const Kind kind = kKinds[0];
  host::ScreenWriter writer = MakeWriter(kind);
  ModelTerminal terminal(kind, 25, 80);
  const host::Viewport view = host::ChooseViewport(25, 80, true);
  auto line = [](Screen& s, int row, int number, bool hit) {
    const std::string text = "Line " + std::to_string(100000 + number) +
                             " fox jumps over a lazy dog, zebraquokka, and on to the end";
    for (int c = 0; c < kScreenColumns; ++c) {
      const bool in = c < static_cast<int>(text.size());
      s[(row * 80 + c) * 2] = static_cast<std::uint8_t>(in ? text[c] : ' ');
      s[(row * 80 + c) * 2 + 1] = hit && in ? 0x71 : 0x1F;
    }
  };
  auto hitScreen = [&](int hitLine) {
    Screen s{};
    for (int r = 0; r < 24; ++r) line(s, r, hitLine - 10 + r, r == 10);
    return s;
  };
  std::string out;
  writer.Update(hitScreen(30).data(), nullptr, -1, -1, view, "", out);
  terminal.Feed(out);
  const std::size_t text = 3 * 69;
  for (int hit = 31; hit < 34; ++hit) {
    out.clear();
    const Screen s = hitScreen(hit);
    writer.Update(s.data(), nullptr, -1, -1, view, "", out);
    terminal.Feed(out);
    ExpectShows(terminal, s, view, kind, "", "hit " + std::to_string(hit));
    EXPECT_LE(out.size(), text + 2 * 8 + 2 * 8 + 2 + 2) << out;
  }
}

// On a terminal wider than the screen an erase would colour the columns
// beyond it: the blank ends are written instead.
TEST(ScreenWriter, RowEndsAreWrittenWhereAnEraseWouldReachBeyond) {
  host::ScreenWriter writer = MakeWriter(kKinds[0]);
  const Screen s = Screens(5).Page();
  std::string out;
  writer.Update(s.data(), nullptr, -1, -1, host::ChooseViewport(25, 80, true), "", out);
  EXPECT_NE(out.find("\x1b[K"), std::string::npos);
  out.clear();
  writer.Update(s.data(), nullptr, -1, -1, host::ChooseViewport(25, 100, true), "", out);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
}

}  // namespace

namespace {

// Which rows of the screen a terminal of each size shows, and where.
TEST(Viewport, TheRuleForEachSize) {
  struct Case {
    const char* what;
    int height, width;
    bool row25Line;
    host::Viewport want;
  };
  const std::vector<Case> cases = {
      {"80 x 25", 25, 80, true, {25, 80, 0, 25, 80, 0, 0, false}},
      {"centred on 120 x 40", 40, 120, true, {40, 120, 0, 25, 80, 7, 20, false}},
      {"centred on 81 x 26", 26, 81, true, {26, 81, 0, 25, 80, 0, 0, false}},
      {"80 x 24 with a status line: row 1 gives way",
       24,
       80,
       true,
       {24, 80, 1, 24, 80, 0, 0, false}},
      {"80 x 24, row 25 blank: it gives way", 24, 80, false, {24, 80, 0, 24, 80, 0, 0, false}},
      {"100 x 24 centred across", 24, 100, true, {24, 100, 1, 24, 80, 0, 10, false}},
      {"79 x 25 is too narrow", 25, 79, true, {25, 79, 0, 24, 79, 0, 0, true}},
      {"80 x 23 is too short", 23, 80, true, {23, 80, 0, 22, 80, 0, 0, true}},
      {"60 x 20", 20, 60, true, {20, 60, 0, 19, 60, 0, 0, true}},
      {"one row", 1, 10, true, {1, 10, 0, 0, 10, 0, 0, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::ChooseViewport(c.height, c.width, c.row25Line), c.want) << c.what;
  }
}

}  // namespace

namespace {

std::string Utf8(char32_t c) {
  std::string out;
  host::AppendUtf8(c, out);
  return out;
}

// A row of the screen with text beside some of its cells: Greek letters,
// a pair of CJK ideographs (two cells each) and a letter with an accent.
struct TextRow {
  Screen cells{};
  std::array<platform::CellText, 2000> plane{};
  void Put(int row, int column, std::uint8_t byte, char32_t c, char32_t mark = 0) {
    const int i = row * 80 + column;
    cells[i * 2] = byte;
    cells[i * 2 + 1] = 0x1F;
    plane[i] = platform::CellText{{c, mark, 0}, byte};
  }
  void Wide(int row, int column, char32_t c) {
    Put(row, column, 0xFE, c);
    Put(row, column + 1, ' ', platform::kWideRest);
  }
};

TextRow Texts() {
  TextRow t;
  for (int i = 0; i < 2000; ++i) {
    t.cells[i * 2] = ' ';
    t.cells[i * 2 + 1] = 0x1F;
  }
  for (int row = 0; row < 24; row += 3) {
    t.Put(row, 0, 0xFE, 0x03A9);  // Ω, not in code page 437: its stand-in is the block
    t.Put(row, 1, 'e', 'e', 0x0301);
    t.Wide(row, 4, 0x4E2D);
    t.Wide(row, 6, 0x6587);
  }
  return t;
}

// What the model shows at a cell with text: the text's bytes, the second
// column of a wide character empty.
void ExpectText(const ModelTerminal& t, int row, int column, const std::string& want,
                const std::string& step) {
  EXPECT_EQ(t.At(row, column).glyph, want) << step << " row " << row << " column " << column;
}

// The text beside the cells is drawn for every cell where it stands, moves
// with the rows it lies on, and gives way to a code page 437 byte written
// over either half of a double-width character.
TEST(ScreenWriter, TextBesideTheCells) {
  for (const Kind kind : {kKinds[0], kKinds[2], kKinds[6]}) {
    host::ScreenWriter writer = MakeWriter(kind);
    ModelTerminal terminal(kind, 25, 80);
    const host::Viewport view = host::ChooseViewport(25, 80, true);
    TextRow t = Texts();
    std::string out;
    writer.Update(t.cells.data(), t.plane.data(), -1, -1, view, "", out);
    terminal.Feed(out);
    const std::string where = kind.name;
    ExpectText(terminal, 0, 0, Utf8(0x03A9), where);
    ExpectText(terminal, 0, 1, "e" + Utf8(0x0301), where);
    ExpectText(terminal, 0, 4, Utf8(0x4E2D), where);
    ExpectText(terminal, 0, 5, "", where);
    ExpectText(terminal, 0, 6, Utf8(0x6587), where);
    ExpectText(terminal, 0, 8, " ", where);

    // Three lines on: the rows with text move up.
    std::memmove(t.cells.data(), t.cells.data() + 3 * kRow, 21 * kRow);
    std::move(t.plane.begin() + 240, t.plane.begin() + 1920, t.plane.begin());
    for (int i = 21 * 80; i < 24 * 80; ++i) {
      t.cells[i * 2] = 'x';
      t.plane[i] = {};
    }
    out.clear();
    writer.Update(t.cells.data(), t.plane.data(), -1, -1, view, "", out);
    terminal.Feed(out);
    ExpectText(terminal, 0, 4, Utf8(0x4E2D), where + " moved");
    ExpectText(terminal, 21, 4, "x", where + " moved");

    // A byte written over the second half, then over the first of the other.
    t.cells[(3 * 80 + 5) * 2] = '#';
    t.cells[(3 * 80 + 6) * 2] = '%';
    out.clear();
    writer.Update(t.cells.data(), t.plane.data(), -1, -1, view, "", out);
    terminal.Feed(out);
    ExpectText(terminal, 3, 4, TestGlyph(0xFE), where + " overwritten");  // the stand-in, alone
    ExpectText(terminal, 3, 5, "#", where + " overwritten");
    ExpectText(terminal, 3, 6, "%", where + " overwritten");
    ExpectText(terminal, 3, 7, " ", where + " overwritten");
    ExpectText(terminal, 6, 4, Utf8(0x4E2D), where + " untouched");

    // Text that holds a control is never sent: the cell's byte shows.
    t.Put(9, 10, 'a', 0x01, 0x0301);
    t.Put(9, 11, 'b', 0x9B);
    out.clear();
    writer.Update(t.cells.data(), t.plane.data(), -1, -1, view, "", out);
    terminal.Feed(out);
    ExpectText(terminal, 9, 10, "a", where + " control");
    ExpectText(terminal, 9, 11, "b", where + " control");
    EXPECT_EQ(out.find('\x01'), std::string::npos) << where;
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos) << where;

    // No text at all: the stand-ins.
    out.clear();
    writer.Update(t.cells.data(), nullptr, -1, -1, view, "", out);
    terminal.Feed(out);
    ExpectText(terminal, 0, 0, TestGlyph(0xFE), where + " without the plane");
    ExpectText(terminal, 0, 1, "e", where + " without the plane");
  }
}

}  // namespace
