// Key input with the pointer: keyboard and pointer driver folded into one
// stream of key codes, with the pseudo-keys 170 to 175.
#pragma once

#include <cstdint>

namespace kit {

void PointerCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);
bool PointerPresent();
void HidePointer();
void ReadPointer(std::uint16_t& x, std::uint16_t& y, std::uint8_t& left, std::uint8_t& right);
void SetPointerPosition(std::int16_t x, std::int16_t y);
void WaitButtonsUp();
std::uint8_t ReadKeyOrPointer();
// The same for the edit line, which keeps every key typed: only the scan
// code behind a 0 already taken is dropped first.
std::uint8_t ReadTypedKeyOrPointer();
void DrainKeys();
void WaitForKey();

}  // namespace kit
