// The terminal mouse as the old pointer driver: mouse reports parsed, and the
// driver's position (8 units a cell, 640 x 200), buttons and services.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// One report from the terminal. Cells are 0-based.
struct MouseReport {
  enum class Kind { Press, Release, Motion, WheelUp, WheelDown, Ignored };
  Kind kind = Kind::Ignored;
  int button = -1;  // 0 left, 1 middle, 2 right; -1 not known (a release of any)
  int column = 0;
  int row = 0;
};

// The text after "ESC [ <" of an extended (SGR) report: "b;x;y" then 'M' for
// a press or motion, 'm' for a release. False when it is not such a report.
bool ParseSgrMouse(std::string_view tail, MouseReport& report);
// The three bytes after "ESC [ M" of a classic report, each offset by 32.
bool ParseX10Mouse(std::string_view bytes, MouseReport& report);

constexpr int kPointerUnitsPerCell = 8;
constexpr int kPointerMaxX = 639;
constexpr int kPointerMaxY = 199;
// A wheel notch moves the pointer this far: two cells, past the dead zone.
constexpr int kWheelStep = 16;
constexpr int kMaxPendingNotches = 8;

// The driver's state. A report moves the position by the change of cell since
// the report before, so after the program sets the position (320, 100) any
// movement away from there gives a direction.
struct PointerDriver {
  int x = 320;
  int y = 100;
  bool left = false;
  bool right = false;
  int lastColumn = -1;  // cell of the previous report; -1 before the first
  int lastRow = -1;
  int pendingNotches = 0;  // wheel: positive down, negative up
  bool notchSinceSet = false;
};

void ApplyMouseReport(PointerDriver& driver, const MouseReport& report);
// Services 0 (reset), 2 (hide), 3 (read: BX buttons, CX x, DX y) and
// 4 (set position from CX, DX) on AX, BX, CX, DX. A read takes at most one
// waiting wheel notch since the position was last set.
void PointerDriverCall(PointerDriver& driver, std::uint16_t regs[4]);

}  // namespace host
