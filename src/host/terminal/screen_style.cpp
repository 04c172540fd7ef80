// Text attributes to terminal colours and renditions, and their strings.
#include "host/terminal/screen_style.h"

#include <string_view>

namespace host {
namespace {

// The screen's colours have blue in bit 0 and red in bit 2, the terminal's the other way round:
// blue 1 becomes 4, brown 6 becomes 3.
constexpr int kTerminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Without colours, the old monochrome adapter's reading of an attribute:
// black on a lit background is reverse, dark blue on black is underlined.
CellStyle MonochromeStyle(int fg, bool bright, int bg) {
  // A colour of -1 means that none is sent.
  CellStyle s{-1, -1, bright ? kStyleBold : 0u, false};
  // 0x70 is reversed; 0x00 is not, as its background is dark, and is hidden below instead.
  if (bg != 0 && (fg == 0 || bg == 7)) s.styles |= kStyleReverse;
  if (fg == 1 && bg == 0) s.styles |= kStyleUnderline;
  if (fg == bg && !bright) s.hidden = true;
  return s;
}

// The parameters of a plain "CSI params m", or false. A leading designation
// of the ASCII set (xterm's sgr0) and a trailing shift-in (screen's) go: the
// terminal's character set is put right when it is taken.
bool SgrParameters(std::string_view s, std::string& params, bool reset) {
  if (reset && s.starts_with("\x1b(B")) s.remove_prefix(3);
  if (reset && s.ends_with("\x0f")) s.remove_suffix(1);
  if (!s.starts_with("\x1b[") || !s.ends_with("m") || s.size() < 3) return false;
  params = s.substr(2, s.size() - 3);
  if (params.find_first_not_of("0123456789;") != std::string::npos) return false;
  // Not `= "0"`: GCC 12 at -O3 warns falsely of an overlap (GCC bug 105329).
  if (reset && params.empty()) params.assign(1, '0');
  return true;
}

}  // namespace

int TerminalColor(int screenColor) {
  // Bit 8, the brightness, is kept as it is: 9 becomes 4 + 8 = 12.
  return kTerminalOrder[screenColor & 7] + (screenColor & 8);
}

ColorDepth DepthOf(const Description& d) {
  if (d.setaf.empty() || d.setab.empty()) return ColorDepth::None;
  if (d.colors >= 16) return ColorDepth::Sixteen;
  if (d.colors >= 8) return ColorDepth::Eight;
  return ColorDepth::None;
}

CellStyle StyleFor(std::uint8_t attribute, ColorDepth depth) {
  const int fg = attribute & 0x0F;
  // The background has only three bits, the top one being blink: 0x9F is foreground 15 on
  // background 1, blinking.
  const int bg = (attribute >> 4) & 0x07;
  const unsigned blink = (attribute & 0x80) ? kStyleBlink : 0u;
  CellStyle s{};
  switch (depth) {
    case ColorDepth::Sixteen:
      s = {TerminalColor(fg), TerminalColor(bg), 0, false};
      break;
    case ColorDepth::Eight:
      // With eight colours the bright half of the foregrounds is shown as the plain colour in
      // bold.
      s = {TerminalColor(fg & 7), TerminalColor(bg), (fg & 8) ? kStyleBold : 0u, false};
      break;
    case ColorDepth::None:
      s = MonochromeStyle(fg & 7, (fg & 8) != 0, bg);
      break;
  }
  s.styles |= blink;
  return s;
}

Looks::Looks(const Description& d, ColorDepth depth)
    : depth_(depth),
      setaf_(d.setaf),
      setab_(d.setab),
      reset_(d.sgr0),
      bold_(d.bold),
      blink_(d.blink),
      reverse_(d.rev),
      underline_(d.smul) {
  // The colours' form is judged on a dark and a bright one of each kind.
  std::string p;
  // merged_ holds only if every string in use is a plain SGR sequence, so that their parameters
  // can share one; a rendition the terminal lacks does not prevent it.
  merged_ = SgrParameters(reset_, p, true);
  for (const std::string* s : {&bold_, &blink_, &reverse_, &underline_}) {
    merged_ = merged_ && (s->empty() || SgrParameters(*s, p, false));
  }
  if (depth != ColorDepth::None) {
    for (int n : {1, depth == ColorDepth::Sixteen ? 9 : 7}) {
      merged_ = merged_ && SgrParameters(Expand(setaf_, n), p, false);
    }
    merged_ = merged_ && SgrParameters(Expand(setab_, 1), p, false);
  }
  if (merged_) reset_ = "\x1b[m";
  for (int a = 0; a < 256; ++a) {
    styles_[a] = StyleFor(static_cast<std::uint8_t>(a), depth);
    // An erased cell shows no reverse or underline, and takes the current background only where
    // the terminal has bce, so other blanks have to be written as spaces.
    const bool plainBlank = (styles_[a].styles & (kStyleReverse | kStyleUnderline)) == 0;
    erasable_[a] = plainBlank && (depth == ColorDepth::None || d.bce);
  }
}

const std::string& Looks::Fore(int n) const {
  // Made on first use and kept. `n` is used as an index unchecked, so callers must keep out the -1
  // of a style without colours.
  std::string& made = fore_[static_cast<std::size_t>(n)];
  if (made.empty()) {
    made = Expand(setaf_, n);
    // The copy is needed: SgrParameters reads a view of its input while assigning to `made`, which
    // would otherwise be the same string.
    if (merged_) SgrParameters(std::string(made), made, false);
  }
  return made;
}

const std::string& Looks::Back(int n) const {
  std::string& made = back_[static_cast<std::size_t>(n)];
  if (made.empty()) {
    made = Expand(setab_, n);
    if (merged_) SgrParameters(std::string(made), made, false);
  }
  return made;
}

std::string Looks::Full(int attribute) const {
  const CellStyle& s = styles_[attribute];
  std::string pieces[4];
  int n = 0;
  if (s.styles & kStyleBold) pieces[n++] = bold_;
  if (s.styles & kStyleBlink) pieces[n++] = blink_;
  if (s.styles & kStyleReverse) pieces[n++] = reverse_;
  if (s.styles & kStyleUnderline) pieces[n++] = underline_;
  if (!merged_) {
    // The reset comes first because it clears colours as well as renditions; sent later it would
    // undo them.
    std::string out = reset_;
    for (int i = 0; i < n; ++i) out += pieces[i];
    if (s.fg >= 0) out += Fore(s.fg);
    if (s.bg >= 0) out += Back(s.bg);
    return out;
  }
  // The leading 0 is the reset. Where setaf 15 gives 97 and setab 4 gives 44, attribute 0x1F with
  // sixteen colours becomes "ESC [ 0;97;44 m".
  std::string out = "\x1b[0", params;
  for (int i = 0; i < n; ++i) {
    if (pieces[i].empty() || !SgrParameters(pieces[i], params, false)) continue;
    out += ';';
    out += params;
  }
  if (s.fg >= 0) out += ";" + Fore(s.fg);
  if (s.bg >= 0) out += ";" + Back(s.bg);
  return out + "m";
}

void Looks::Change(int from, int to, std::string& out) const {
  if (from == to) return;
  // A negative `from` means that the terminal's state is not known. Differing renditions also need
  // the full string, since they are taken off only by a reset, which loses the colours too.
  if (from < 0 || styles_[from].styles != styles_[to].styles) {
    std::string& full = full_[to];
    if (full.empty()) full = Full(to);
    out += full;
    return;
  }
  const CellStyle& a = styles_[from];
  const CellStyle& b = styles_[to];
  const bool fg = a.fg != b.fg, bg = a.bg != b.bg;
  // Different attributes can look the same: without colours 0x02 and 0x04 are both plain, and
  // nothing is sent.
  if (!fg && !bg) return;
  if (!merged_) {
    // Styles are all made for one depth, so a colour that differs is never -1 here.
    if (fg) out += Fore(b.fg);
    if (bg) out += Back(b.bg);
    return;
  }
  out += "\x1b[";
  if (fg) out += Fore(b.fg);
  // The separator goes in only between two colours; a stray one would add an empty parameter,
  // which SGR reads as 0, a reset.
  if (fg && bg) out += ';';
  if (bg) out += Back(b.bg);
  out += 'm';
}

}  // namespace host
