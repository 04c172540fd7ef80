// The screen as pictures, compared whole: one of its characters and one of
// its attributes, each 25 lines of 80 cells. A test that is about a screen
// states the screen it expects as a raw string, and a failure names the rows
// that differ and prints the screen drawn, ready to paste.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace support {

// The characters: a line for each row, ended by '\n', the code page 437
// glyphs as Unicode in UTF-8 (box frames as ╔═╗, 0 as a blank); the blanks
// at a row's end are left out, so that a picture has no invisible ends.
// Of the console's screen, or of 4000 bytes of cells such as a host was
// given to present.
std::string ScreenPicture();
std::string ScreenPicture(std::span<const std::uint8_t> cells);

// The attributes: a line of 80 marks for each row, ended by '\n', each cell's
// attribute byte shown by its mark in the legend. An attribute the legend
// lacks shows as '?', and a line after the rows names each such attribute in
// hex and the first cell that has it.
using AttrLegend = std::vector<std::pair<char, std::uint8_t>>;
std::string AttrPicture(const AttrLegend& legend);
std::string AttrPicture(std::span<const std::uint8_t> cells, const AttrLegend& legend);

// The program's colours as it starts: the screen (15 on 1), a box's frame
// (14 on 2) and text (15 on 2), a shadow (0 behind), the highlight bar and
// the status line (0 on 15, the background shown as 7), the same blinking
// (the loading line), a search hit (the screen's colours the other way
// round).
inline const AttrLegend kStartLegend = {{'.', 0x1F}, {'f', 0x2E}, {'t', 0x2F}, {'s', 0x0F},
                                        {'h', 0x70}, {'*', 0xF0}, {'r', 0x71}};

// For EXPECT_PRED_FORMAT2: equal when the pictures are; an expected picture
// may begin with a line break that is not one of its rows, so that its raw
// string starts on a line of its own. On a difference: each row that differs, expected and drawn,
// with the first column that differs, then the whole picture drawn.
::testing::AssertionResult SamePicture(const char* drawnExpr, const char* expectedExpr,
                                       const std::string& drawn, const std::string& expected);

}  // namespace support

#define EXPECT_PICTURE(drawn, expected) EXPECT_PRED_FORMAT2(::support::SamePicture, drawn, expected)
#define ASSERT_PICTURE(drawn, expected) ASSERT_PRED_FORMAT2(::support::SamePicture, drawn, expected)
// Both pictures of the screen: its characters and its attributes, in the
// marks of the legend.
#define EXPECT_SCREEN(text, attrs, legend)                 \
  do {                                                     \
    EXPECT_PICTURE(::support::ScreenPicture(), text);      \
    EXPECT_PICTURE(::support::AttrPicture(legend), attrs); \
  } while (false)
