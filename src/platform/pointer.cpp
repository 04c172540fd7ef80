// The pointer driver built on the host's pointer events.
#include "platform/pointer.h"

#include <algorithm>

namespace platform {
namespace {

int Clamp(int v, int high) {
  return std::clamp(v, 0, high);
}

// A report may name any cell up to the largest int, so the step is reckoned
// in 64 bits before it is held to the driver's space.
int Moved(int position, int by, int high) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(position) + by, 0, high));
}

void SetButton(PointerDriver& d, int button, bool down) {
  if (button == 0) d.left = down;
  if (button == 2) d.right = down;
  if (button == -1 && !down) d.left = d.right = false;
}

void AddNotch(PointerDriver& d, int direction) {
  d.pendingNotches =
      std::clamp(d.pendingNotches + direction, -kMaxPendingNotches, kMaxPendingNotches);
}

// The next waiting notch, at most one for each time the position is set.
void TakeNotch(PointerDriver& d) {
  if (d.pendingNotches == 0 || d.notchSinceSet) return;
  const int direction = d.pendingNotches > 0 ? 1 : -1;
  d.pendingNotches -= direction;
  d.y = Clamp(d.y + direction * kWheelStep, kPointerMaxY);
  d.notchSinceSet = true;
}

}  // namespace

void ApplyPointerEvent(PointerDriver& driver, const PointerEvent& event) {
  driver.changed = true;
  switch (event.kind) {
    case PointerEvent::Kind::Motion:
      driver.x = Moved(driver.x, event.dx, kPointerMaxX);
      driver.y = Moved(driver.y, event.dy, kPointerMaxY);
      break;
    case PointerEvent::Kind::Place:  // as a driver reports it, within its space or not
      driver.x = event.dx;
      driver.y = event.dy;
      break;
    case PointerEvent::Kind::Press:
      SetButton(driver, event.button, true);
      driver.pressColumn = event.column;
      driver.pressRow = event.row;
      break;
    case PointerEvent::Kind::Release:
      SetButton(driver, event.button, false);
      break;
    case PointerEvent::Kind::WheelUp:
      AddNotch(driver, -1);
      break;
    case PointerEvent::Kind::WheelDown:
      AddNotch(driver, 1);
      break;
  }
}

bool PointerHasNews(const PointerDriver& driver) {
  return driver.changed || (driver.pendingNotches != 0 && !driver.notchSinceSet);
}

void PointerDriverCall(PointerDriver& driver, std::uint16_t regs[4]) {
  switch (regs[0]) {
    case 0:  // reset: installed, two buttons
      regs[0] = 0xFFFF;
      regs[1] = 2;
      break;
    case 3:
      TakeNotch(driver);
      driver.changed = false;
      regs[1] = static_cast<std::uint16_t>((driver.left ? 1 : 0) | (driver.right ? 2 : 0));
      regs[2] = static_cast<std::uint16_t>(driver.x);
      regs[3] = static_cast<std::uint16_t>(driver.y);
      break;
    case 4:
      driver.x = Clamp(static_cast<std::int16_t>(regs[2]), kPointerMaxX);
      driver.y = Clamp(static_cast<std::int16_t>(regs[3]), kPointerMaxY);
      driver.notchSinceSet = false;
      break;
    default:  // 2 hides the driver's own cursor, which the terminal never shows
      break;
  }
}

}  // namespace platform
