// The keyboard codes the program reads, and what a terminal sends turned
// into them: a character as its code page 437 byte, an extended key as 0 and
// its scan code. The key reader asks here once for each of the description's
// key strings, when it is made, and for each string it reads by its form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// A key as the keyboard gave it: one byte, or 0 and a scan code. None for a
// key the keyboard never had. One integer, so that it passes in a register.
class KeyCode {
 public:
  constexpr KeyCode() = default;
  static constexpr KeyCode Byte(std::uint8_t b) { return KeyCode(1, b); }
  static constexpr KeyCode Extended(std::uint8_t scan) { return KeyCode(2, scan); }

  constexpr bool Known() const { return value_ != 0; }
  // The keyboard's bytes: 0, 1 or 2 of Bytes().
  constexpr std::size_t Length() const { return value_ >> 8; }
  constexpr std::array<std::uint8_t, 2> Bytes() const {
    const auto code = static_cast<std::uint8_t>(value_ & 0xFF);
    return Length() == 2 ? std::array<std::uint8_t, 2>{0, code}
                         : std::array<std::uint8_t, 2>{code, 0};
  }
  bool operator==(const KeyCode&) const = default;

 private:
  constexpr KeyCode(unsigned length, std::uint8_t code)
      : value_(static_cast<std::uint16_t>(length << 8 | code)) {}
  std::uint16_t value_ = 0;
};

// The keys terminals send as strings.
enum class Key : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Centre,  // the keypad's 5 without Num Lock
  BackTab,
  Backspace,
  Enter,
  F1,  // F1 to F12 follow one another
  F12 = F1 + 11,
};

// F1 to F12 by number.
constexpr Key FunctionKey(int n) {
  return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
}

// The modifiers as xterm counts them (its parameter less 1); a higher bit
// (Meta) is a modifier the keyboard did not have.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

struct TerminalKey {
  Key key;
  int modifiers = 0;
  bool operator==(const TerminalKey&) const = default;
};

// The keyboard codes of a key with its modifiers; empty for a combination
// the keyboard had no codes for.
KeyCode DecodeKey(TerminalKey key);
// The keyboard code of a character typed; empty for one that code page 437
// lacks.
KeyCode DecodeCharacter(char32_t c);
// The key a terminfo key capability stands for: "kcuu1" Up, "kf13" Shift-F1,
// "kUP5" Ctrl-Up; nothing for one the keyboard had no key for ("kfnd").
std::optional<TerminalKey> KeyOfCapability(std::string_view capability);

}  // namespace host
