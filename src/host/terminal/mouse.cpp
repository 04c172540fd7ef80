// Mouse reports and the pointer driver built on them.
#include "host/terminal/mouse.h"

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
  // Cells count from 1 here, so a 0 is malformed; the caller's report is left untouched on
  // failure.
  if (code < 0 || column < 1 || row < 1) return false;
  // Modifiers go first, so 16 (left button with a modifier held) is read as 0, a plain left press.
  code &= ~kModifierBits;
  report = MouseReport{};
  report.column = column - 1;
  report.row = row - 1;
  const int button = code & 3;
  // Tested before motion and buttons, as the low bits mean something else here: 64 is up, 65 is
  // down. 66 and 67 keep the kind Ignored but still count as well-formed reports.
  if (code & kWheelBit) {
    if (button == 0) report.kind = MouseReport::Kind::WheelUp;
    if (button == 1) report.kind = MouseReport::Kind::WheelDown;
    return true;  // sideways wheels are ignored
  }
  // A drag (32) and a move with no button held (35) come out alike, with the button left at -1.
  if (code & kMotionBit) {
    report.kind = MouseReport::Kind::Motion;
    return true;
  }
  report.kind = release ? MouseReport::Kind::Release : MouseReport::Kind::Press;
  report.button = button == kReleaseCode ? -1 : button;
  // Code 3 is a release that does not say of which button, whatever the `release` argument holds.
  if (button == kReleaseCode) report.kind = MouseReport::Kind::Release;
  return true;
}

bool ParseNumber(std::string_view& text, int& value) {
  // An overflowing number is an error too, and `text` is shortened only on success. A minus sign
  // is accepted here; Classify turns the negative values away.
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

int Clamp(int v, int high) {
  return std::clamp(v, 0, high);
}

// A report may name any cell up to the largest int, so the step is reckoned
// in 64 bits before it is held to the driver's space.
int Stepped(int position, int from, int to, int high) {
  // One cell right from 320 gives 328; from 636 it would give 644 and is held at 639.
  const long long moved =
      position + (static_cast<long long>(to) - from) * static_cast<long long>(kPointerUnitsPerCell);
  return static_cast<int>(std::clamp<long long>(moved, 0, high));
}

void MoveToCell(PointerDriver& d, int column, int row) {
  // The first report has nothing to be measured against, so it only records its cell.
  if (d.lastColumn >= 0) {
    d.x = Stepped(d.x, d.lastColumn, column, kPointerMaxX);
    d.y = Stepped(d.y, d.lastRow, row, kPointerMaxY);
  }
  d.lastColumn = column;
  d.lastRow = row;
}

void SetButton(PointerDriver& d, int button, bool down) {
  // The middle button changes nothing. A release of an unknown button lifts both, so neither can
  // stay stuck down.
  if (button == 0) d.left = down;
  if (button == 2) d.right = down;
  if (button == -1 && !down) d.left = d.right = false;
}

void AddNotch(PointerDriver& d, int direction) {
  // Opposite notches cancel each other, and a ninth waiting in one direction is lost.
  d.pendingNotches =
      std::clamp(d.pendingNotches + direction, -kMaxPendingNotches, kMaxPendingNotches);
}

// The next waiting notch, at most one for each time the position is set.
void TakeNotch(PointerDriver& d) {
  // Further reads leave the rest waiting until service 4 clears notchSinceSet, so a program that
  // recentres the pointer after reading sees the notches one by one.
  if (d.pendingNotches == 0 || d.notchSinceSet) return;
  const int direction = d.pendingNotches > 0 ? 1 : -1;
  d.pendingNotches -= direction;
  // From y 100 a notch down reads as 116 and a notch up as 84.
  d.y = Clamp(d.y + direction * kWheelStep, kPointerMaxY);
  d.notchSinceSet = true;
}

}  // namespace

bool ParseSgrMouse(std::string_view tail, MouseReport& report) {
  int code = 0, column = 0, row = 0;
  // Each step eats its part of `tail`, so the order matters: "0;10;5M" leaves just "M" and gives
  // column 9, row 4.
  if (!ParseNumber(tail, code) || !Expect(tail, ';') || !ParseNumber(tail, column) ||
      !Expect(tail, ';') || !ParseNumber(tail, row) || tail.size() != 1) {
    return false;
  }
  if (tail.front() != 'M' && tail.front() != 'm') return false;
  return Classify(code, column, row, tail.front() == 'm', report);
}

bool ParseX10Mouse(std::string_view bytes, MouseReport& report) {
  if (bytes.size() != 3) return false;
  // Read as unsigned, a byte of 200 gives 168 rather than a negative number; bytes below 32 do go
  // negative and are refused by Classify.
  const auto value = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
  return Classify(value(0), value(1), value(2), false, report);
}

void ApplyMouseReport(PointerDriver& driver, const MouseReport& report) {
  if (report.kind == MouseReport::Kind::Ignored) return;
  // The move comes before the button or wheel, so a press takes effect at the cell it was reported
  // on.
  MoveToCell(driver, report.column, report.row);
  switch (report.kind) {
    case MouseReport::Kind::Press:
      SetButton(driver, report.button, true);
      break;
    case MouseReport::Kind::Release:
      SetButton(driver, report.button, false);
      break;
    case MouseReport::Kind::WheelUp:
      AddNotch(driver, -1);
      break;
    case MouseReport::Kind::WheelDown:
      AddNotch(driver, 1);
      break;
    default:
      break;
  }
}

void PointerDriverCall(PointerDriver& driver, std::uint16_t regs[4]) {
  switch (regs[0]) {
    case 0:  // reset: installed, two buttons
      regs[0] = 0xFFFF;
      regs[1] = 2;
      break;
    case 3:
      // Taken before the registers are filled, so this same read already returns the notch's y.
      TakeNotch(driver);
      regs[1] = static_cast<std::uint16_t>((driver.left ? 1 : 0) | (driver.right ? 2 : 0));
      regs[2] = static_cast<std::uint16_t>(driver.x);
      regs[3] = static_cast<std::uint16_t>(driver.y);
      break;
    case 4:
      // The registers hold signed values: 0xFFFF is -1 and is held to 0, not to the right edge.
      driver.x = Clamp(static_cast<std::int16_t>(regs[2]), kPointerMaxX);
      driver.y = Clamp(static_cast<std::int16_t>(regs[3]), kPointerMaxY);
      driver.notchSinceSet = false;
      break;
    default:  // 2 hides the driver's own cursor, which the terminal never shows
      break;
  }
}

}  // namespace host
