/*
 * Builds the settings and control strings that take the terminal over and later hand it back.
 * Strings from the description go out on any terminal, while the fixed escape sequences are added
 * only where Ansi() holds. GiveBackBytes works out afresh what TakeBytes switched, so both need
 * the same description, mouse flag and height.
 */
#include "host/terminal/modes.h"

namespace host {
namespace {

constexpr const char* kOriginModeOff = "\x1b[?6l";
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";
// Button, drag and any-motion tracking, the UTF-8 and urxvt report forms,
// the extended (SGR) one; then any motion with extended reports.
constexpr const char* kMouseReset =
    "\x1b[?1001l\x1b[?1002l\x1b[?1005l\x1b[?1015l\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr const char* kAsciiSet = "\x1b(B";

std::string WholeRegion(const Description& d, int height) {
  // Rows are 0-based, so 24 rows give 0 and 23; an unknown height sends nothing rather than a last
  // row of -1.
  return height > 0 ? Expand(d.csr, 0, height - 1) : std::string();
}

}  // namespace

termios ProgramModes(const termios& shell) {
  termios modes = shell;
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IXON | IXOFF | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  // With ICANON off these two govern reads: a blocking read returns at the first byte, with no
  // timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool MarginsOffWhileHeld(const Description& d) {
  return d.am && !d.xenl && !d.rmam.empty();
}

std::string TakeBytes(const Description& d, bool mouse, int height) {
  std::string out = d.smcup;
  if (d.Ansi()) out += kOriginModeOff;
  out += d.rmir;
  out += MarginsOffWhileHeld(d) ? d.rmam : d.smam;
  out += WholeRegion(d, height);
  out += d.rmacs;
  if (d.Ansi() && d.rmacs != kAsciiSet) out += kAsciiSet;
  out += d.sgr0;
  if (d.Ansi()) {
    out += kPasteOn;
    // The reset must come before kMouseOn, since it switches off 1000, 1003 and 1006, the very
    // modes that one sets.
    out += kMouseReset;
    if (mouse) out += kMouseOn;
  }
  out += d.smkx;
  out += d.civis;
  return out;
}

std::string GiveBackBytes(const Description& d, bool mouse, int height) {
  std::string out;
  if (d.Ansi()) {
    if (mouse) out += kMouseOff;
    out += kPasteOff;
  }
  out += d.sgr0;
  out += WholeRegion(d, height);
  if (MarginsOffWhileHeld(d)) out += d.smam;
  out += d.cnorm;
  // Setting the scroll region can move the cursor, so it is placed only after that.
  if (height > 0) out += Expand(d.cup, height - 1, 0);
  out += d.rmcup;
  out += d.rmkx;
  return out;
}

}  // namespace host
