// The screen as pictures of its characters and attributes.
#include "support/screen_picture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/console.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace support {
namespace {

// The cell offsets below count on these matching platform::kScreenBytes: 25 * 80 cells of 2 bytes
// make 4000.
constexpr int kRows = 25, kColumns = 80;

// The span is a view, so it copies nothing and must not outlive the memory it points at.
std::span<const std::uint8_t> ConsoleCells() {
  return {platform::ScreenMemory(platform::kColorSegment), platform::kScreenBytes};
}

// The character and the attribute of a cell, 1-based.
std::uint8_t CharOf(std::span<const std::uint8_t> cells, int column, int row) {
  // Nothing is bounds-checked here, so callers test the size first. Column 80 of row 25 gives (24
  // * 80 + 79) * 2 = 3998, and its attribute is the byte after, 3999.
  return cells[static_cast<std::size_t>(((row - 1) * kColumns + column - 1) * 2)];
}
std::uint8_t AttrOf(std::span<const std::uint8_t> cells, int column, int row) {
  return cells[static_cast<std::size_t>(((row - 1) * kColumns + column - 1) * 2 + 1)];
}

// A final '\n' adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives three.
std::vector<std::string> Lines(const std::string& picture) {
  std::vector<std::string> lines;
  std::istringstream in(picture);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A UTF-8 line as its characters, one string each.
std::vector<std::string> Characters(const std::string& line) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < line.size();) {
    // Starting at 1 guarantees progress even on a stray continuation byte. For ╔ (E2 95 94) the
    // loop takes n to 3.
    std::size_t n = 1;
    while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(line.substr(i, n));
    i += n;
  }
  return chars;
}

// 1-based: the first column where the two lines differ.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
  // Splitting into characters first makes the result a screen column and not a byte offset. When
  // one line is the start of the other, the answer is the column just past the shorter: "ab" and
  // "abc" give 3.
  const std::vector<std::string> x = Characters(a), y = Characters(b);
  const auto [ix, iy] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  return static_cast<std::size_t>(ix - x.begin()) + 1;
}

std::string Hex(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace

std::string ScreenPicture() {
  return ScreenPicture(ConsoleCells());
}

std::string ScreenPicture(std::span<const std::uint8_t> cells) {
  // A span of another size, such as an empty one, yields a text that can be compared, and no cell
  // is read.
  if (cells.size() != platform::kScreenBytes) return "(no screen)\n";
  std::string picture;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (int column = 1; column <= kColumns; ++column)
      platform::AppendUtf8(platform::Cp437ToUnicode(CharOf(cells, column, row)), line);
    // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    picture += line + '\n';
  }
  return picture;
}

std::string AttrPicture(const AttrLegend& legend) {
  return AttrPicture(ConsoleCells(), legend);
}

std::string AttrPicture(std::span<const std::uint8_t> cells, const AttrLegend& legend) {
  if (cells.size() != platform::kScreenBytes) return "(no screen)\n";
  std::string picture, missing;
  std::vector<std::uint8_t> named;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const std::uint8_t attr = AttrOf(cells, column, row);
      // If the legend lists an attribute twice, the first entry supplies the mark.
      const auto mark = std::find_if(legend.begin(), legend.end(),
                                     [attr](const auto& entry) { return entry.second == attr; });
      picture += mark != legend.end() ? mark->first : '?';
      // Only the first cell with an unlisted attribute gets past this, so each is reported once,
      // in reading order.
      if (mark != legend.end() || std::count(named.begin(), named.end(), attr) != 0) continue;
      named.push_back(attr);
      missing += " " + Hex(attr) + " (column " + std::to_string(column) + " row " +
                 std::to_string(row) + ")";
    }
    picture += '\n';
  }
  // This extra line also makes the picture differ from an expected one that has only the 25 rows.
  if (!missing.empty()) picture += "? is" + missing + '\n';
  return picture;
}

::testing::AssertionResult SamePicture(const char* drawnExpr, const char* expectedExpr,
                                       const std::string& drawn, const std::string& expected) {
  // The line break that opens a raw string, where the picture has a line less.
  const bool opened =
      expected.starts_with('\n') && std::count(expected.begin(), expected.end(), '\n') >
                                        std::count(drawn.begin(), drawn.end(), '\n');
  // With 25 line breaks drawn, an expected text of 26 loses its first, but one of 25 keeps it as a
  // blank top row.
  const std::string want = opened ? expected.substr(1) : expected;
  if (drawn == want) return ::testing::AssertionSuccess();
  const std::vector<std::string> have = Lines(drawn), wanted = Lines(want);
  auto failure = ::testing::AssertionFailure();
  failure << drawnExpr << " is not the picture " << expectedExpr << ".\n";
  // Running to the longer of the two shows surplus or absent rows as "(none)".
  for (std::size_t i = 0; i < std::max(have.size(), wanted.size()); ++i) {
    const std::string a = i < have.size() ? have[i] : "(none)";
    const std::string b = i < wanted.size() ? wanted[i] : "(none)";
    if (a == b) continue;
    failure << "row " << i + 1 << ", from column " << FirstDifference(a, b) << ":\n"
            << "  expected |" << b << "|\n"
            << "  drawn    |" << a << "|\n";
  }
  // The line break after the opening parenthesis is the one dropped above when this text is pasted
  // as the expected picture.
  return failure << "Drawn:\nR\"(\n" << drawn << ")\"";
}

}  // namespace support
