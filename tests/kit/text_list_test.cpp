// Measuring the shared text list and centring its lines.
#include "kit/text_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/state.h"
#include "support/program.h"

namespace {

using support::HostTest;

// Lines to store, by number; the others stay empty.
using Lines = std::map<int, std::string>;

// Only the given lines are written and nothing is cleared, so a case relies on the list being
// empty when its test starts. The keys are the list's own line numbers, from 1.
void Store(const Lines& lines) {
  for (const auto& [i, text] : lines) kit::TextList.lines[i] = text;
}

struct MeasureCase {
  std::string name;
  Lines lines;
  std::int16_t count;
  std::int16_t width;
};

class MeasureTest : public HostTest, public ::testing::WithParamInterface<MeasureCase> {};

// The count is the number of the last line in use, not how many lines hold text, so empty lines
// below it are counted as well.
TEST_P(MeasureTest, CountIsHighestNonEmptyLineAndWidthTheLongest) {
  Store(GetParam().lines);
  kit::MeasureList();
  EXPECT_EQ(kit::TextList.count, GetParam().count);
  EXPECT_EQ(kit::TextList.width, GetParam().width);
}

// In GapsBelowLastCount three lines hold text but the highest is 7, so the count is 7. An empty
// list still counts one line, with width 0, so code looping from 1 to count meets at least one
// line.
INSTANTIATE_TEST_SUITE_P(Lists, MeasureTest,
                         ::testing::ValuesIn(std::vector<MeasureCase>{
                             {"AllEmpty", {}, 1, 0},
                             {"OnlyFirst", {{1, "Hello"}}, 1, 5},
                             {"OnlyThird", {{3, "abc"}}, 3, 3},
                             {"GapsBelowLastCount", {{1, "a"}, {4, "four"}, {7, "seven!!"}}, 7, 7},
                             {"LongestNotLast", {{1, "a longer line"}, {2, "short"}}, 2, 13},
                             {"LastOfAll", {{46, "end"}}, 46, 3},
                             {"FullLength", {{2, std::string(76, 'x')}}, 2, 76},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST_F(HostTest, CountListLinesLeavesWidthAlone) {
  // The one stored line is a single character, so a measured width would be 1; 33 survives only if
  // the width is not touched.
  kit::TextList.width = 33;
  Store({{5, "x"}});
  kit::CountListLines();
  EXPECT_EQ(kit::TextList.count, 5);
  EXPECT_EQ(kit::TextList.width, 33);
}

struct CenterCase {
  std::string name;
  Lines lines;
  // The vector counts from 0 and the list from 1, so line i is compared with expected[i - 1].
  std::vector<std::string> expected;  // lines 1 to count after the measurement
};

class CenterTest : public HostTest, public ::testing::WithParamInterface<CenterCase> {};

TEST_P(CenterTest, CentredLinesAreStoredBackWidthLong) {
  Store(GetParam().lines);
  // The flag must be set before measuring: MeasureList finds the width first and then pads the
  // lines to it.
  kit::TextList.centerLines = 1;
  kit::MeasureList();
  // This must stop the test on a mismatch, as a larger count would make the loop read past the end
  // of the expected lines.
  ASSERT_EQ(kit::TextList.count, static_cast<std::int16_t>(GetParam().expected.size()));
  for (int i = 1; i <= kit::TextList.count; ++i)
    EXPECT_EQ(kit::TextList.lines[i].str(), GetParam().expected[i - 1]) << "line " << i;
}

// The left side gets half the blanks, rounded down, and the right side the rest. "abc" in width 10
// leaves 7 blanks, 3 before and 4 after; "b" in width 76 leaves 75, 37 before and 38 after. An
// empty line within the count becomes all blanks, but at width 0 there is nothing to add.
INSTANTIATE_TEST_SUITE_P(
    Lists, CenterTest,
    ::testing::ValuesIn(std::vector<CenterCase>{
        {"OddBlanksExtraOnRight", {{1, "abc"}, {2, "0123456789"}}, {"   abc    ", "0123456789"}},
        {"EvenBlanksSplit", {{1, "ab"}, {2, "123456"}}, {"  ab  ", "123456"}},
        {"OneBlankGoesRight", {{1, "ab"}, {2, "abc"}}, {"ab ", "abc"}},
        {"EmptyLineBecomesBlanks", {{1, "title"}, {3, "x"}}, {"title", "     ", "  x  "}},
        {"AllEmptyStaysEmpty", {}, {""}},
        {"FullWidthLines",
         {{1, std::string(76, 'a')}, {2, "b"}},
         {std::string(76, 'a'), std::string(37, ' ') + "b" + std::string(38, ' ')}},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(HostTest, WithoutCentringLinesAreUntouched) {
  Store({{1, "abc"}, {2, "0123456789"}, {3, ""}, {4, "z"}});
  kit::MeasureList();
  EXPECT_EQ(kit::TextList.lines[1].str(), "abc");
  EXPECT_EQ(kit::TextList.lines[3].str(), "");
  EXPECT_EQ(kit::TextList.width, 10);
}

TEST_F(HostTest, MeasuringACentredListAgainChangesNothing) {
  Store({{1, "abc"}, {2, "0123456789"}});
  kit::TextList.centerLines = 1;
  kit::MeasureList();
  // After the first pass both lines are 10 long, so the second has no blanks to share out and the
  // width cannot grow.
  kit::MeasureList();
  EXPECT_EQ(kit::TextList.lines[1].str(), "   abc    ");
  EXPECT_EQ(kit::TextList.width, 10);
}

TEST_F(HostTest, ALineKeepsItsFirst76Characters) {
  std::string eighty;
  // The letters differ between the two ends: the first 76 characters begin with A, while the last
  // 76 would begin with E. The comparison thus shows which end is cut.
  for (int i = 0; i < 80; ++i) eighty.push_back(static_cast<char>('A' + i % 26));
  kit::TextList.lines[1] = eighty;
  EXPECT_EQ(kit::TextList.lines[1].str(), eighty.substr(0, 76));
  kit::MeasureList();
  EXPECT_EQ(kit::TextList.width, 76);
}

// A width set by hand past the line length must still end: lines fill to 76.
TEST_F(HostTest, CentringToAnOverlongWidthStopsAtTheLineLength) {
  Store({{1, "abc"}});
  // Count and width are set by hand because CenterListLines works from them as they stand;
  // MeasureList would put the width back to 3.
  kit::TextList.count = 1;
  kit::TextList.width = 200;
  kit::CenterListLines();
  // Half of the 197 missing blanks is 98, more than a whole line holds, so putting them all in
  // front would push the text out. The test asks only that "abc" is still somewhere in the 76
  // characters.
  EXPECT_EQ(kit::TextList.lines[1].size(), 76u);
  EXPECT_NE(kit::TextList.lines[1].str().find("abc"), std::string::npos);
}

}  // namespace
