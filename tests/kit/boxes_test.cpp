// Boxes, the message box and the input box: the screens they leave, as
// pictures, and the keys that close them.
#include "kit/boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_script.h"
#include "kit/edit_line.h"
#include "kit/screen_stack.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using dialog_test::kBoxAttr;
using dialog_test::KitTest;
using dialog_test::Step;
using support::AttrAt;
using support::CharAt;
using support::RowText;

constexpr std::uint8_t kSide = 186;

class BoxTest : public KitTest {
 protected:
  void ExpectCursorParkedAndWholeScreen() {
    // Row 26 lies below the 25-row screen, so the cursor is out of sight while a box without an
    // input field is up.
    EXPECT_EQ(platform::WhereX(), 2);
    EXPECT_EQ(platform::WhereY(), 26);
    const platform::TextWindow w = platform::CurrentWindow();
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
  }

  // After a dialog: the screen and cursor as before, the list empty, no
  // saved screen left, the whole screen as window, the box colours in force.
  void ExpectClosed() {
    // before is the screen as it was at the start of the test, so this holds only if nothing else
    // has been drawn since.
    EXPECT_TRUE(dialog_test::Snapshot() == before) << "the screen was not restored";
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    EXPECT_TRUE(dialog_test::ListIsEmpty());
    EXPECT_EQ(kit::ScreenSaveStack.depth, 0);
    EXPECT_EQ(platform::CurrentWindow().right, 80);
    EXPECT_EQ(platform::CurrentWindow().bottom, 25);
    EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  }
};

// The box of an empty list at (10, 5): a blank row inside two corners.
constexpr const char* kEmptyListBox = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffff╔══╗fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggg║  ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhh╚══╝ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiii    iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kEmptyListBoxAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
=========ffff===================================================================
---------fttfs------------------------------------------------------------------
=========ffffs==================================================================
----------ssss------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

TEST_F(BoxTest, EmptyListGivesFourByThreeBox) {
  kit::ShowListBox(10, 5);
  EXPECT_EQ(kit::TextList.count, 1);
  EXPECT_EQ(kit::TextList.width, 0);
  EXPECT_SCREEN(kEmptyListBox, kEmptyListBoxAttrs, dialog_test::kLegend);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

struct ListBoxCase {
  const char* name;
  std::vector<std::string> lines;
  std::int16_t left, top;
  int expectLeft, expectTop, w, n;
  const char* text;   // the screen's picture
  const char* attrs;  // and its attributes'
};

class ListBoxGeometry : public BoxTest, public ::testing::WithParamInterface<ListBoxCase> {};

TEST_P(ListBoxGeometry, FrameTextShadowAndColours) {
  const ListBoxCase& c = GetParam();
  dialog_test::SetLines(c.lines);
  kit::ShowListBox(c.left, c.top);
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  EXPECT_EQ(kit::TextList.width, c.w);
  EXPECT_EQ(kit::TextList.count, c.n);
  EXPECT_SCREEN(c.text, c.attrs, dialog_test::kLegend);
  ExpectCursorParkedAndWholeScreen();
  EXPECT_EQ(platform::TextAttr(), kBoxAttr);
  EXPECT_EQ(kit::ScreenSaveStack.depth, 1);
}

// Three lines, the second blank, at (5, 3).
constexpr const char* kThreeLinesWithABlankOne = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddd╔════════╗dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeee║ Hello  ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffff║        ║ fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggg║ World! ║ ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhh╚════════╝ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiii          iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kThreeLinesWithABlankOneAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
====ffffffffff==================================================================
----fttttttttfs-----------------------------------------------------------------
====fttttttttfs=================================================================
----fttttttttfs-----------------------------------------------------------------
====ffffffffffs=================================================================
-----ssssssssss-----------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Two blank lines and "abc" at (20, 2).
constexpr const char* kOnlyLineThreeSet = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
ccccccccccccccccccc╔═════╗cccccccccccccccccccccccccccccccccccccccccccccccccccccc
ddddddddddddddddddd║     ║ ddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeee║     ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffffffffffffff║ abc ║ fffffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggggggggggggg╚═════╝ ggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhh       hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kOnlyLineThreeSetAttrs = R"(
================================================================================
-------------------fffffff------------------------------------------------------
===================ftttttfs=====================================================
-------------------ftttttfs-----------------------------------------------------
===================ftttttfs=====================================================
-------------------fffffffs-----------------------------------------------------
====================sssssss=====================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// "Hello" centred, a left of 0 replacing the top too.
constexpr const char* kCentredByZeroLeft = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
lllllllllllllllllllllllllllllllllll╔═══════╗llllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║ Hello ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn╚═══════╝ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooo         ooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kCentredByZeroLeftAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===================================fffffffff====================================
-----------------------------------ftttttttfs-----------------------------------
===================================fffffffffs===================================
------------------------------------sssssssss-----------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// Four lines centred, a top below 1 replacing the left too.
constexpr const char* kCentredFourLines = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj╔════════════╗jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk║ 0123456789 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllll║ a          ║ lllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║ b          ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn║ c          ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooo╚════════════╝ ooooooooooooooooooooooooooooooooo
ppppppppppppppppppppppppppppppppp              ppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kCentredFourLinesAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================ffffffffffffff==================================
--------------------------------fttttttttttttfs---------------------------------
================================fttttttttttttfs=================================
--------------------------------fttttttttttttfs---------------------------------
================================fttttttttttttfs=================================
--------------------------------ffffffffffffffs---------------------------------
=================================ssssssssssssss=================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

// At the right edge: the shadow on column 80.
constexpr const char* kRightEdgeWithShadowOnColumn80 = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu╔═══════╗u
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv║ 12345 ║
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww╚═══════╝
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kRightEdgeWithShadowOnColumn80Attrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
----------------------------------------------------------------------fffffffff-
======================================================================ftttttttfs
----------------------------------------------------------------------fffffffffs
=======================================================================sssssssss
--------------------------------------------------------------------------------
===============================================================================.
)";

// At the bottom edge: the shadow on row 25.
constexpr const char* kBottomEdgeWithShadowOnRow25 = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
╔═══╗vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
║ x ║ wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
║ y ║ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
╚═══╝ yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
z     zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kBottomEdgeWithShadowOnRow25Attrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
fffff===========================================================================
ftttfs--------------------------------------------------------------------------
ftttfs==========================================================================
fffffs--------------------------------------------------------------------------
=sssss=========================================================================.
)";

INSTANTIATE_TEST_SUITE_P(Boxes, ListBoxGeometry,
                         ::testing::Values(ListBoxCase{"ThreeLinesWithABlankOne",
                                                       {"Hello", "", "World!"},
                                                       5,
                                                       3,
                                                       5,
                                                       3,
                                                       6,
                                                       3,
                                                       kThreeLinesWithABlankOne,
                                                       kThreeLinesWithABlankOneAttrs},
                                           ListBoxCase{"OnlyLineThreeSet",
                                                       {"", "", "abc"},
                                                       20,
                                                       2,
                                                       20,
                                                       2,
                                                       3,
                                                       3,
                                                       kOnlyLineThreeSet,
                                                       kOnlyLineThreeSetAttrs},
                                           ListBoxCase{"CentredByZeroLeft",
                                                       {"Hello"},
                                                       0,
                                                       7,
                                                       36,
                                                       11,
                                                       5,
                                                       1,
                                                       kCentredByZeroLeft,
                                                       kCentredByZeroLeftAttrs},
                                           ListBoxCase{"CentredFourLines",
                                                       {"0123456789", "a", "b", "c"},
                                                       3,
                                                       -2,
                                                       33,
                                                       9,
                                                       10,
                                                       4,
                                                       kCentredFourLines,
                                                       kCentredFourLinesAttrs},
                                           ListBoxCase{"RightEdgeWithShadowOnColumn80",
                                                       {"12345"},
                                                       71,
                                                       20,
                                                       71,
                                                       20,
                                                       5,
                                                       1,
                                                       kRightEdgeWithShadowOnColumn80,
                                                       kRightEdgeWithShadowOnColumn80Attrs},
                                           ListBoxCase{"BottomEdgeWithShadowOnRow25",
                                                       {"x", "y"},
                                                       1,
                                                       21,
                                                       1,
                                                       21,
                                                       1,
                                                       2,
                                                       kBottomEdgeWithShadowOnRow25,
                                                       kBottomEdgeWithShadowOnRow25Attrs}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box 20 wide and 2 high at the place of a list of "abcd".
constexpr const char* kWiderThanItsList = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
lllllllllllllllllllllllllllllllllll╔══════════════════════╗lllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║                      ║ mmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn║                      ║ nnnnnnnnnnnnnnnnnnnn
ooooooooooooooooooooooooooooooooooo╚══════════════════════╝ oooooooooooooooooooo
pppppppppppppppppppppppppppppppppppp                        pppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kWiderThanItsListAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===================================ffffffffffffffffffffffff=====================
-----------------------------------fttttttttttttttttttttttfs--------------------
===================================fttttttttttttttttttttttfs====================
-----------------------------------ffffffffffffffffffffffffs--------------------
====================================ssssssssssssssssssssssss====================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

TEST_F(BoxTest, CentringUsesTheListNotTheBox) {
  // A box opened wider than the list is still placed from the list's width.
  dialog_test::SetLines({"abcd"});
  kit::MeasureList();
  kit::OpenBox(-5, 3, 20, 2);
  EXPECT_EQ(kit::TextList.boxLeft, 36);
  EXPECT_EQ(kit::TextList.boxTop, 11);
  EXPECT_SCREEN(kWiderThanItsList, kWiderThanItsListAttrs, dialog_test::kLegend);
  ExpectCursorParkedAndWholeScreen();
}

struct CentreCase {
  std::int16_t left, top;
  int expectLeft, expectTop;
  const char* text;   // the screen's picture
  const char* attrs;  // and its attributes'
};

class MessageBoxPlace : public BoxTest, public ::testing::WithParamInterface<CentreCase> {};

// A left or top of 0 or less replaces both coordinates.
TEST_P(MessageBoxPlace, WaitsInItsBox) {
  const CentreCase& c = GetParam();
  dialog_test::SetLines({"Read error", "Press a key"});
  EXPECT_TRUE(support::RunUntilScriptEnds([&] { kit::ShowMessageBox(c.left, c.top); }));
  EXPECT_EQ(kit::TextList.boxLeft, c.expectLeft);
  EXPECT_EQ(kit::TextList.boxTop, c.expectTop);
  EXPECT_SCREEN(c.text, c.attrs, dialog_test::kLegend);
}

// The message box centred, and at (12, 4).
constexpr const char* kCentredMessage = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk╔═════════════╗kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllll║ Read error  ║ llllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║ Press a key ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn╚═════════════╝ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
ooooooooooooooooooooooooooooooooo               oooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kCentredMessageAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------fffffffffffffff---------------------------------
================================ftttttttttttttfs================================
--------------------------------ftttttttttttttfs--------------------------------
================================fffffffffffffffs================================
---------------------------------sssssssssssssss--------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";
constexpr const char* kMessageAt12And4 = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeee╔═════════════╗eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
fffffffffff║ Read error  ║ fffffffffffffffffffffffffffffffffffffffffffffffffffff
ggggggggggg║ Press a key ║ ggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhh╚═════════════╝ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiii               iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kMessageAt12And4Attrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
-----------fffffffffffffff------------------------------------------------------
===========ftttttttttttttfs=====================================================
-----------ftttttttttttttfs-----------------------------------------------------
===========fffffffffffffffs=====================================================
------------sssssssssssssss-----------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxPlace,
    ::testing::Values(CentreCase{1, -1, 33, 10, kCentredMessage, kCentredMessageAttrs},
                      CentreCase{-1, 1, 33, 10, kCentredMessage, kCentredMessageAttrs},
                      CentreCase{0, 0, 33, 10, kCentredMessage, kCentredMessageAttrs},
                      CentreCase{0, 12, 33, 10, kCentredMessage, kCentredMessageAttrs},
                      CentreCase{12, 0, 33, 10, kCentredMessage, kCentredMessageAttrs},
                      CentreCase{12, 4, 12, 4, kMessageAt12And4, kMessageAt12And4Attrs}));

struct CloseCase {
  const char* name;
  std::vector<Step> steps;
  // The code expected in kit::LastKey, unchanged in case: a 'y' stays 121.
  std::uint8_t lastKey;
  int keysLeft;  // key codes left in the console's queue
};

class MessageBoxClose : public BoxTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageBoxClose, KeyStoredAsItCameAndScreenRestored) {
  const CloseCase& c = GetParam();
  dialog_test::SetLines({"Print the chapter?"});
  dialog_test::Schedule(host, c.steps);
  kit::ShowMessageBox(10, 10);
  EXPECT_EQ(kit::LastKey, c.lastKey);
  // An extended key arrives as 0 followed by its scan code. The box takes just the 0, so the scan
  // code is still queued for whoever reads next.
  EXPECT_EQ(platform::QueuedKeys(), static_cast<std::size_t>(c.keysLeft));
  ExpectClosed();
}

using dialog_test::Extended;
using dialog_test::Key;
using dialog_test::Keys;
using dialog_test::LeftButton;
using dialog_test::Move;
using dialog_test::Paste;
using dialog_test::RightButton;

// The pointer's moves and buttons close the box like keys and leave their own codes. A move as far
// across as up, (20, -20), counts as up.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxClose,
    ::testing::Values(CloseCase{"LowerCaseY", {Key('y')}, 121, 0},
                      CloseCase{"Enter", {Key(13)}, 13, 0}, CloseCase{"Esc", {Key(27)}, 27, 0},
                      CloseCase{"ArrowLeavesItsScanCode", {Extended(dialog_test::kUp)}, 0, 1},
                      CloseCase{"PointerDown", {Move(0, 16)}, kit::KeyPointerDown, 0},
                      CloseCase{"PointerLeft", {Move(-16, 0)}, kit::KeyPointerLeft, 0},
                      CloseCase{"PointerDiagonal", {Move(20, -20)}, kit::KeyPointerUp, 0},
                      CloseCase{"LeftButton", {LeftButton()}, kit::KeyPointerSelect, 0},
                      CloseCase{"RightButton", {RightButton()}, kit::KeyPointerCancel, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed during long work before the box do not close it; keys of the
// read that led to it, or typed during shorter work, do.
TEST_F(BoxTest, MessageBoxIgnoresKeysTypedDuringLongWorkBeforeIt) {
  for (const int workMs : {17, 200}) {
    dialog_test::SetLines({"Nothing found."});
    host.Keys("abc");
    platform::Delay(workMs);  // a cue
    const int depth = kit::ScreenSaveStack.depth;
    EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::ShowMessageBox(10, 10); }));
    EXPECT_EQ(kit::ScreenSaveStack.depth, depth + 1) << "the box closed on a key typed before it";
    host.KeyAt(host.now + 10, 'n');
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'n');
  }
  for (const int workMs : {0, 5, 16}) {
    dialog_test::SetLines({"Nothing found."});
    host.Keys("abc");
    platform::Delay(workMs);
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'a') << workMs << " ms";
    EXPECT_EQ(platform::QueuedKeys(), 2u);
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'b');
    kit::ShowMessageBox(10, 10);
    EXPECT_EQ(kit::LastKey, 'c');
  }
}

// A button still held from the click that opened the box: the box waits for
// its release; a key typed meanwhile came in a wait, and closes it.
TEST_F(BoxTest, MessageBoxWaitsForAHeldButtonBeforeItsKey) {
  dialog_test::SetLines({"Print the chapter?"});
  host.driverPresent = true;
  host.PointerButtons(0, true, false);
  kit::PointerState.leftDown = 1;
  host.KeyAt(50, 'x');
  host.PointerButtons(100, false, false);
  host.KeyAt(200, 'y');
  kit::ShowMessageBox(10, 10);
  EXPECT_EQ(kit::LastKey, 'x');
  EXPECT_EQ(host.now, 100u);
  ExpectClosed();
}

class AskTextTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    // One line is set; AskText adds the row for the answer below it.
    dialog_test::SetLines({line});
  }
  // Its 45 characters fix the columns used below: the box starts at 38 - 45 / 2 = 16 and ends at
  // 16 + 45 + 3 = 64, with text in 18 to 62.
  const std::string line = "Search for which phrase? (Esc: leave search.)";
};

// The question centred, its edit row under it.
constexpr const char* kAskTextBox = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkk╔═══════════════════════════════════════════════╗kkkkkkkkkkkkkkkk
lllllllllllllll║ Search for which phrase? (Esc: leave search.) ║ lllllllllllllll
mmmmmmmmmmmmmmm║                                               ║ mmmmmmmmmmmmmmm
nnnnnnnnnnnnnnn╚═══════════════════════════════════════════════╝ nnnnnnnnnnnnnnn
oooooooooooooooo                                                 ooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kAskTextBoxAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
---------------fffffffffffffffffffffffffffffffffffffffffffffffff----------------
===============ftttttttttttttttttttttttttttttttttttttttttttttttfs===============
---------------ftttttttttttttttttttttttttttttttttttttttttttttttfs---------------
===============fffffffffffffffffffffffffffffffffffffffffffffffffs===============
----------------sssssssssssssssssssssssssssssssssssssssssssssssss---------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

TEST_F(AskTextTest, CentredBoxWithEditRowUnderTheText) {
  ASSERT_EQ(line.size(), 45u);
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(kit::TextList.width, 45);
  EXPECT_EQ(kit::TextList.count, 2);
  EXPECT_SCREEN(kAskTextBox, kAskTextBoxAttrs, dialog_test::kLegend);
  EXPECT_EQ(platform::WhereX(), 18);
  EXPECT_EQ(platform::WhereY(), 12);
}

TEST_F(AskTextTest, TypedTextShowsInTheBoxColours) {
  // With no Enter or Esc scripted, the box is still open when the checks run.
  dialog_test::Schedule(host, {Keys("abc")});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(RowText(12, 18, 21), "abc ");
  for (int col = 18; col <= 20; ++col) EXPECT_EQ(AttrAt(col, 12), kBoxAttr);
  EXPECT_EQ(platform::WhereX(), 21);
  EXPECT_EQ(platform::WhereY(), 12);
}

TEST_F(AskTextTest, FieldTakesAtMostTheLineWidth) {
  // Five more than the 45 that fit; the surplus must reach neither the blank in column 63 nor the
  // frame in 64.
  dialog_test::Schedule(host, {Keys(std::string(50, 'x'))});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::AskText(-1, 1); }));
  EXPECT_EQ(RowText(12, 18, 62), std::string(45, 'x'));
  EXPECT_EQ(RowText(12, 63, 63), " ");
  EXPECT_EQ(CharAt(64, 12), kSide);
}

TEST_F(AskTextTest, AnswerLeftAfterEnterOrEscAndScreenRestored) {
  // Enter and Esc both leave the typed text in AnswerText, so a caller has to look at LastKey to
  // tell an answer from a cancelled box.
  for (int closer : {13, 27}) {
    SCOPED_TRACE(closer);
    // Needed in each round, because closing the dialog empties the list.
    dialog_test::SetLines({line});
    dialog_test::Schedule(host, {Keys("needle"), Key(closer)});
    kit::AskText(-1, 1);
    EXPECT_EQ(kit::AnswerText, "needle");
    EXPECT_EQ(kit::LastKey, closer);
    ExpectClosed();
  }
}

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  std::string text;
  std::uint8_t lastKey;
};

class EditLineKeys : public BoxTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLineKeys, ReturnsTheEditedText) {
  const EditCase& c = GetParam();
  dialog_test::Schedule(host, c.steps);
  // The field starts at column 10 of row 5 and holds at most 5 columns.
  EXPECT_EQ(kit::EditLine(10, 5, 5), c.text);
  EXPECT_EQ(kit::LastKey, c.lastKey);
}

// Unlike the message box, the edit line turns the buttons into plain keys: left ends as 13, right
// as 27. At the maximum further characters are refused, not shifted in: "abcdefg" leaves "abcde",
// Backspace makes it "abcd", then 'y' fits and 'z' does not. In a paste, control codes such as Esc
// are dropped instead of acting as keys, and a trailing line end does not close the field.
INSTANTIATE_TEST_SUITE_P(
    Boxes, EditLineKeys,
    ::testing::Values(
        EditCase{"Enter", {Keys("abc"), Key(13)}, "abc", 13},
        EditCase{"BlanksTaken", {Keys(" a b"), Key(13)}, " a b", 13},
        EditCase{"EnterAtOnce", {Key(13)}, "", 13},
        EditCase{"Backspace", {Keys("abc"), Key(8), Key(13)}, "ab", 13},
        EditCase{"BackspaceOnEmpty", {Key(8), Key(8), Keys("x"), Key(13)}, "x", 13},
        EditCase{"Maximum", {Keys("abcdefg"), Key(13)}, "abcde", 13},
        EditCase{"BackspaceAtMaximum", {Keys("abcdefg"), Key(8), Keys("yz"), Key(13)}, "abcdy", 13},
        EditCase{"Codes127And128Taken", {Key(127), Key(128), Key(13)}, "\x7F\x80", 13},
        EditCase{"CodesPast128TakenControlsIgnored",
                 {Key(129), Key('a'), Key(200), Key(31), Key(9), Key(255), Key(13)},
                 "\x81"
                 "a\xC8\xFF",
                 13},
        // The pointer's codes are not characters.
        EditCase{"PointerCodesAreNotTyped", {Key(170), Key(173), Keys("a"), Key(13)}, "a", 13},
        EditCase{"EscKeepsText", {Keys("ab"), Key(27)}, "ab", 27},
        EditCase{"RightButtonLikeEsc", {Keys("ab"), RightButton()}, "ab", 27},
        EditCase{"LeftButtonLikeEnter", {Keys("ab"), LeftButton()}, "ab", 13},
        EditCase{"PointerMovesChangeNothing",
                 {Keys("a"), Move(16, 0), Move(0, -16), Move(-16, 16), Keys("b"), Key(13)},
                 "ab",
                 13},
        // A paste goes in whole, as typed characters, up to the maximum.
        EditCase{"PasteWhole", {Keys("a"), Paste("Kiln"), Key(13)}, "aKiln", 13},
        EditCase{"PasteOfAnAccentedLetter", {Paste("K\xc3\xb6ln"), Key(13)}, "K\x94ln", 13},
        EditCase{"PasteCutAtTheMaximum", {Paste("abcdefgh"), Key(13)}, "abcde", 13},
        EditCase{"PasteAfterTypingCut", {Keys("xyz"), Paste("abc"), Key(13)}, "xyzab", 13},
        EditCase{"PasteLineEndsAsOneBlank", {Paste("ab\r\ncd\n"), Key(13)}, "ab cd", 13},
        EditCase{"PasteOfKeysIsItsText", {Paste("\x1b[Aq\r"), Key(13)}, "[Aq", 13},
        EditCase{"PasteTwiceAddsUp", {Paste("ab"), Paste("cd"), Key(13)}, "abcd", 13},
        EditCase{"PasteOfACharacterTheCodePageLacks",
                 {Paste("\xe2\x82\xac"), Keys("x"), Key(13)},
                 "\xFEx",
                 13},
        // The arrow's scan code 75 is 'K': it must not be typed.
        EditCase{"ArrowAddsNothing",
                 {Keys("a"), Extended(dialog_test::kLeft), Keys("b"), Key(13)},
                 "ab",
                 13}),
    [](const auto& info) { return std::string(info.param.name); });

// The characters as typed or pasted, those the code page lacks included; a
// double-width character takes two columns, Backspace takes it back whole,
// and a combining mark goes with the character before it.
TEST_F(BoxTest, EditLineKeepsTheCharactersTheTerminalSent) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::u32string chars;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Köln", {Keys("K"), Paste("\xc3\xb6ln"), Key(13)}, U"K\u00F6ln", "K\x94ln"},
      {"Cyrillic", {Paste("\xd0\x96\xd0\xb8"), Key(13)}, U"\u0416\u0438", "\xFE\xFE"},
      {"a CJK character takes two columns",
       {Paste("ab\xe4\xb8\xad"
              "cd"),
        Key(13)},
       U"ab\u4E2Dc",
       "ab\xFE c"},
      {"Backspace takes it back whole",
       {Paste("a\xe4\xb8\xad"), Key(8), Keys("b"), Key(13)},
       U"ab",
       "ab"},
      {"a mark goes with its letter", {Paste("e\xcc\x81x"), Key(13)}, U"e\u0301x", "ex"},
      {"beta stays beta beside the sharp s's byte",
       {Paste("\xce\xb2"), Keys("\xE1"), Key(13)},
       U"\u03B2\u00DF",
       "\xE1\xE1"},
  };
  for (const Case& c : cases) {
    dialog_test::Schedule(host, c.steps);
    EXPECT_EQ(kit::EditLine(10, 5, 5), c.shown) << c.what;
    EXPECT_EQ(kit::EditedChars(), c.chars) << c.what;
  }
}

TEST_F(BoxTest, EditLineBackspaceBlanksTheField) {
  // No Enter follows, so the screen is seen in the middle of editing: 'c' must be blanked and the
  // cursor back at 10 + 2 = 12.
  dialog_test::Schedule(host, {Keys("abc"), Key(8)});
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::EditLine(10, 5, 5); }));
  EXPECT_EQ(RowText(5, 10, 14), "ab   ");
  EXPECT_TRUE(Unchanged(15, 5));
  EXPECT_EQ(platform::WhereX(), 12);
  EXPECT_EQ(platform::WhereY(), 5);
}

TEST_F(BoxTest, EditLineShowsNothingBeforeTheFirstKey) {
  EXPECT_TRUE(support::RunUntilScriptEnds([] { kit::EditLine(10, 5, 5); }));
  // The field is not painted on entry, not even with blanks in its own colours; just the cursor
  // moves to its first column.
  EXPECT_TRUE(dialog_test::Snapshot() == before);
  EXPECT_EQ(platform::WhereX(), 10);
  EXPECT_EQ(platform::WhereY(), 5);
}

// Boxes that do not lie wholly on the screen are cut at its edges: nothing
// wraps, nothing scrolls, nothing outside the box changes.
constexpr const char* kBoxPastTheEdges = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu╔══════════
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv║ qqqqqqqqq
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww║ qqqqqqqqq
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx║ qqqqqqqqq
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy║ qqqqqqqqq
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz║ qqqqqqqqq
)";
constexpr const char* kBoxPastTheEdgesAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
---------------------------------------------------------------------fffffffffff
=====================================================================ftttttttttt
---------------------------------------------------------------------ftttttttttt
=====================================================================ftttttttttt
---------------------------------------------------------------------ftttttttttt
=====================================================================ftttttttttt
)";

TEST_F(BoxTest, BoxPastTheRightAndBottomEdgesIsClipped) {
  const std::string text(20, 'q');
  dialog_test::SetLines({text, text, text, text, text});
  kit::ShowListBox(70, 20);
  EXPECT_SCREEN(kBoxPastTheEdges, kBoxPastTheEdgesAttrs, dialog_test::kLegend);
  ExpectCursorParkedAndWholeScreen();
}

constexpr const char* kCornerOnTheLastCell = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx╔════════╗
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy║ sixsix ║
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz╚════════╝
)";
constexpr const char* kCornerOnTheLastCellAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
======================================================================ffffffffff
----------------------------------------------------------------------fttttttttf
======================================================================ffffffffff
)";

TEST_F(BoxTest, CornerOnTheLastScreenCellDoesNotScroll) {
  dialog_test::SetLines({"sixsix"});
  kit::ShowListBox(71, 23);
  EXPECT_SCREEN(kCornerOnTheLastCell, kCornerOnTheLastCellAttrs, dialog_test::kLegend);
  ExpectCursorParkedAndWholeScreen();
}

constexpr const char* kWidestCentredBox = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
══════════════════════════════════════════════════════════════════════════════╗l
 wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww ║
══════════════════════════════════════════════════════════════════════════════╝

pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kWidestCentredBoxAttrs = R"(
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff=
ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs
ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
================================================================================
--------------------------------------------------------------------------------
===============================================================================.
)";

TEST_F(BoxTest, WidestCentredBoxLosesOnlyItsLeftFrame) {
  dialog_test::SetLines({std::string(76, 'w')});
  kit::ShowListBox(-1, -1);
  EXPECT_EQ(kit::TextList.boxLeft, 0);
  EXPECT_SCREEN(kWidestCentredBox, kWidestCentredBoxAttrs, dialog_test::kLegend);
}

// Lines 13 to 37 of 46 on the screen, the frame and shadow above and below it.
constexpr const char* kFullListCentred = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb║ Line 23 ║ bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
cccccccccccccccccccccccccccccccccc║ Line 24 ║ cccccccccccccccccccccccccccccccccc
dddddddddddddddddddddddddddddddddd║ Line 25 ║ dddddddddddddddddddddddddddddddddd
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee║ Line 26 ║ eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
ffffffffffffffffffffffffffffffffff║ Line 27 ║ ffffffffffffffffffffffffffffffffff
gggggggggggggggggggggggggggggggggg║ Line 28 ║ gggggggggggggggggggggggggggggggggg
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh║ Line 29 ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii║ Line 30 ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj║ Line 31 ║ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj
kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk║ Line 32 ║ kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
llllllllllllllllllllllllllllllllll║ Line 33 ║ llllllllllllllllllllllllllllllllll
mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm║ Line 34 ║ mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn║ Line 35 ║ nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
oooooooooooooooooooooooooooooooooo║ Line 36 ║ oooooooooooooooooooooooooooooooooo
pppppppppppppppppppppppppppppppppp║ Line 37 ║ pppppppppppppppppppppppppppppppppp
qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq║ Line 38 ║ qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr║ Line 39 ║ rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
ssssssssssssssssssssssssssssssssss║ Line 40 ║ ssssssssssssssssssssssssssssssssss
tttttttttttttttttttttttttttttttttt║ Line 41 ║ tttttttttttttttttttttttttttttttttt
uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu║ Line 42 ║ uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv║ Line 43 ║ vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww║ Line 44 ║ wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx║ Line 45 ║ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy║ Line 46 ║ yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz║ Line 47 ║ zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz
)";
constexpr const char* kFullListCentredAttrs = R"(
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs==================================
----------------------------------ftttttttttfs----------------------------------
==================================ftttttttttfs=================================.
)";

TEST_F(BoxTest, FullListCentredRunsOffTopAndBottom) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 46; ++i) lines.push_back("Line " + std::to_string(i + 10));
  dialog_test::SetLines(lines);
  kit::ShowListBox(0, 0);
  EXPECT_EQ(kit::TextList.boxTop, -12);
  EXPECT_EQ(kit::TextList.boxLeft, 35);
  EXPECT_SCREEN(kFullListCentred, kFullListCentredAttrs, dialog_test::kLegend);
  kit::PopScreen();
  EXPECT_TRUE(dialog_test::Snapshot() == before);
}

TEST_F(BoxTest, AskTextOnAFullListUsesTheLastLineForTheEditRow) {
  // With 46 lines the list has no room for another, so the count stays at 46 instead of growing as
  // it does for a single line.
  std::vector<std::string> lines(46, "text");
  dialog_test::SetLines(lines);
  dialog_test::Schedule(host, {Keys("ok"), Key(13)});
  kit::AskText(5, 1);
  EXPECT_EQ(kit::TextList.count, 46);
  EXPECT_EQ(kit::AnswerText, "ok");
  EXPECT_EQ(kit::LastKey, 13);
  ExpectClosed();
}

}  // namespace
