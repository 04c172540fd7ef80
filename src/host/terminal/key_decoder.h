// Terminal keys to the keyboard codes the program reads: a character as its
// code page 437 byte, an extended key as 0 and its scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// One key as the terminal library delivers it: a character, or a function key
// (code plus the library's name for it, e.g. "KEY_UP", "KEY_F(3)", "kUP5").
struct TerminalKey {
  std::uint32_t code;
  bool isFunctionKey;
  std::string_view name;
};

// The keyboard bytes for a terminal key: one byte for a character, 0 and the
// scan code for an extended key, nothing for a key the keyboard never had.
std::string DecodeKey(const TerminalKey& key);

}  // namespace host
