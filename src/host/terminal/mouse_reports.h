// The terminal's mouse reports taken apart: the extended (SGR) form and the
// classic one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/viewport.h"
#include "platform/host.h"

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

// Reports as the pointer's events: each moves the pointer by the change of
// cell since the report before (8 driver units a cell), and names the
// screen cell it lies on through the viewport.
class MouseTracker {
 public:
  // The next report only tells where the mouse is.
  void Forget() { lastColumn_ = lastRow_ = -1; }
  void Report(const MouseReport& report, const Viewport& view,
              std::vector<platform::PointerEvent>& out);

 private:
  int lastColumn_ = -1, lastRow_ = -1;  // the terminal cell of the last report
};

}  // namespace host
