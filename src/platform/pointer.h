// The pointer driver (interrupt 0x33) emulated over what the host reports of
// the pointer: its position counted in the driver's units (8 a cell, 640 x
// 200), moved by the host's motion, its buttons and the wheel's notches; the
// driver's services as the kit calls them.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace platform {

constexpr int kPointerUnitsPerCell = 8;
constexpr int kPointerMaxX = 639;
constexpr int kPointerMaxY = 199;
// A wheel notch moves the pointer this far: two cells, past the dead zone.
constexpr int kWheelStep = 16;
constexpr int kMaxPendingNotches = 8;

struct PointerDriver {
  int x = 320;
  int y = 100;
  bool left = false;
  bool right = false;
  int pendingNotches = 0;  // wheel: positive down, negative up
  bool notchSinceSet = false;
  bool changed = false;                 // something came since the last reading
  int pressColumn = -1, pressRow = -1;  // the screen cell of the last press
};

void ApplyPointerEvent(PointerDriver& driver, const PointerEvent& event);
// Services 0 (reset), 2 (hide), 3 (read: BX buttons, CX x, DX y) and
// 4 (set position from CX, DX) on AX, BX, CX, DX. A read takes at most one
// waiting wheel notch since the position was last set.
void PointerDriverCall(PointerDriver& driver, std::uint16_t regs[4]);
// Whether a reading would show something new: a change since the last one,
// or a notch it may take.
bool PointerHasNews(const PointerDriver& driver);

}  // namespace platform
