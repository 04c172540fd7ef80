// Terminal keys to keyboard codes. Function keys are recognised by the
// terminal library's names, which stay the same on every terminal, while the
// numbers it hands out for modified keys ("kUP5") differ between terminals.
#include "host/terminal/key_decoder.h"

#include <array>
#include <charconv>

#include "platform/cp437.h"

namespace host {
namespace {

constexpr char kExtended = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlAtScan = 3;  // Ctrl-@ came as 0 then 3

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"KEY_HOME", 71},
    {"KEY_UP", 72},
    {"KEY_PPAGE", 73},
    {"KEY_LEFT", 75},
    {"KEY_RIGHT", 77},
    {"KEY_END", 79},
    {"KEY_DOWN", 80},
    {"KEY_NPAGE", 81},
    {"KEY_IC", 82},
    {"KEY_DC", 83},
    {"KEY_A1", 71},
    {"KEY_A3", 73},
    {"KEY_B2", 76},
    {"KEY_C1", 79},
    {"KEY_C3", 81},
    {"KEY_BTAB", 15},
    // Shifted editing keys gave the same scan codes as the plain ones.
    {"KEY_SHOME", 71},
    {"KEY_SR", 72},
    {"KEY_SPREVIOUS", 73},
    {"KEY_SLEFT", 75},
    {"KEY_SRIGHT", 77},
    {"KEY_SEND", 79},
    {"KEY_SF", 80},
    {"KEY_SNEXT", 81},
    {"KEY_SIC", 82},
    {"KEY_SDC", 83},
}};

// Editing keys with modifiers, as terminfo names them: "kUP5" is Ctrl-Up.
struct ModifiedKey {
  std::string_view base;
  std::uint8_t plain, alt, ctrl;
};

constexpr std::array<ModifiedKey, 10> kModifiedKeys = {{
    {"kHOM", 71, 151, 119},
    {"kUP", 72, 152, 141},
    {"kPRV", 73, 153, 132},
    {"kLFT", 75, 155, 115},
    {"kRIT", 77, 157, 116},
    {"kEND", 79, 159, 117},
    {"kDN", 80, 160, 145},
    {"kNXT", 81, 161, 118},
    {"kIC", 82, 162, 146},
    {"kDC", 83, 163, 147},
}};

std::string Extended(std::uint8_t scan) {
  return std::string{kExtended, static_cast<char>(scan)};
}

// F1-F12 and their Shift, Ctrl and Alt forms, which terminals number as
// F13-F24, F25-F36 and F49-F60.
std::string FunctionKey(int n) {
  static constexpr std::uint8_t kLow[4] = {59, 84, 94, 104};      // F1-F10 of each group
  static constexpr std::uint8_t kHigh[4] = {133, 135, 137, 139};  // F11, F12 of each group
  if (n < 1 || n > 60) return {};
  int group = (n - 1) / 12;
  if (group == 3) return {};  // Ctrl-Shift: the keyboard had no codes for them
  if (group == 4) group = 3;
  const int k = (n - 1) % 12;
  return Extended(static_cast<std::uint8_t>(k < 10 ? kLow[group] + k : kHigh[group] + (k - 10)));
}

// "KEY_F(7)" -> 7, or 0 when the name is not a function key's.
int FunctionKeyNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "KEY_F(";
  if (!name.starts_with(kPrefix) || !name.ends_with(")")) return 0;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

std::string ModifiedEditingKey(std::string_view name) {
  if (name.size() < 3) return {};
  const char modifier = name.back();
  const std::string_view base = name.substr(0, name.size() - 1);
  for (const ModifiedKey& key : kModifiedKeys) {
    if (base != key.base) continue;
    switch (modifier) {
      case '2':
        return Extended(key.plain);
      case '3':
      case '4':
        return Extended(key.alt);
      case '5':
      case '6':
        return Extended(key.ctrl);
      default:
        return {};
    }
  }
  // Bare "kUP" and "kDN" are Shift-Up and Shift-Down on some terminals.
  for (const ModifiedKey& key : kModifiedKeys) {
    if (name == key.base) return Extended(key.plain);
  }
  return {};
}

std::string DecodeFunctionKey(std::string_view name) {
  if (name == "KEY_BACKSPACE") return std::string(1, static_cast<char>(kBackspace));
  if (name == "KEY_ENTER") return std::string(1, static_cast<char>(kEnter));
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) return Extended(key.scan);
  }
  if (const int n = FunctionKeyNumber(name)) return FunctionKey(n);
  return ModifiedEditingKey(name);
}

std::string DecodeCharacter(std::uint32_t code) {
  if (code == 0) return Extended(kCtrlAtScan);  // a lone 0 would swallow the next key
  if (code == 127) return std::string(1, static_cast<char>(kBackspace));
  if (code < 128) return std::string(1, static_cast<char>(code));
  // Beta, which the code page draws with the sharp s, is no key of its own:
  // like any character the keyboard lacks it goes to an edit line as text.
  const int cp437 = platform::ExactCp437(static_cast<char32_t>(code));
  if (cp437 <= 0) return {};
  return std::string(1, static_cast<char>(cp437));
}

}  // namespace

std::string DecodeKey(const TerminalKey& key) {
  return key.isFunctionKey ? DecodeFunctionKey(key.name) : DecodeCharacter(key.code);
}

}  // namespace host
