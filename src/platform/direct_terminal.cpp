/*
 * Turns a terminal's terminfo description into the plain values needed to drive it: line settings
 * for the running program, the byte strings its keys send paired with names, and the output that
 * takes the screen over and hands it back. The functions return these values and leave applying or
 * writing them to the caller. Key names go through one small table first, so standard keys carry
 * curses-style names and the rest keep their capability name.
 */
#include "platform/direct_terminal.h"

#include <term.h>

#include <array>
#include <cstring>
#include <string_view>

#include "platform/screen_writer.h"
#include "platform/terminal_screen.h"

namespace platform {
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

// Keys outside the standard names that terminals describe: the editing keys
// with modifiers ("kUP5"), the keypad's own keys, focus reports.
constexpr std::array<const char*, 10> kModifiedBases = {"kDC",  "kDN",  "kEND", "kHOM", "kIC",
                                                        "kLFT", "kNXT", "kPRV", "kRIT", "kUP"};
constexpr std::array<const char*, 13> kOtherExtended = {"kpADD", "kpCMA", "kpDIV", "kpDOT", "kpMUL",
                                                        "kpSUB", "kpZRO", "ka2",   "kb1",   "kb3",
                                                        "kc2",   "kxIN",  "kxOUT"};

const char* KnownName(std::string_view capability) {
  for (const KeyName& k : kKnownKeys) {
    // The left side is a string_view, so this compares the text, not the pointers.
    if (capability == k.capability) return k.name;
  }
  return nullptr;
}

// "kf0" to "kf63".
bool IsFunctionKey(std::string_view capability) {
  // The length test turns away a bare "kf", whose empty rest would pass the digit test below.
  if (capability.size() < 3 || !capability.starts_with("kf")) return false;
  return capability.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
}

void Add(std::vector<KeyString>& keys, const std::string& capability, std::string name) {
  std::string bytes = TerminalCapability(capability.c_str());
  // A key the terminal does not describe is left out: an empty byte string would match at the
  // start of any input.
  if (!bytes.empty()) keys.push_back({std::move(bytes), std::move(name)});
}

}  // namespace

termios ProgramModes(const termios& shell) {
  termios modes = shell;
  // With ICRNL off, Enter arrives as CR (13) and stays distinct from Ctrl-J (10); with IXON off,
  // Ctrl-S and Ctrl-Q arrive as keys.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  // Input comes byte by byte without echo, and Ctrl-C is read as byte 3 instead of raising a
  // signal.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  // A blocking read returns as soon as one byte is there, with no timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

std::vector<KeyString> DescriptionKeys() {
  std::vector<KeyString> keys;
  // Every standard key capability, so that a key the program has no use for
  // is still taken whole; the mouse's report is read apart.
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const std::string_view capability = strnames[i];
    if (!capability.starts_with('k') || capability == "kmous") continue;
    const char* known = KnownName(capability);
    std::string name(known ? known : capability);
    // "kf12" becomes "KEY_F(12)".
    if (!known && IsFunctionKey(capability)) name = "KEY_F(" + name.substr(2) + ")";
    Add(keys, std::string(capability), std::move(name));
  }
  for (const char* base : kModifiedBases) {
    // Bases in the table, such as kDC, were added by the loop above; kUP and kDN were not.
    if (!KnownName(base)) Add(keys, base, base);
    // The digit is one plus the modifier bits (Shift 1, Alt 2, Ctrl 4): 5 is Ctrl, 8 all three.
    for (char m = '2'; m <= '8'; ++m) Add(keys, std::string(base) + m, std::string(base) + m);
  }
  for (const char* other : kOtherExtended) Add(keys, other, other);
  return keys;
}

std::string TakeTerminalBytes() {
  return TerminalCapability("smcup") + TerminalCapability("smm") + TerminalCapability("smkx");
}

std::string GiveBackTerminalBytes(int rows) {
  std::string out =
      TerminalCapability("cnorm") + TerminalCapability("op") + TerminalCapability("sgr0");
  // Rows count from 0 here, so 25 rows give row 24; a row count of 0 or less falls back to the top
  // row.
  AppendMove(rows > 0 ? rows - 1 : 0, 0, out);
  return out + TerminalCapability("rmcup") + TerminalCapability("rmkx");
}

}  // namespace platform
