/*
 * Builds what is needed to take over the terminal and hand it back: input modes, named key strings
 * and switching sequences. The functions return values and neither write to the terminal nor set
 * its modes; that is left to the caller. DescriptionKeys reads the terminfo library's current
 * terminal, so that must be set up before it is called. The bytes for giving back are the
 * counterpart of those for taking.
 */
#include "host/terminal/direct_terminal.h"

#include <term.h>

#include <array>
#include <cstring>
#include <string_view>

#include "host/terminal/screen_writer.h"
#include "host/terminal/terminal_screen.h"

namespace host {
namespace {

struct KeyName {
  const char* capability;
  const char* name;
};

constexpr std::array<KeyName, 28> kKnownKeys = {{
    {"kcuu1", "KEY_UP"},       {"kcud1", "KEY_DOWN"}, {"kcub1", "KEY_LEFT"},
    {"kcuf1", "KEY_RIGHT"},    {"khome", "KEY_HOME"}, {"kend", "KEY_END"},
    {"kpp", "KEY_PPAGE"},      {"knp", "KEY_NPAGE"},  {"kich1", "KEY_IC"},
    {"kdch1", "KEY_DC"},       {"ka1", "KEY_A1"},     {"ka3", "KEY_A3"},
    {"kb2", "KEY_B2"},         {"kc1", "KEY_C1"},     {"kc3", "KEY_C3"},
    {"kcbt", "KEY_BTAB"},      {"kHOM", "KEY_SHOME"}, {"kri", "KEY_SR"},
    {"kPRV", "KEY_SPREVIOUS"}, {"kLFT", "KEY_SLEFT"}, {"kRIT", "KEY_SRIGHT"},
    {"kEND", "KEY_SEND"},      {"kind", "KEY_SF"},    {"kNXT", "KEY_SNEXT"},
    {"kIC", "KEY_SIC"},        {"kDC", "KEY_SDC"},    {"kbs", "KEY_BACKSPACE"},
    {"kent", "KEY_ENTER"},
}};

// A linear search by exact, case-sensitive name: "kend" and "kEND" are different keys, the second
// being the shifted one.
const char* KnownName(std::string_view capability) {
  for (const KeyName& k : kKnownKeys) {
    if (capability == k.capability) return k.name;
  }
  return nullptr;
}

// "kf0" to "kf63".
bool IsFunctionKey(std::string_view capability) {
  // At least one digit must follow "kf", since an empty rest would otherwise count as all digits.
  if (capability.size() < 3 || !capability.starts_with("kf")) return false;
  return capability.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
}

// A string the description has: neither absent nor cancelled.
bool Present(const char* value) {
  // The order of the tests matters: both special pointers are ruled out before the first byte is
  // read.
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

}  // namespace

// Works on a copy, so the caller's shell modes stay intact for restoring. Flags not named here
// keep the shell's setting.
termios ProgramModes(const termios& shell) {
  termios modes = shell;
  // Without ICRNL, Enter arrives as 13 and stays distinct from Ctrl-J, which is 10. Without IXON,
  // Ctrl-S and Ctrl-Q reach the program.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  // With ISIG off, Ctrl-C arrives as byte 3 and raises no signal.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  // A read waits for at least one byte and sets no timer. These two slots take this meaning once
  // ICANON is off.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The standard key capabilities come first, then every extended one ("kUP5"
// is Ctrl-Up); where two share a string the first is kept, as ncurses does.
std::vector<KeyString> DescriptionKeys() {
  std::vector<KeyString> keys;
  const TERMTYPE& type = cur_term->type;
  // Splits the table: standard strings lie below this index and are named through `strnames`,
  // extended ones start at it.
  const int standard = type.num_Strings - type.ext_Strings;
  for (int i = 0; i < standard && strnames[i] != nullptr; ++i) {
    const std::string_view capability = strnames[i];
    // The mouse's report is read apart.
    if (!capability.starts_with('k') || capability == "kmous" || !Present(type.Strings[i])) {
      continue;
    }
    const char* known = KnownName(capability);
    std::string name(known ? known : capability);
    if (!known && IsFunctionKey(capability)) name = "KEY_F(" + name.substr(2) + ")";
    keys.push_back({type.Strings[i], std::move(name)});
  }
  for (int i = 0; i < type.ext_Strings; ++i) {
    // String names follow those of the booleans and numbers, so both counts are skipped; the value
    // needs a different offset.
    const char* name = type.ext_Names[type.ext_Booleans + type.ext_Numbers + i];
    const char* value = type.Strings[standard + i];
    if (name != nullptr && name[0] == 'k' && Present(value)) keys.push_back({value, name});
  }
  return keys;
}

// A program run before may have left insert mode on or the margins off.
std::string TakeTerminalBytes() {
  return TerminalCapability("smcup") + TerminalCapability("rmir") + TerminalCapability("smam") +
         TerminalCapability("smm") + TerminalCapability("smkx");
}

// The cursor is moved before the screen mode is left, for terminals where leaving it restores
// nothing. Rows count from 0 here: 25 rows give row 24, and a count of 0 or less gives row 0.
std::string GiveBackTerminalBytes(int rows) {
  std::string out =
      TerminalCapability("cnorm") + TerminalCapability("op") + TerminalCapability("sgr0");
  AppendMove(rows > 0 ? rows - 1 : 0, 0, out);
  return out + TerminalCapability("rmcup") + TerminalCapability("rmkx");
}

}  // namespace host
