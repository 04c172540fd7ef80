// Mouse reports taken apart.
#include "host/terminal/mouse_reports.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace host {
namespace {

constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kModifierBits = 4 | 8 | 16;
constexpr int kReleaseCode = 3;

// Shared by both report forms: the button code with its flag bits, and
// 1-based cells.
bool Classify(int code, int column, int row, bool release, MouseReport& report) {
  // Checked before `report` is written, so a refused report leaves the caller's values as they
  // were.
  if (code < 0 || column < 1 || row < 1) return false;
  code &= ~kModifierBits;
  report = MouseReport{};
  report.column = column - 1;
  report.row = row - 1;
  const int button = code & 3;
  // The wheel bit changes the meaning of the low two bits, so it is looked at first: 65 is a notch
  // down, not a middle button.
  if (code & kWheelBit) {
    if (button == 0) report.kind = MouseReport::Kind::WheelUp;
    if (button == 1) report.kind = MouseReport::Kind::WheelDown;
    return true;  // sideways wheels are ignored
  }
  if (code & kMotionBit) {
    report.kind = MouseReport::Kind::Motion;
    return true;
  }
  report.kind = release ? MouseReport::Kind::Release : MouseReport::Kind::Press;
  // The classic form sends 3 for any release, so the button is unknown; the extended form keeps
  // the number and tells a release by its final 'm'.
  report.button = button == kReleaseCode ? -1 : button;
  if (button == kReleaseCode) report.kind = MouseReport::Kind::Release;
  return true;
}

bool ParseNumber(std::string_view& text, int& value) {
  // from_chars skips no spaces and takes no plus sign, and a number too large for an int fails the
  // whole report.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool ParseSgrMouse(std::string_view tail, MouseReport& report) {
  int code = 0, column = 0, row = 0;
  // Exactly one byte must remain after the third number, so trailing bytes make the report
  // invalid.
  if (!ParseNumber(tail, code) || !Expect(tail, ';') || !ParseNumber(tail, column) ||
      !Expect(tail, ';') || !ParseNumber(tail, row) || tail.size() != 1) {
    return false;
  }
  if (tail.front() != 'M' && tail.front() != 'm') return false;
  return Classify(code, column, row, tail.front() == 'm', report);
}

bool ParseX10Mouse(std::string_view bytes, MouseReport& report) {
  if (bytes.size() != 3) return false;
  const auto value = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
  // No release flag exists in this form; Classify finds releases by the button code alone.
  return Classify(value(0), value(1), value(2), false, report);
}

namespace {

int Units(int from, int to) {
  const long long cells = static_cast<long long>(to) - from;
  // Three cells give 24 units. The product is made in 64 bits because a far cell times 8 could
  // overflow an int; the limit is reached at 512 cells.
  return static_cast<int>(std::clamp<long long>(cells * 8, -4096, 4096));
}

platform::PointerEvent::Kind EventKind(MouseReport::Kind kind) {
  using Kind = platform::PointerEvent::Kind;
  switch (kind) {
    case MouseReport::Kind::Press:
      return Kind::Press;
    case MouseReport::Kind::Release:
      return Kind::Release;
    case MouseReport::Kind::WheelUp:
      return Kind::WheelUp;
    case MouseReport::Kind::WheelDown:
      return Kind::WheelDown;
    // Report returns before this for Ignored and Motion, so the default only completes the switch.
    default:
      return Kind::Motion;
  }
}

}  // namespace

void MouseTracker::Report(const MouseReport& report, const Viewport& view,
                          std::vector<platform::PointerEvent>& out) {
  if (report.kind == MouseReport::Kind::Ignored) return;
  platform::PointerEvent event;
  const long long column = static_cast<long long>(report.column) - view.left;
  // With left 10, top 2 and firstRow 5, terminal cell (12, 4) is screen column 2, row 7.
  const long long row = static_cast<long long>(report.row) - view.top + view.firstRow;
  // Outside the viewport the event keeps its default cell, but its movement and buttons are still
  // passed on.
  if (column >= 0 && column < view.columns && row >= view.firstRow &&
      row < view.firstRow + view.rows) {
    event.column = static_cast<int>(column);
    event.row = static_cast<int>(row);
  }
  // A press on a new cell gives two events, the motion and then the press, so the pointer has
  // arrived before the button acts. The motion's kind is not set here: it relies on the default
  // kind of PointerEvent.
  if (lastColumn_ >= 0 && (report.column != lastColumn_ || report.row != lastRow_)) {
    platform::PointerEvent motion = event;
    motion.dx = Units(lastColumn_, report.column);
    motion.dy = Units(lastRow_, report.row);
    out.push_back(motion);
  }
  // Recorded for each report that is not Ignored, so the next step is measured from here and no
  // movement is counted twice.
  lastColumn_ = report.column;
  lastRow_ = report.row;
  if (report.kind == MouseReport::Kind::Motion) return;
  event.kind = EventKind(report.kind);
  event.button = report.button;
  out.push_back(event);
}

}  // namespace host
