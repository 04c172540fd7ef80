// Mouse reports, taken apart and turned into the pointer's events, and the
// driver that makes positions and buttons of them for the pointer services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/mouse_reports.h"
#include "platform/pointer.h"

namespace {
using host::MouseReport;
using platform::PointerDriver;
using Kind = MouseReport::Kind;

// Columns and rows are expected counted from 0, while the reports count from 1: "10;5" is column
// 9, row 4. A button of -1 means that the report names none.
struct ParseCase {
  const char* what;
  std::string text;
  bool ok;
  Kind kind;
  int button, column, row;
};

// The first number packs the button with flags: 4 is Shift, 16 is Ctrl, 32 is motion and 64 is the
// wheel. So 20 is the left button with Shift and Ctrl, and 35 is motion with 3, no button. The end
// letter tells press (M) from release (m).
TEST(MouseReports, ExtendedReportsParse) {
  const std::vector<ParseCase> cases = {
      {"left press", "0;10;5M", true, Kind::Press, 0, 9, 4},
      {"right press", "2;1;1M", true, Kind::Press, 2, 0, 0},
      {"middle press", "1;80;25M", true, Kind::Press, 1, 79, 24},
      {"left release", "0;10;5m", true, Kind::Release, 0, 9, 4},
      {"motion without button", "35;40;13M", true, Kind::Motion, -1, 39, 12},
      {"drag with left held", "32;41;13M", true, Kind::Motion, -1, 40, 12},
      {"wheel up", "64;3;4M", true, Kind::WheelUp, -1, 2, 3},
      {"wheel down", "65;3;4M", true, Kind::WheelDown, -1, 2, 3},
      {"sideways wheel is ignored", "66;3;4M", true, Kind::Ignored, -1, 2, 3},
      {"Shift and Ctrl do not matter", "20;7;8M", true, Kind::Press, 0, 6, 7},
      {"large cell numbers", "0;300;120M", true, Kind::Press, 0, 299, 119},
      {"missing final", "0;10;5", false, Kind::Ignored, 0, 0, 0},
      {"wrong final", "0;10;5x", false, Kind::Ignored, 0, 0, 0},
      {"two numbers", "0;10M", false, Kind::Ignored, 0, 0, 0},
      {"empty number", "0;;5M", false, Kind::Ignored, 0, 0, 0},
      {"cell 0 is not a cell", "0;0;5M", false, Kind::Ignored, 0, 0, 0},
      {"negative", "-1;3;3M", false, Kind::Ignored, 0, 0, 0},
      {"junk after final", "0;1;1Mx", false, Kind::Ignored, 0, 0, 0},
      {"empty", "", false, Kind::Ignored, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    MouseReport r;
    ASSERT_EQ(host::ParseSgrMouse(c.text, r), c.ok) << c.what;
    // For a refused report only the refusal counts; the other values in such a row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    // In the other kinds the button has no meaning, so it is not compared.
    if (c.kind == Kind::Press || c.kind == Kind::Release) {
      EXPECT_EQ(r.button, c.button) << c.what;
    }
    EXPECT_EQ(r.column, c.column) << c.what;
    EXPECT_EQ(r.row, c.row) << c.what;
  }
}

// The classic form sends each number as one byte with 32 added, which keeps it clear of the
// control characters: column 10 goes out as byte 42.
std::string X10(int code, int column, int row) {
  return {static_cast<char>(code + 32), static_cast<char>(column + 32),
          static_cast<char>(row + 32)};
}

// A classic release has code 3 whatever button was let go, so its button is -1; the extended form
// does name it.
TEST(MouseReports, ClassicReportsParse) {
  const std::vector<ParseCase> cases = {
      {"left press", X10(0, 10, 5), true, Kind::Press, 0, 9, 4},
      {"right press", X10(2, 80, 25), true, Kind::Press, 2, 79, 24},
      {"release of any button", X10(3, 10, 5), true, Kind::Release, -1, 9, 4},
      {"motion", X10(35, 12, 6), true, Kind::Motion, -1, 11, 5},
      {"wheel down", X10(65, 1, 1), true, Kind::WheelDown, -1, 0, 0},
  };
  for (const ParseCase& c : cases) {
    MouseReport r;
    ASSERT_EQ(host::ParseX10Mouse(c.text, r), c.ok) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    if (c.kind == Kind::Press || c.kind == Kind::Release) {
      EXPECT_EQ(r.button, c.button) << c.what;
    }
    EXPECT_EQ(r.column, c.column) << c.what;
    EXPECT_EQ(r.row, c.row) << c.what;
  }
  MouseReport r;
  // Two bytes are one short of a report.
  EXPECT_FALSE(host::ParseX10Mouse("ab", r));
  // Cell 0 is sent as byte 32, one below the first real cell, and must be refused here as it is in
  // the extended form.
  EXPECT_FALSE(host::ParseX10Mouse(X10(0, 0, 5), r)) << "cell 0";
}

// The driver as the program uses it: set the position to the middle, then read.
class PointerDriverTest : public ::testing::Test {
 protected:
  struct Reading {
    int buttons, x, y;
  };
  // Function 4 sets the position from the third and fourth registers; 320, 100 is the middle.
  void Centre() { Call(4, 0, 320, 100); }
  // Function 3 answers with the buttons in the second register and the position in the third and
  // fourth.
  Reading Read() {
    const auto r = Call(3, 0, 0, 0);
    return {r[1], r[2], r[3]};
  }
  // Registers are 16 bits wide and unsigned, so a result comes back as 0 to 65535, and a -1 has to
  // be passed or expected as 0xFFFF.
  std::vector<int> Call(int ax, int bx, int cx, int dx) {
    std::uint16_t regs[4] = {static_cast<std::uint16_t>(ax), static_cast<std::uint16_t>(bx),
                             static_cast<std::uint16_t>(cx), static_cast<std::uint16_t>(dx)};
    platform::PointerDriverCall(driver, regs);
    return {regs[0], regs[1], regs[2], regs[3]};
  }
  // Takes the path of a real report: the tracker turns it into events, perhaps none, and the
  // driver applies them in order.
  void Report(Kind kind, int button, int column, int row) {
    std::vector<platform::PointerEvent> events;
    tracker.Report(MouseReport{kind, button, column, row}, host::Viewport{}, events);
    for (const auto& e : events) platform::ApplyPointerEvent(driver, e);
  }
  // Both keep state between calls: the tracker the last cell, the driver the position, buttons and
  // wheel notches. Each test gets a new pair.
  PointerDriver driver;
  host::MouseTracker tracker;
};

TEST_F(PointerDriverTest, MotionMovesByTheChangeOfCellSinceTheReportBefore) {
  Centre();
  Report(Kind::Motion, -1, 40, 12);  // the first report only tells where the mouse is
  EXPECT_EQ(Read().x, 320);
  // Two rows of 8 units each: 100 + 16 = 116.
  Report(Kind::Motion, -1, 40, 14);
  Reading r = Read();
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 116);  // two cells down: past the dead zone
  Centre();
  // Setting the position did not make the tracker forget its cell, so this counts from column 40:
  // one cell left, 320 - 8 = 312.
  Report(Kind::Motion, -1, 39, 14);
  r = Read();
  EXPECT_EQ(r.x, 312);  // one cell left: still inside the dead zone
  EXPECT_EQ(r.y, 100);
  Centre();
  // From cell 39, 14 this is three right and three up, and the next report adds three more to the
  // right: six columns and three rows in all.
  Report(Kind::Motion, -1, 42, 11);
  Report(Kind::Motion, -1, 45, 11);  // both moves add up until the next set
  r = Read();
  EXPECT_EQ(r.x, 320 + 6 * 8);
  EXPECT_EQ(r.y, 100 - 3 * 8);
}

TEST_F(PointerDriverTest, PositionStaysInTheDriversSpace) {
  // Only gives the tracker its starting cell; the pointer stays in the middle, where a new driver
  // has it.
  Report(Kind::Motion, -1, 0, 0);
  Report(Kind::Motion, -1, 79, 24);  // 632 x 192 units from the middle
  Reading r = Read();
  // 320 + 632 would be 952 and 100 + 192 would be 292; both are cut to the last unit of the space.
  EXPECT_EQ(r.x, 639);
  EXPECT_EQ(r.y, 199);
  Report(Kind::Motion, -1, 0, 0);  // what was cut off at the edge is not owed back
  r = Read();
  // Counted from the edge and not from the uncut 952: 639 - 632 = 7, and 199 - 192 = 7 for y.
  EXPECT_EQ(r.x, 639 - 79 * 8);
  EXPECT_EQ(r.y, 199 - 24 * 8);
  Report(Kind::Motion, -1, 79, 24);
  Centre();
  // The same cut at the other side: 320 - 632 and 100 - 192 are below zero and give 0.
  Report(Kind::Motion, -1, 0, 0);
  r = Read();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  // The driver has to read the register as signed; taken as 65535 it would be cut to 639 instead
  // of 0.
  Call(4, 0, 0xFFFF, 5000);  // -1 and past the bottom
  r = Read();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 199);
}

// The buttons are bits, 1 for left and 2 for right, so both held read as 3. Reading does not clear
// them.
TEST_F(PointerDriverTest, ButtonsAreHeldFromPressToRelease) {
  Report(Kind::Press, 0, 10, 10);
  EXPECT_EQ(Read().buttons, 1);
  EXPECT_EQ(Read().buttons, 1) << "still held";
  Report(Kind::Press, 2, 10, 10);
  EXPECT_EQ(Read().buttons, 3);
  Report(Kind::Release, 0, 10, 10);
  EXPECT_EQ(Read().buttons, 2);
  Report(Kind::Press, 1, 10, 10);
  EXPECT_EQ(Read().buttons, 2) << "the middle button is not reported";
  Report(Kind::Press, 0, 10, 10);
  // Since it cannot say which button went up, it lets go of both: 3 becomes 0.
  Report(Kind::Release, -1, 10, 10);  // a classic release names no button
  EXPECT_EQ(Read().buttons, 0);
}

TEST_F(PointerDriverTest, APressAtAnotherCellMovesThePointerToo) {
  Report(Kind::Motion, -1, 10, 10);
  Centre();
  // Some terminals may report no motion before a press, so the press itself brings the change of
  // cell: three columns, 320 + 24 = 344.
  Report(Kind::Press, 0, 13, 10);
  const Reading r = Read();
  EXPECT_EQ(r.buttons, 1);
  EXPECT_EQ(r.x, 344);
}

// Notches wait in the driver, and each set of the position uses up one. A program that sets the
// middle and then reads sees every notch as a separate small move, even when several came between
// two reads.
TEST_F(PointerDriverTest, EachWheelNotchGivesOneMoveAfterEachSet) {
  Report(Kind::WheelDown, -1, 5, 5);
  Report(Kind::WheelDown, -1, 5, 5);
  Centre();
  EXPECT_EQ(Read().y, 100 + platform::kWheelStep);
  EXPECT_EQ(Read().y, 100 + platform::kWheelStep) << "one notch until the position is set again";
  Centre();
  EXPECT_EQ(Read().y, 100 + platform::kWheelStep);
  Centre();
  EXPECT_EQ(Read().y, 100) << "both notches used";
  // An upward notch goes the other way, and the used-up downward ones leave nothing to cancel it.
  Report(Kind::WheelUp, -1, 5, 5);
  Centre();
  EXPECT_EQ(Read().y, 100 - platform::kWheelStep);
}

TEST_F(PointerDriverTest, AFastSpinOfTheWheelIsCapped) {
  for (int i = 0; i < 50; ++i) Report(Kind::WheelUp, -1, 5, 5);
  int moves = 0;
  // Sets the position as often as the wheel turned, so without a cap all 50 notches would show up
  // as moves.
  for (int i = 0; i < 50; ++i) {
    Centre();
    if (Read().y != 100) ++moves;
  }
  EXPECT_EQ(moves, platform::kMaxPendingNotches);
}

// After a reset the first register reads 0xFFFF for an installed driver and the second gives its
// number of buttons, 2.
TEST_F(PointerDriverTest, ResetAnswersInstalledAndHideChangesNothing) {
  const auto reset = Call(0, 0, 0, 0);
  EXPECT_EQ(reset[0], 0xFFFF);
  EXPECT_EQ(reset[1], 2);
  // The first report the tracker sees, so it presses the button but moves nothing; the position is
  // still the middle below.
  Report(Kind::Press, 0, 1, 1);
  Call(2, 0, 0, 0);
  const Reading r = Read();
  EXPECT_EQ(r.buttons, 1);
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 100);
}

// A press names the screen cell it lies on, wherever the screen stands on
// the terminal; off the screen it names none.
TEST(MouseTracker, APressNamesItsScreenCell) {
  struct Case {
    const char* what;
    host::Viewport view;
    int column, row;              // the terminal's cell, 0-based
    int screenColumn, screenRow;  // -1: none
  };
  // The screen is 80 x 25. On 120 x 40 it starts at column (120 - 80) / 2 = 20 and row (40 - 25) /
  // 2 = 7, so it ends at row 31 and row 33 lies below it. With 24 rows one row is hidden: if it is
  // the first, terminal row 0 shows screen row 1; if it is the last, the rows keep their numbers.
  const std::vector<Case> cases = {
      {"80 x 25", host::ChooseViewport(25, 80, true), 9, 4, 9, 4},
      {"centred on 120 x 40", host::ChooseViewport(40, 120, true), 20 + 9, 7 + 4, 9, 4},
      {"beside the centred screen", host::ChooseViewport(40, 120, true), 5, 10, -1, -1},
      {"below it", host::ChooseViewport(40, 120, true), 30, 33, -1, -1},
      {"80 x 24, row 1 hidden", host::ChooseViewport(24, 80, true), 3, 0, 3, 1},
      {"80 x 24, row 25 hidden", host::ChooseViewport(24, 80, false), 3, 23, 3, 23},
      {"cut, on the notice row", host::ChooseViewport(20, 60, true), 3, 19, -1, -1},
  };
  for (const Case& c : cases) {
    // A new tracker knows no earlier cell, so the press cannot bring a move along and must give
    // exactly one event.
    host::MouseTracker tracker;
    std::vector<platform::PointerEvent> events;
    tracker.Report(MouseReport{Kind::Press, 0, c.column, c.row}, c.view, events);
    // Must hold before the first event is looked at. A press off the screen still gives its event,
    // with -1 for the cell, so the button is not lost.
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].kind, platform::PointerEvent::Kind::Press) << c.what;
    EXPECT_EQ(events[0].column, c.screenColumn) << c.what;
    EXPECT_EQ(events[0].row, c.screenRow) << c.what;
  }
}

}  // namespace
