// Key input with the pointer: the keyboard and the pointer driver folded into
// one stream of key codes, pointer moves and buttons as the pseudo-keys 170
// to 175. Without a driver no pointer service is ever called.
#include "kit/keys.h"

#include <string_view>

#include "kit/state.h"
#include "platform/console.h"

namespace kit {
namespace {

constexpr int kPointerInterrupt = 0x33;

// The middle of the driver's space, and the dead zone of one cell around it.
constexpr std::uint16_t kMiddleX = 320;
constexpr std::uint16_t kMiddleY = 100;
constexpr std::uint16_t kDeadZone = 8;

void CallWithRegisters() {
  PointerCall(PointerRegisters[0], PointerRegisters[1], PointerRegisters[2], PointerRegisters[3]);
}

void ReadPointerState() {
  ReadPointer(PointerState.x, PointerState.y, PointerState.leftDown, PointerState.rightDown);
}

// The pseudo-key of a move away from the middle; a later test replaces an
// earlier one, so up and down beat left and right. Compares are unsigned.
bool MoveKey(std::uint8_t& result) {
  bool moved = false;
  auto match = [&](bool hit, std::uint8_t key) {
    if (!hit) return;
    result = key;
    moved = true;
  };
  match(PointerState.x > kMiddleX + kDeadZone, KeyPointerRight);
  match(PointerState.x < kMiddleX - kDeadZone, KeyPointerLeft);
  match(PointerState.y > kMiddleY + kDeadZone, KeyPointerDown);
  match(PointerState.y < kMiddleY - kDeadZone, KeyPointerUp);
  return moved;
}

// Polls the driver and the keyboard until a button, a move or a key; then the
// right button beats the left, and a waiting key beats everything.
std::uint8_t PollPointer() {
  std::uint8_t result = 0;
  bool moved = false;
  do {
    ReadPointerState();
    moved = MoveKey(result);
  } while (PointerState.leftDown != 1 && PointerState.rightDown != 1 && !moved &&
           !platform::KeyPressed());
  if (PointerState.leftDown == 1) result = KeyPointerSelect;
  if (PointerState.rightDown == 1) result = KeyPointerCancel;
  if (platform::KeyPressed()) result = platform::ReadKey();
  return result;
}

}  // namespace

void PointerCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
  std::uint16_t regs[4] = {ax, bx, cx, dx};
  platform::PointerInterrupt(regs);
  ax = regs[0];
  bx = regs[1];
  cx = regs[2];
  dx = regs[3];
}

// Asked afresh every time: a null vector, or one that points at an interrupt
// return, means no driver.
bool PointerPresent() {
  const platform::FarPointer vector = platform::GetInterruptVector(kPointerInterrupt);
  if (vector.segment == 0 && vector.offset == 0) return false;
  return platform::PeekByte(vector) != platform::kInterruptReturn;
}

void HidePointer() {
  PointerRegisters[0] = 2;
  CallWithRegisters();
}

void ReadPointer(std::uint16_t& x, std::uint16_t& y, std::uint8_t& left, std::uint8_t& right) {
  PointerRegisters[0] = 3;
  CallWithRegisters();
  x = PointerRegisters[2];
  y = PointerRegisters[3];
  left = (PointerRegisters[1] & 1) != 0 ? 1 : 0;
  right = (PointerRegisters[1] & 2) != 0 ? 1 : 0;
}

void SetPointerPosition(std::int16_t x, std::int16_t y) {
  PointerRegisters[0] = 4;
  PointerRegisters[2] = static_cast<std::uint16_t>(x);
  PointerRegisters[3] = static_cast<std::uint16_t>(y);
  CallWithRegisters();
}

// The recorded state is tested first: with both buttons up, no driver call.
void WaitButtonsUp() {
  while (PointerState.leftDown == 1 || PointerState.rightDown == 1) ReadPointerState();
}

namespace {

// The read begins with a drain, or, for a reader that keeps every key
// typed, with the drop of a scan code left behind.
std::uint8_t ReadAfter(bool drain) {
  const bool pointer = PointerPresent();
  if (pointer) SetPointerPosition(kMiddleX, kMiddleY);
  if (drain) {
    platform::DropTypeAhead();
  } else {
    platform::DropKeyTail();
  }
  if (!pointer) return platform::ReadKey();
  WaitButtonsUp();
  return PollPointer();
}

}  // namespace

// Keys typed during long work before the call are never returned; those
// that came in a wait, or during shorter work, are taken in order.
std::uint8_t ReadKeyOrPointer() {
  return ReadAfter(true);
}

std::uint8_t ReadTypedKeyOrPointer() {
  return ReadAfter(false);
}

void DrainKeys() {
  if (PointerPresent()) WaitButtonsUp();
  platform::DropTypeAhead();
  LastKey = NoKeyMark;
}

// Pointer moves are ignored; keys and buttons end the wait.
void WaitForKey() {
  DrainKeys();
  std::uint8_t key = 0;
  do {
    key = ReadKeyOrPointer();
    const char c = static_cast<char>(key);
    AnswerText = std::string_view(&c, 1);
  } while (key >= KeyPointerRight && key <= KeyPointerUp);
}

}  // namespace kit
