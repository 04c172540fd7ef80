// The buffered reader against a plain in-memory model of the same rules, on
// random files large enough to cross many reads of the file, with random
// maximums, skips, byte reads and seeks back to remembered lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "platform/text/cp437.h"
#include "platform/text/line_text.h"
#include "platform/text/unicode.h"
#include "platform/text_file.h"
#include "support/program.h"

namespace {

// A whole-line UTF-8 check written from the definition: decode each sequence,
// then refuse overlong forms, surrogates and code points past U+10FFFF.
bool DecodeUtf8(const std::string& line, std::vector<char32_t>& points) {
  points.clear();
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<std::uint8_t>(line[i]);
    // The leading bits give the length: 110 starts two bytes, 1110 three and 11110 four. A stray
    // continuation byte matches none of them and gets 0.
    int length = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 0;
    if (length == 0 || i + length > line.size()) return false;
    // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(line[i + k]);
      if (next >> 6 != 2) return false;
      // For C3 A9 the first byte leaves 3, and 3 shifted by six with 0x29 added is 0xE9.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length, the least code point that needs so many bytes. E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    points.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// Holds the whole file and one position, which Replay compares with the reader's after each step.
// Both ways of taking a line move the position past the full line, however little of it is
// returned.
struct Model {
  std::string data;
  std::size_t pos = 0;

  // The next line's bytes, the position moved past its line end.
  std::string TakeLine() {
    std::string line;
    while (pos < data.size() && data[pos] != '\r' && data[pos] != '\n' && data[pos] != 26)
      line.push_back(data[pos++]);
    // A Ctrl-Z is not stepped over, so the model stays at the end of the file and further lines
    // come out empty.
    if (pos < data.size() && data[pos] != 26) {
      const bool cr = data[pos++] == '\r';
      // Only a CR followed by an LF is one line end. After LF CR the CR ends an empty line of its
      // own.
      if (cr && pos < data.size() && data[pos] == '\n') ++pos;
    }
    return line;
  }

  std::string ReadLine(std::size_t max) {
    const std::string line = TakeLine();
    bool anyHigh = false;
    for (char c : line) anyHigh = anyHigh || static_cast<std::uint8_t>(c) >= 0x80;
    std::vector<char32_t> points;
    // The line is judged as a whole: a single bad sequence makes all of it plain bytes.
    const bool utf8 = anyHigh && DecodeUtf8(line, points);
    if (!utf8) {
      // A failed decode leaves the points before the bad sequence in the list, so they are dropped
      // before the bytes are taken one by one.
      points.clear();
      for (char c : line) points.push_back(static_cast<std::uint8_t>(c));
    }
    std::string out;
    for (char32_t c : points) {
      if (c == '\t') {
        // A tab adds at least one blank and stops at the next multiple of 8: after one character
        // it adds 7, after eight it adds 8.
        do out.push_back(' ');
        while (out.size() % 8 != 0);
      } else if (utf8 && c >= 0x80) {
        // Lines read as bytes carry no text: a mark is left out, what code
        // page 437 lacks has its plain stand-in or the small block.
        const int width = platform::unicode::Width(c);
        const int shown = platform::UnicodeToCp437(c);
        const std::string stand = platform::StandIn(c);
        if (width == 0) continue;
        if (width == 1 && shown >= 0) {
          out.push_back(static_cast<char>(shown));
        } else if (width > 0 && !stand.empty()) {
          out += stand;
        } else {
          out.push_back(static_cast<char>(platform::kCp437Replacement));
        }
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
    return out.substr(0, max);
  }

  bool AtEof() const { return pos >= data.size() || data[pos] == 26; }
};

// Random chapter bytes: words, blanks, tabs, every kind of line end, UTF-8
// characters, stray high bytes, now and then a very long line or a Ctrl-Z.
std::string RandomChapter(std::mt19937& rng, std::size_t size, bool withCtrlZ) {
  // Besides valid characters there are a lone first byte, an overlong form and a surrogate, so
  // that lines also fail to decode. The NUL is built by length because a literal would end at it
  // and give an empty string.
  static const std::vector<std::string> pieces = {"word",
                                                  " ",
                                                  "  ",
                                                  "\t",
                                                  "\r\n",
                                                  "\n",
                                                  "\r",
                                                  "\r\r\n",
                                                  "\n\r",
                                                  "\xC3\xA9",
                                                  "\xE2\x95\x90",
                                                  "\xCE\xB1",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xE2\x82\xAC",
                                                  "\x82",
                                                  "\xC9\xCD\xBB",
                                                  "\xC3",
                                                  "\xE0\x80\xAF",
                                                  "\xED\xA0\x80",
                                                  std::string(1, '\0')};
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string bytes;
  while (bytes.size() < size) {
    // Out of 100 draws, 55 give a word, one gives a run of 2000 to 11900 letters and 44 pick from
    // the list.
    const int p = percent(rng);
    if (p < 55)
      bytes += "word";
    else if (p == 99)
      bytes += std::string(2000 + percent(rng) * 100, 'L');
    else
      bytes += pieces[pick(rng)];
  }
  // Placed three quarters in, so that there are bytes behind it which the reader must not reach.
  if (withCtrlZ) bytes.insert(bytes.size() * 3 / 4, 1, '\x1A');
  return bytes;
}

void Replay(std::mt19937& rng, const std::string& bytes, int steps) {
  support::TempDir dir;
  dir.Write("c.txt", bytes);
  platform::TextFile file;
  platform::AssignFile(file, "c.txt");
  platform::ResetFile(file);
  ASSERT_EQ(platform::IoResult(), 0);
  Model model{bytes};
  // The start of the file is there from the beginning, so a seek has a position to choose even
  // before one is remembered.
  std::vector<std::size_t> remembered{0};
  std::uniform_int_distribution<int> action(0, 19);
  std::uniform_int_distribution<std::size_t> maximum(0, 300);
  std::string got;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step << " at byte " << model.pos);
    // Of the 20 values, 12 read a decoded line, 3 skip a line, 3 read raw bytes, one remembers the
    // position and one seeks back.
    const int a = action(rng);
    if (a < 12) {
      const std::size_t max = maximum(rng);
      platform::ReadLine(file, max, got);
      ASSERT_EQ(got, model.ReadLine(max));
    } else if (a < 15) {
      platform::SkipLine(file);
      model.TakeLine();
    } else if (a < 18) {
      const std::size_t max = maximum(rng);
      platform::ReadLineBytes(file, max, got);
      // The raw reading neither expands tabs nor decodes, so it is compared with the line's own
      // bytes, cut to the maximum.
      ASSERT_EQ(got, model.TakeLine().substr(0, max));
    } else if (a == 18) {
      remembered.push_back(model.pos);
    } else {
      model.pos = remembered[rng() % remembered.size()];
      platform::SeekFile(file, model.pos);
    }
    // Comparing after each step catches a wrong position at the step that caused it, not at a
    // later line.
    ASSERT_EQ(platform::FilePosition(file), model.pos);
    ASSERT_EQ(platform::AtEof(file), model.AtEof());
  }
  platform::CloseFile(file);
  EXPECT_EQ(platform::IoResult(), 0);
}

TEST(TextFileModelTest, SmallRandomChapters) {
  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(testing::Message() << "chapter " << i);
    // The size can be 0, which makes an empty chapter; one chapter in five gets a Ctrl-Z.
    const std::string bytes = RandomChapter(rng, rng() % 3000, i % 5 == 0);
    Replay(rng, bytes, 400);
    // A failed ASSERT inside Replay only returns from Replay, so the loop has to stop by itself.
    if (HasFatalFailure()) return;
  }
}

TEST(TextFileModelTest, LargeRandomChapters) {
  std::mt19937 rng(99);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "chapter " << i);
    const std::string bytes = RandomChapter(rng, 1'500'000, i == 3);
    // The many steps matter as much as the size, since a step moves at most one line forward and
    // seeks go back again.
    Replay(rng, bytes, 60000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
