// The stack of saved screens that lets boxes close in last-in, first-out order.
#pragma once

#include <cstdint>

namespace kit {

std::uint16_t ScreenSegment();
void PushScreen();
void PopScreen();

}  // namespace kit
