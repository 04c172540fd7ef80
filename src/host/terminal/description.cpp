// Reading the terminfo description through libtinfo, once.
#include "host/terminal/description.h"

#include <term.h>

// term.h names every capability as a macro; these two are the fields' names.
#undef lines
#undef columns

namespace host {
namespace {

// A string the description has: neither absent nor cancelled.
bool Present(const char* value) {
  // terminfo marks an absent string with null and a cancelled one with the pointer -1, which must
  // not be dereferenced. An empty string counts as absent too.
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

// Absent strings come back empty, so the rest of the program tests for empty and never sees the
// library's special pointers.
std::string String(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return Present(value) ? WithoutPadding(value) : std::string();
}

// tigetflag gives -1 for a name that is no flag; comparing with 1 keeps that from reading as true.
bool Flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) == 1;
}

// The library's negative answers for a missing number become 0, so 0 means "not stated".
int Number(const char* name) {
  const int n = tigetnum(const_cast<char*>(name));
  return n > 0 ? n : 0;
}

}  // namespace

// The standard key capabilities come first, then every extended one ("kUP5"
// is Ctrl-Up); where two share a string the first is kept when matching. The
// mouse's report is read apart.
std::vector<KeyString> DescriptionKeys() {
  std::vector<KeyString> keys;
  const TERMTYPE& type = cur_term->type;
  const int standard = type.num_Strings - type.ext_Strings;
  for (int i = 0; i < standard && strnames[i] != nullptr; ++i) {
    const std::string_view capability = strnames[i];
    if (!capability.starts_with('k') || capability == "kmous" || !Present(type.Strings[i])) {
      continue;
    }
    keys.push_back({type.Strings[i], std::string(capability)});
  }
  for (int i = 0; i < type.ext_Strings; ++i) {
    const char* name = type.ext_Names[type.ext_Booleans + type.ext_Numbers + i];
    const char* value = type.Strings[standard + i];
    if (name != nullptr && name[0] == 'k' && Present(value)) keys.push_back({value, name});
  }
  return keys;
}

namespace {

// Replaces byte for byte, so the length stays the same; bytes from 128 up are left alone. The
// result goes into error messages.
std::string ShownName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

// Needs the terminal set up by setupterm. Parameters such as %p1 are still in these strings and
// are filled in later by Expand.
void ReadStrings(Description& d) {
  d.cup = String("cup"), d.csr = String("csr"), d.ind = String("ind");
  d.indn = String("indn"), d.ri = String("ri"), d.rin = String("rin");
  d.el = String("el"), d.clear = String("clear");
  d.sgr0 = String("sgr0"), d.bold = String("bold"), d.blink = String("blink");
  d.rev = String("rev"), d.smul = String("smul"), d.setaf = String("setaf");
  d.setab = String("setab"), d.op = String("op");
  d.smcup = String("smcup"), d.rmcup = String("rmcup"), d.smkx = String("smkx");
  d.rmkx = String("rmkx"), d.civis = String("civis"), d.cnorm = String("cnorm");
  d.smam = String("smam"), d.rmam = String("rmam"), d.rmir = String("rmir");
  d.rmacs = String("rmacs"), d.kmous = String("kmous");
}

}  // namespace

// "ab$<5>c" gives "abc": at '$' the index jumps to '>' and the loop's own step passes it. A "$<"
// that is never closed is kept as plain text.
std::string WithoutPadding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const std::size_t close = text.find('>', i + 2);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

namespace {

// Digits are produced last first and then written out in reverse. The loop runs once even for 0,
// which gives "0"; a negative number is written as 0 as well.
void AppendNumber(int n, std::string& out) {
  char digits[12];
  int k = 0;
  unsigned v = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && k < 11);
  while (k > 0) out.push_back(digits[--k]);
}

}  // namespace

// The one form nearly every terminal has for cursor addressing and the
// scroll region ("CSI row ; column H", "CSI top ; bottom r") is filled in
// here; tiparm fills in the rest.
std::string Expand(const std::string& pattern, int a, int b) {
  if (pattern.empty()) return {};
  // Sixteen characters are exactly the prefix and its final letter, so nothing else can hide in
  // the pattern. %i makes both parameters count from one, hence the additions below: 4 and 9 with
  // 'H' give "ESC [ 5 ; 10 H".
  if (pattern.size() == 16 && pattern.starts_with("\x1b[%i%p1%d;%p2%d") &&
      (pattern.back() == 'H' || pattern.back() == 'r')) {
    std::string out = "\x1b[";
    AppendNumber(a + 1, out);
    out.push_back(';');
    AppendNumber(b + 1, out);
    out.push_back(pattern.back());
    return out;
  }
  // The library owns the buffer it returns and reuses it, so the result is copied at once.
  const char* text = tiparm(pattern.c_str(), a, b);
  return text != nullptr ? WithoutPadding(text) : std::string();
}

// Clears `d` first, so nothing of an earlier description survives. If the cursor cannot be
// addressed it returns false with `d` already filled in.
bool ReadDescription(const char* term, int fd, Description& d, std::string& error, bool withKeys) {
  d = Description{};
  d.name = ShownName(term);
  int found = 0;
  // Passing `found` matters: without it setupterm prints its own message and ends the process on
  // failure.
  if (setupterm(term, fd, &found) != 0 || found != 1) {
    error = "unknown terminal type \"" + d.name + "\"";
    return false;
  }
  ReadStrings(d);
  d.colors = Number("colors");
  d.lines = Number("lines");
  d.columns = Number("cols");
  d.am = Flag("am");
  d.xenl = Flag("xenl");
  d.bce = Flag("bce");
  if (withKeys) d.keys = DescriptionKeys();
  if (d.cup.empty()) {
    error = "the terminal \"" + d.name +
            "\" cannot move the cursor; folio needs a full-screen terminal";
    return false;
  }
  return true;
}

}  // namespace host
