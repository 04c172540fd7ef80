// The terminal's description, read once from terminfo into one table of the
// strings, numbers and flags the program uses, with padding removed. Every
// other part of the terminal code takes what it needs from here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// A key string of the description, by its capability ("kcuu1", "kf3",
// "kUP5").
struct KeyString {
  std::string bytes;
  std::string capability;
};

struct Description {
  std::string name;  // TERM, as it may be shown: control codes as '?'
  // Cursor and screen. `cup`, `csr`, `indn` and `rin` take parameters.
  std::string cup, csr, ind, indn, ri, rin, el, clear;
  // Renditions and colours; `setaf` and `setab` take the colour.
  std::string sgr0, bold, blink, rev, smul, setaf, setab, op;
  // Modes taken and given back.
  std::string smcup, rmcup, smkx, rmkx, civis, cnorm, smam, rmam, rmir, rmacs;
  std::string kmous;  // the mouse's report prefix; empty: no mouse
  int colors = 0;
  int lines = 0, columns = 0;
  bool am = false;    // automatic margins
  bool xenl = false;  // the cursor waits at the last column before it wraps
  bool bce = false;   // erasing fills with the current background
  std::vector<KeyString> keys;

  // Whether the terminal takes the DEC private modes of ANSI terminals
  // (origin mode, bracketed paste, mouse reports): its cursor addressing is
  // a CSI sequence.
  bool Ansi() const { return cup.starts_with("\x1b["); }
};

// Reads the description of `term` (TERM) for the terminal on `fd`. False,
// with a message for the user, when there is none or it cannot address the
// cursor. Without `withKeys` the key strings wait for DescriptionKeys.
bool ReadDescription(const char* term, int fd, Description& d, std::string& error,
                     bool withKeys = true);
// The key strings of the description read last.
std::vector<KeyString> DescriptionKeys();

// A parametrised string with its parameters filled in and padding removed;
// empty when the template is.
std::string Expand(const std::string& pattern, int a = 0, int b = 0);
// "$<5>" and the like taken out: the program never waits on padding.
std::string WithoutPadding(std::string_view text);

}  // namespace host
