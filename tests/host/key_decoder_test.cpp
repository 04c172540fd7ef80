// Terminal keys to keyboard codes, checked against tables: characters
// typed, the description's key capabilities, and keys with modifiers as the
// key reader finds them in a string's form.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// After gtest: term.h names every capability as a macro.
#include <term.h>

namespace {
using host::DecodeCharacter;
using host::DecodeKey;
using host::Key;
using host::KeyCode;
using host::KeyOfCapability;

// Takes an int so that the tables can give plain decimal numbers. The cast keeps only the low
// eight bits, so a number past 255 typed into a table would wrap silently: 256 would turn into 0.
KeyCode Ext(int scan) {
  return KeyCode::Extended(static_cast<std::uint8_t>(scan));
}
// Character literals and numbers both come through here, so 'a' and 97 name the same code.
KeyCode Byte(int b) {
  return KeyCode::Byte(static_cast<std::uint8_t>(b));
}
// What a row expects when a key or character has no keyboard code. It is default-constructed, and
// Shown turns it into "none".
const KeyCode kNone{};

// Codes are compared as text so that a failed check prints readable numbers. Byte(13) becomes
// "13", and an extended code has its lead byte first, so Ext(72) becomes "0,72".
std::string Shown(const KeyCode& code) {
  // The word keeps an unknown code apart from every known one, since no list of numbers can spell
  // it.
  if (!code.Known()) return "none";
  std::string s;
  for (std::size_t i = 0; i < code.Length(); ++i) {
    if (!s.empty()) s += ',';
    s += std::to_string(code.Bytes()[i]);
  }
  return s;
}

// `what` plays no part in the check; it only names the row in a failure message.
struct CharacterCase {
  const char* what;
  char32_t c;
  KeyCode code;
};

// Characters past ASCII are given by code point and expected as their code page 437 byte: U+00E9
// gives 130, U+2554 gives 201. Both codes a terminal may send for Backspace, 127 and 8, must end
// as 8, while 10 and 13 must stay apart.
const std::vector<CharacterCase> kCharacters = {
    {"letter", 'a', Byte('a')},
    {"capital", 'Q', Byte('Q')},
    {"digit", '7', Byte('7')},
    {"tilde", '~', Byte('~')},
    {"blank", ' ', Byte(' ')},
    {"Enter", 13, Byte(13)},
    {"Ctrl-J stays a line feed", 10, Byte(10)},
    {"Tab", 9, Byte(9)},
    {"Esc", 27, Byte(27)},
    {"Backspace as DEL", 127, Byte(8)},
    {"Backspace as Ctrl-H", 8, Byte(8)},
    {"Ctrl-C is a key", 3, Byte(3)},
    {"Ctrl-K", 11, Byte(11)},
    {"Ctrl-Q", 17, Byte(17)},
    {"Ctrl-S", 19, Byte(19)},
    {"Ctrl-Z", 26, Byte(26)},
    {"Ctrl-@ is extended, never a lone 0", 0, Ext(3)},
    {"e acute typed", 0xE9, Byte(130)},
    {"u umlaut typed", 0xFC, Byte(129)},
    {"box corner typed", 0x2554, Byte(201)},
    {"no code page glyph: none", 0x20AC, kNone},
    {"beta is no sharp s: none", 0x3B2, kNone},
    {"the sharp s itself", 0xDF, Byte(0xE1)},
    {"C1 control: none", 0x9B, kNone},
    {"code past Unicode: none", 0x110000, kNone},
};

TEST(KeyDecoder, CharactersGiveTheirCodePageByte) {
  for (const CharacterCase& c : kCharacters) {
    EXPECT_EQ(Shown(DecodeCharacter(c.c)), Shown(c.code)) << c.what;
  }
}

struct CapabilityCase {
  const char* what;
  const char* capability;
  KeyCode code;
};

// terminfo counts function keys on through the modifiers in twelves: kf13 to kf24 are shifted,
// kf25 to kf36 with Ctrl, kf37 to kf48 with both, kf49 to kf60 with Alt. So kf22 is 22 - 12,
// Shift-F10, and wants 84 + 9 = 93. A digit ending a cursor key's name is xterm's modifier: 1 plus
// 1 for Shift, 2 for Alt, 4 for Ctrl. kDN6 is thus 1 + 1 + 4, Ctrl-Shift-Down, which wants
// Ctrl-Down's 145.
const std::vector<CapabilityCase> kCapabilities = {
    {"F1", "kf1", Ext(59)},
    {"F3", "kf3", Ext(61)},
    {"F10", "kf10", Ext(68)},
    {"F11", "kf11", Ext(133)},
    {"F12", "kf12", Ext(134)},
    {"Shift-F1", "kf13", Ext(84)},
    {"Shift-F10", "kf22", Ext(93)},
    {"Shift-F12", "kf24", Ext(136)},
    {"Ctrl-F1", "kf25", Ext(94)},
    {"Ctrl-F12", "kf36", Ext(138)},
    {"Ctrl-Shift-F1: no code", "kf37", kNone},
    {"Alt-F1", "kf49", Ext(104)},
    {"Alt-F12", "kf60", Ext(140)},
    {"F61: no code", "kf61", kNone},
    {"F0: no code", "kf0", kNone},
    {"malformed function key", "kf3x", kNone},
    {"function key past an int", "kf99999999999", kNone},
    {"Home", "khome", Ext(71)},
    {"Up", "kcuu1", Ext(72)},
    {"Page Up", "kpp", Ext(73)},
    {"Left", "kcub1", Ext(75)},
    {"Right", "kcuf1", Ext(77)},
    {"End", "kend", Ext(79)},
    {"Down", "kcud1", Ext(80)},
    {"Page Down", "knp", Ext(81)},
    {"Insert", "kich1", Ext(82)},
    {"Delete", "kdch1", Ext(83)},
    {"keypad centre", "kb2", Ext(76)},
    {"keypad Home", "ka1", Ext(71)},
    {"keypad Page Up", "ka3", Ext(73)},
    {"keypad End", "kc1", Ext(79)},
    {"keypad Page Down", "kc3", Ext(81)},
    {"Shift-Tab", "kcbt", Ext(15)},
    {"Backspace key", "kbs", Byte(8)},
    {"keypad Enter", "kent", Byte(13)},
    {"Shift-Left as Left", "kLFT", Ext(75)},
    {"Shift-Home as Home", "kHOM", Ext(71)},
    {"Shift-Delete as Delete", "kDC", Ext(83)},
    {"Shift-Up as Up", "kri", Ext(72)},
    {"Shift-Down as Down", "kind", Ext(80)},
    {"Shift-Up by its extended name", "kUP", Ext(72)},
    {"Shift-Up with modifier", "kUP2", Ext(72)},
    {"Ctrl-Left", "kLFT5", Ext(115)},
    {"Ctrl-Right", "kRIT5", Ext(116)},
    {"Ctrl-Home", "kHOM5", Ext(119)},
    {"Ctrl-End", "kEND5", Ext(117)},
    {"Ctrl-Page Up", "kPRV5", Ext(132)},
    {"Ctrl-Page Down", "kNXT5", Ext(118)},
    {"Ctrl-Up", "kUP5", Ext(141)},
    {"Ctrl-Shift-Down as Ctrl-Down", "kDN6", Ext(145)},
    {"Alt-Up", "kUP3", Ext(152)},
    {"Alt-Shift-Up as Alt-Up", "kUP4", Ext(152)},
    {"Alt-Delete", "kDC3", Ext(163)},
    {"Ctrl-Alt-Up: no code", "kUP7", kNone},
    {"Meta-Up: no code", "kUP9", kNone},
    {"modifier 1: no code", "kUP1", kNone},
    {"modifier 10: no code", "kUP10", kNone},
    {"mouse is no key", "kmous", kNone},
    {"Find is no key", "kfnd", kNone},
    {"Suspend is no key", "kspd", kNone},
    {"empty name", "", kNone},
};

TEST(KeyDecoder, CapabilitiesGiveKeyboardCodes) {
  for (const CapabilityCase& c : kCapabilities) {
    // A name may give no key at all, or a key that has no code. Both count as kNone here, so a "no
    // code" row does not tell which of the two happened.
    const std::optional<host::TerminalKey> key = KeyOfCapability(c.capability);
    EXPECT_EQ(Shown(key ? DecodeKey(*key) : kNone), Shown(c.code)) << c.what;
  }
}

// The table above is written in terminfo's names; make sure the standard
// ones are names terminfo really has.
TEST(KeyDecoder, StandardCapabilitiesAreTerminfosOwn) {
  // Names with a modifier digit, such as kUP5, are left out: they are extended names, which
  // terminfo's standard list lacks.
  const std::vector<std::string> standard = {
      "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp", "kich1", "kdch1", "kf1",
      "kf10",  "kf13",  "kf63",  "ka1",   "ka3",   "kb2",  "kc1", "kc3", "kcbt",  "kbs",   "kent",
      "kLFT",  "kRIT",  "kHOM",  "kEND",  "kPRV",  "kNXT", "kIC", "kDC", "kri",   "kind"};
  for (const std::string& capability : standard) {
    bool found = false;
    // The list ends with a null pointer, so that test must come before the body compares. The
    // comparison is by content because `capability` is a std::string.
    for (int i = 0; strnames[i] != nullptr && !found; ++i) found = capability == strnames[i];
    EXPECT_TRUE(found) << capability;
    // Only a key is asked for, not a code, so kf63 passes here whether or not the keyboard had a
    // code for it.
    EXPECT_TRUE(KeyOfCapability(capability).has_value()) << capability;
  }
}

// The key is built directly from its name and modifier bits, so these rows test DecodeKey without
// KeyOfCapability. The bare 8 in the table is xterm's Meta bit, its parameter 9 less 1.
struct ModifiedCase {
  const char* what;
  host::TerminalKey key;
  KeyCode code;
};

// Modifiers as the key reader reads them from xterm's parameter and an Esc
// before a string (Alt).
const std::vector<ModifiedCase> kModified = {
    {"Up", {Key::Up, 0}, Ext(72)},
    {"Shift-Up", {Key::Up, host::kShift}, Ext(72)},
    {"Alt-Up", {Key::Up, host::kAlt}, Ext(152)},
    {"Ctrl-Up", {Key::Up, host::kCtrl}, Ext(141)},
    {"Ctrl-Shift-Up", {Key::Up, host::kCtrl | host::kShift}, Ext(141)},
    {"Ctrl-Alt-Up: no code", {Key::Up, host::kCtrl | host::kAlt}, kNone},
    {"Meta-Up: no code", {Key::Up, 8}, kNone},
    {"F5", {host::FunctionKey(5), 0}, Ext(63)},
    {"Shift-F5", {host::FunctionKey(5), host::kShift}, Ext(88)},
    {"Ctrl-F5", {host::FunctionKey(5), host::kCtrl}, Ext(98)},
    {"Alt-F5", {host::FunctionKey(5), host::kAlt}, Ext(108)},
    {"Alt-Shift-F5: no code", {host::FunctionKey(5), host::kAlt | host::kShift}, kNone},
    {"Meta-F5: no code", {host::FunctionKey(5), 8}, kNone},
    {"Alt-F12", {Key::F12, host::kAlt}, Ext(140)},
    // Keys without modified codes keep theirs: an Esc before "ESC [ Z" is
    // still Shift-Tab.
    {"Alt-Shift-Tab", {Key::BackTab, host::kAlt}, Ext(15)},
    {"Alt and the keypad's 5", {Key::Centre, host::kAlt}, Ext(76)},
    {"Ctrl-Enter", {Key::Enter, host::kCtrl}, Byte(13)},
};

// Shift beside another modifier is the case to watch: Ctrl-Shift-Up falls back to Ctrl-Up's 141,
// but Alt-Shift-F5 must give nothing, not Alt-F5's 108.
TEST(KeyDecoder, ModifiedKeysGiveKeyboardCodes) {
  for (const ModifiedCase& c : kModified) {
    EXPECT_EQ(Shown(DecodeKey(c.key)), Shown(c.code)) << c.what;
  }
}

}  // namespace
