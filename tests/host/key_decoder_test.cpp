// Terminal keys to keyboard codes, checked against a table.
#include "host/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using host::DecodeKey;
using host::TerminalKey;

struct KeyCase {
  const char* what;
  TerminalKey key;
  std::string bytes;
};

TerminalKey Char(std::uint32_t code) {
  return {code, false, {}};
}
TerminalKey Fn(const char* name) {
  return {0x200, true, name};
}
std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

const std::vector<KeyCase> kCases = {
    {"letter", Char('a'), "a"},
    {"capital", Char('Q'), "Q"},
    {"digit", Char('7'), "7"},
    {"tilde", Char('~'), "~"},
    {"blank", Char(' '), " "},
    {"Enter", Char(13), Byte(13)},
    {"Ctrl-J stays a line feed", Char(10), Byte(10)},
    {"Tab", Char(9), Byte(9)},
    {"Esc", Char(27), Byte(27)},
    {"Backspace as DEL", Char(127), Byte(8)},
    {"Backspace as Ctrl-H", Char(8), Byte(8)},
    {"Ctrl-C is a key", Char(3), Byte(3)},
    {"Ctrl-K", Char(11), Byte(11)},
    {"Ctrl-Q", Char(17), Byte(17)},
    {"Ctrl-S", Char(19), Byte(19)},
    {"Ctrl-Z", Char(26), Byte(26)},
    {"Ctrl-@ is extended, never a lone 0", Char(0), Ext(3)},
    {"e acute typed", Char(0xE9), Byte(130)},
    {"u umlaut typed", Char(0xFC), Byte(129)},
    {"box corner typed", Char(0x2554), Byte(201)},
    {"no code page glyph: dropped", Char(0x20AC), ""},
    {"beta is no sharp s: dropped", Char(0x3B2), ""},
    {"the sharp s itself", Char(0xDF), Byte(0xE1)},
    {"C1 control: dropped", Char(0x9B), ""},
    {"code past Unicode: dropped", Char(0x110000), ""},
    {"F1", Fn("KEY_F(1)"), Ext(59)},
    {"F3", Fn("KEY_F(3)"), Ext(61)},
    {"F10", Fn("KEY_F(10)"), Ext(68)},
    {"F11", Fn("KEY_F(11)"), Ext(133)},
    {"F12", Fn("KEY_F(12)"), Ext(134)},
    {"Shift-F1", Fn("KEY_F(13)"), Ext(84)},
    {"Shift-F10", Fn("KEY_F(22)"), Ext(93)},
    {"Shift-F12", Fn("KEY_F(24)"), Ext(136)},
    {"Ctrl-F1", Fn("KEY_F(25)"), Ext(94)},
    {"Ctrl-F12", Fn("KEY_F(36)"), Ext(138)},
    {"Ctrl-Shift-F1: no code", Fn("KEY_F(37)"), ""},
    {"Alt-F1", Fn("KEY_F(49)"), Ext(104)},
    {"Alt-F12", Fn("KEY_F(60)"), Ext(140)},
    {"F61: no code", Fn("KEY_F(61)"), ""},
    {"malformed function key", Fn("KEY_F(3x)"), ""},
    {"Home", Fn("KEY_HOME"), Ext(71)},
    {"Up", Fn("KEY_UP"), Ext(72)},
    {"Page Up", Fn("KEY_PPAGE"), Ext(73)},
    {"Left", Fn("KEY_LEFT"), Ext(75)},
    {"Right", Fn("KEY_RIGHT"), Ext(77)},
    {"End", Fn("KEY_END"), Ext(79)},
    {"Down", Fn("KEY_DOWN"), Ext(80)},
    {"Page Down", Fn("KEY_NPAGE"), Ext(81)},
    {"Insert", Fn("KEY_IC"), Ext(82)},
    {"Delete", Fn("KEY_DC"), Ext(83)},
    {"keypad centre", Fn("KEY_B2"), Ext(76)},
    {"keypad Home", Fn("KEY_A1"), Ext(71)},
    {"keypad Page Down", Fn("KEY_C3"), Ext(81)},
    {"Shift-Tab", Fn("KEY_BTAB"), Ext(15)},
    {"Backspace key", Fn("KEY_BACKSPACE"), Byte(8)},
    {"keypad Enter", Fn("KEY_ENTER"), Byte(13)},
    {"Shift-Left as Left", Fn("KEY_SLEFT"), Ext(75)},
    {"Shift-Up as Up", Fn("KEY_SR"), Ext(72)},
    {"Shift-Down as Down", Fn("KEY_SF"), Ext(80)},
    {"Shift-Up by terminfo name", Fn("kUP"), Ext(72)},
    {"Shift-Up with modifier", Fn("kUP2"), Ext(72)},
    {"Ctrl-Left", Fn("kLFT5"), Ext(115)},
    {"Ctrl-Right", Fn("kRIT5"), Ext(116)},
    {"Ctrl-Home", Fn("kHOM5"), Ext(119)},
    {"Ctrl-End", Fn("kEND5"), Ext(117)},
    {"Ctrl-Page Up", Fn("kPRV5"), Ext(132)},
    {"Ctrl-Page Down", Fn("kNXT5"), Ext(118)},
    {"Ctrl-Up", Fn("kUP5"), Ext(141)},
    {"Ctrl-Shift-Down as Ctrl-Down", Fn("kDN6"), Ext(145)},
    {"Alt-Up", Fn("kUP3"), Ext(152)},
    {"Alt-Delete", Fn("kDC3"), Ext(163)},
    {"Ctrl-Alt-Up: no code", Fn("kUP7"), ""},
    {"resize is no key", Fn("KEY_RESIZE"), ""},
    {"mouse is no key", Fn("KEY_MOUSE"), ""},
    {"unknown key", Fn("KEY_SUSPEND"), ""},
    {"empty name", Fn(""), ""},
};

TEST(KeyDecoder, TerminalKeysGiveKeyboardBytes) {
  for (const KeyCase& c : kCases) {
    EXPECT_EQ(DecodeKey(c.key), c.bytes) << c.what;
  }
}

// The table above is written in the library's names; make sure they are the
// names the library really gives its key codes.
TEST(KeyDecoder, LibraryNamesMatchTheKeysTheyStandFor) {
  struct Named {
    int code;
    std::string bytes;
  };
  const std::vector<Named> keys = {
      {KEY_UP, Ext(72)},    {KEY_DOWN, Ext(80)},      {KEY_LEFT, Ext(75)},   {KEY_RIGHT, Ext(77)},
      {KEY_HOME, Ext(71)},  {KEY_END, Ext(79)},       {KEY_PPAGE, Ext(73)},  {KEY_NPAGE, Ext(81)},
      {KEY_IC, Ext(82)},    {KEY_DC, Ext(83)},        {KEY_F(1), Ext(59)},   {KEY_F(10), Ext(68)},
      {KEY_F(13), Ext(84)}, {KEY_BACKSPACE, Byte(8)}, {KEY_ENTER, Byte(13)}, {KEY_BTAB, Ext(15)},
      {KEY_SLEFT, Ext(75)}, {KEY_SR, Ext(72)},
  };
  for (const Named& k : keys) {
    const char* name = keyname(k.code);
    ASSERT_NE(name, nullptr) << k.code;
    EXPECT_EQ(DecodeKey({static_cast<std::uint32_t>(k.code), true, name}), k.bytes) << name;
  }
}

}  // namespace
