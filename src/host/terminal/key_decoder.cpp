// Terminal keys to keyboard codes. The description's keys are known by
// their terminfo capabilities, whose names stay the same on every terminal
// even where the strings differ.
#include "host/terminal/key_decoder.h"

#include <charconv>

#include "platform/text/cp437.h"

namespace host {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlAtScan = 3;  // Ctrl-@ came as 0 then 3

// The editing keys' scan codes, plain (Shift gave the same), with Alt and
// with Ctrl, in the order of Key.
struct EditingCodes {
  std::uint8_t plain, alt, ctrl;
};
constexpr std::array<EditingCodes, 10> kEditing = {{
    {72, 152, 141},  // Up
    {80, 160, 145},  // Down
    {75, 155, 115},  // Left
    {77, 157, 116},  // Right
    {71, 151, 119},  // Home
    {79, 159, 117},  // End
    {73, 153, 132},  // Page Up
    {81, 161, 118},  // Page Down
    {82, 162, 146},  // Insert
    {83, 163, 147},  // Delete
}};

KeyCode EditingKey(Key key, int modifiers) {
  if (static_cast<std::size_t>(key) >= kEditing.size()) return {};
  const EditingCodes& codes = kEditing[static_cast<std::size_t>(key)];
  switch (modifiers & ~kShift) {
    case 0:
      return KeyCode::Extended(codes.plain);
    case kAlt:
      return KeyCode::Extended(codes.alt);
    case kCtrl:
      return KeyCode::Extended(codes.ctrl);
    default:
      return {};
  }
}

// F1-F12 plain, with Shift, Ctrl and Alt; Ctrl-Shift and the rest had none.
KeyCode FunctionKeyCode(int n, int modifiers) {
  static constexpr std::uint8_t kLow[4] = {59, 84, 94, 104};      // F1-F10 of each group
  static constexpr std::uint8_t kHigh[4] = {133, 135, 137, 139};  // F11, F12 of each group
  int group = 0;
  switch (modifiers) {
    case 0:
      break;
    case kShift:
      group = 1;
      break;
    case kCtrl:
      group = 2;
      break;
    case kAlt:
      group = 3;
      break;
    default:
      return {};
  }
  const int k = n - 1;
  return KeyCode::Extended(
      static_cast<std::uint8_t>(k < 10 ? kLow[group] + k : kHigh[group] + (k - 10)));
}

struct Capability {
  std::string_view name;
  TerminalKey key;
};

constexpr std::array<Capability, 20> kCapabilities = {{
    {"kcuu1", {Key::Up}},      {"kcud1", {Key::Down}},     {"kcub1", {Key::Left}},
    {"kcuf1", {Key::Right}},   {"khome", {Key::Home}},     {"kend", {Key::End}},
    {"kpp", {Key::PageUp}},    {"knp", {Key::PageDown}},   {"kich1", {Key::Insert}},
    {"kdch1", {Key::Delete}},  {"ka1", {Key::Home}},       {"ka3", {Key::PageUp}},
    {"kb2", {Key::Centre}},    {"kc1", {Key::End}},        {"kc3", {Key::PageDown}},
    {"kcbt", {Key::BackTab}},  {"kri", {Key::Up, kShift}}, {"kind", {Key::Down, kShift}},
    {"kbs", {Key::Backspace}}, {"kent", {Key::Enter}},
}};

// The editing keys with modifiers, as terminfo names them: "kUP5" is
// Ctrl-Up, xterm's modifier parameter after the name; the name alone
// ("kHOM", "kUP") is the key with Shift.
constexpr std::array<Capability, 10> kModifiable = {{
    {"kUP", {Key::Up}},
    {"kDN", {Key::Down}},
    {"kLFT", {Key::Left}},
    {"kRIT", {Key::Right}},
    {"kHOM", {Key::Home}},
    {"kEND", {Key::End}},
    {"kPRV", {Key::PageUp}},
    {"kNXT", {Key::PageDown}},
    {"kIC", {Key::Insert}},
    {"kDC", {Key::Delete}},
}};

std::optional<TerminalKey> ModifiedEditingKey(std::string_view capability) {
  int modifiers = kShift;
  const char last = capability.empty() ? '\0' : capability.back();
  if (last >= '2' && last <= '9') {
    modifiers = last - '1';
    capability.remove_suffix(1);
  }
  for (const Capability& c : kModifiable) {
    if (c.name == capability) return TerminalKey{c.key.key, modifiers};
  }
  return std::nullopt;
}

// "kf1" to "kf63": F1-F12, then with Shift, Ctrl, Ctrl-Shift, Alt and
// Alt-Shift, twelve each, as terminals number them.
std::optional<TerminalKey> NumberedFunctionKey(std::string_view capability) {
  constexpr int kGroupModifiers[6] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
  if (!capability.starts_with("kf") || capability.size() < 3) return std::nullopt;
  const std::string_view digits = capability.substr(2);
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 72) {
    return std::nullopt;
  }
  return TerminalKey{FunctionKey((n - 1) % 12 + 1), kGroupModifiers[(n - 1) / 12]};
}

}  // namespace

KeyCode DecodeKey(TerminalKey key) {
  switch (key.key) {
    case Key::Centre:
      return KeyCode::Extended(76);
    case Key::BackTab:
      return KeyCode::Extended(15);
    case Key::Backspace:
      return KeyCode::Byte(kBackspace);
    case Key::Enter:
      return KeyCode::Byte(kEnter);
    default:
      break;
  }
  if (key.key >= Key::F1 && key.key <= Key::F12) {
    return FunctionKeyCode(static_cast<int>(key.key) - static_cast<int>(Key::F1) + 1,
                           key.modifiers);
  }
  return EditingKey(key.key, key.modifiers);
}

KeyCode DecodeCharacter(char32_t c) {
  if (c == 0) return KeyCode::Extended(kCtrlAtScan);  // a lone 0 would swallow the next key
  if (c == 127) return KeyCode::Byte(kBackspace);
  if (c < 128) return KeyCode::Byte(static_cast<std::uint8_t>(c));
  // Beta, which the code page draws with the sharp s, is no key of its own:
  // like any character the keyboard lacks it goes to an edit line as text.
  const int cp437 = platform::ExactCp437(c);
  if (cp437 <= 0) return {};
  return KeyCode::Byte(static_cast<std::uint8_t>(cp437));
}

std::optional<TerminalKey> KeyOfCapability(std::string_view capability) {
  for (const Capability& c : kCapabilities) {
    if (c.name == capability) return c.key;
  }
  if (const std::optional<TerminalKey> key = NumberedFunctionKey(capability)) return key;
  return ModifiedEditingKey(capability);
}

}  // namespace host
