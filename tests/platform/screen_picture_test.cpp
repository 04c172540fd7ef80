// The test pictures of the screen: what they show, and what a difference
// says.
#include "support/screen_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/program.h"

namespace {

// Draws a small known screen and checks its rendering as text, as attribute letters and as a
// report of differences. SetUp clears the screen to 0x07, writes eight characters in 0x1F on row 2
// and sets the last cell directly in screen memory. The tests then compare pictures of that
// memory, or of a copy of it.
class ScreenPictureTest : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    platform::Window(1, 1, 80, 25);
    platform::SetTextAttr(0x07);
    platform::ClrScr();
    platform::GotoXY(3, 2);
    platform::SetTextAttr(0x1F);
    platform::Write("\xC9\xCD\xBB caf\x82");
    // A cell is two bytes, the character and then its attribute, so the last one starts two bytes
    // before the end.
    std::uint8_t* last =
        platform::ScreenMemory(platform::kColorSegment) + platform::kScreenBytes - 2;
    last[0] = 0x01;  // written in place: a write there would scroll
    last[1] = 0x70;
  }
};

TEST_F(ScreenPictureTest, ShowsTheCodePageAsUnicodeAndTheAttributesByTheLegend) {
  EXPECT_PICTURE(support::ScreenPicture(),
                 "\n\n  ╔═╗ café\n" + std::string(22, '\n') + std::string(79, ' ') + "☺\n");
  const std::string plain(80, '.');
  std::string attrs = plain + "\n.." + std::string(8, 'W') + std::string(70, '.') + '\n';
  for (int row = 3; row <= 24; ++row) attrs += plain + '\n';
  // An attribute missing from the legend shows as a question mark and is listed with its place
  // below the picture.
  attrs += std::string(79, '.') + "?\n? is 70 (column 80 row 25)\n";
  EXPECT_EQ(support::AttrPicture({{'.', 0x07}, {'W', 0x1F}}), attrs);
  // The same of a copy of the cells, as a host is given them.
  const std::uint8_t* screen = platform::ScreenMemory(platform::kColorSegment);
  const std::vector<std::uint8_t> cells(screen, screen + platform::kScreenBytes);
  EXPECT_EQ(support::ScreenPicture(cells), support::ScreenPicture());
  EXPECT_EQ(support::AttrPicture(cells, {{'.', 0x07}}), support::AttrPicture({{'.', 0x07}}));
  EXPECT_EQ(support::ScreenPicture({}), "(no screen)\n") << "nothing presented yet";
}

TEST_F(ScreenPictureTest, ADifferenceNamesItsRowAndColumn) {
  const std::string drawn = support::ScreenPicture();
  std::string expected = drawn;
  expected.replace(expected.find("caf"), 3, "cab");
  const ::testing::AssertionResult result =
      support::SamePicture("drawn", "expected", drawn, expected);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  // The column counts characters, not UTF-8 bytes: two blanks, three box characters, a blank, c
  // and a come before column 9.
  EXPECT_NE(message.find("row 2, from column 9:\n  expected |  ╔═╗ cabé|\n  drawn    |  ╔═╗ café|"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find("row 1,"), std::string::npos) << message;
  EXPECT_NE(message.find("Drawn:\nR\"(\n" + drawn + ")\""), std::string::npos) << message;
  EXPECT_TRUE(support::SamePicture("drawn", "expected", drawn, '\n' + drawn));
}

}  // namespace
