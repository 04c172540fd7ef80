#include "host/terminal/key_reader.h"

#include <array>
#include <charconv>
#include <climits>
#include <cwchar>
#include <utility>

#include "host/terminal/charset.h"
#include "host/terminal/key_decoder.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer strings than these are not key strings: they are dropped.
constexpr std::size_t kMaxControl = 64;
constexpr std::size_t kMaxStringControl = 4096;
constexpr std::size_t kClassicReport = 6;  // ESC [ M and three bytes

// The modifier parameter of xterm's strings: 1 plus shift 1, alt 2, ctrl 4.
constexpr int kPlain = 1;
constexpr int kShift = 2;
constexpr int kAlt = 3;
constexpr int kCtrl = 5;
constexpr int kCtrlShift = 6;

// An editing key: its plain name and the prefix of its modified names.
struct EditingKey {
  const char* plain;
  const char* modified;
};
constexpr EditingKey kUp{"KEY_UP", "kUP"}, kDown{"KEY_DOWN", "kDN"}, kRight{"KEY_RIGHT", "kRIT"},
    kLeft{"KEY_LEFT", "kLFT"}, kHome{"KEY_HOME", "kHOM"}, kEnd{"KEY_END", "kEND"},
    kInsert{"KEY_IC", "kIC"}, kDelete{"KEY_DC", "kDC"}, kPageUp{"KEY_PPAGE", "kPRV"},
    kPageDown{"KEY_NPAGE", "kNXT"};

std::string Editing(const EditingKey& key, int modifier) {
  if (modifier <= kPlain) return key.plain;
  return std::string(key.modified) + std::to_string(modifier);
}

// F1 to F12 with shift, ctrl, ctrl-shift and alt, as terminals number them:
// F13-F24, F25-F36, F37-F48 and F49-F60.
std::string Function(int n, int modifier) {
  int group = 0;
  switch (modifier) {
    case kPlain:
      break;
    case kShift:
      group = 1;
      break;
    case kCtrl:
      group = 2;
      break;
    case kCtrlShift:
      group = 3;
      break;
    case kAlt:
      group = 4;
      break;
    default:
      return {};
  }
  if (group > 0 && n > 12) return {};
  return "KEY_F(" + std::to_string(n + 12 * group) + ")";
}

// The numbers of "n ; m" parameters, at most four; false when they are not
// all numbers (a private marker, say).
bool Numbers(std::string_view params, std::array<int, 4>& n, int& count) {
  n.fill(0);
  count = 0;
  if (params.empty()) return true;
  for (;;) {
    if (count == static_cast<int>(n.size())) return false;
    const std::size_t semicolon = params.find(';');
    const std::string_view field = params.substr(0, semicolon);
    if (!field.empty()) {
      const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n[count]);
      if (ec != std::errc() || end != field.data() + field.size()) return false;
    }
    ++count;
    if (semicolon == std::string_view::npos) return true;
    params.remove_prefix(semicolon + 1);
  }
}

// "ESC [ n ~" and rxvt's "n $", "n ^", "n @" by their number.
std::string Tilde(int n, int modifier) {
  switch (n) {
    case 1:
    case 7:
      return Editing(kHome, modifier);
    case 2:
      return Editing(kInsert, modifier);
    case 3:
      return Editing(kDelete, modifier);
    case 4:
    case 8:
      return Editing(kEnd, modifier);
    case 5:
      return Editing(kPageUp, modifier);
    case 6:
      return Editing(kPageDown, modifier);
    default:
      break;
  }
  constexpr std::array<int, 20> kNumbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                            23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t f = 0; f < kNumbers.size(); ++f) {
    if (kNumbers[f] != n) continue;
    if (f >= 12) return modifier == kPlain ? Function(static_cast<int>(f) + 1, kPlain) : "";
    return Function(static_cast<int>(f) + 1, modifier);
  }
  return {};
}

// A final letter of CSI or SS3 that names an editing key or F1 to F4.
std::string Lettered(char final, int modifier) {
  switch (final) {
    case 'A':
      return Editing(kUp, modifier);
    case 'B':
      return Editing(kDown, modifier);
    case 'C':
      return Editing(kRight, modifier);
    case 'D':
      return Editing(kLeft, modifier);
    case 'H':
      return Editing(kHome, modifier);
    case 'F':
      return Editing(kEnd, modifier);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Function(final - 'P' + 1, modifier);
    default:
      return {};
  }
}

// The keypad in application mode ("ESC O p" is 0): its digits as the keys
// they are without Num Lock, its operators as themselves.
std::string Keypad(char final) {
  switch (final) {
    case 'p':
      return kInsert.plain;
    case 'q':
      return kEnd.plain;
    case 'r':
      return kDown.plain;
    case 's':
      return kPageDown.plain;
    case 't':
      return kLeft.plain;
    case 'u':
      return "KEY_B2";
    case 'v':
      return kRight.plain;
    case 'w':
      return kHome.plain;
    case 'x':
      return kUp.plain;
    case 'y':
      return kPageUp.plain;
    case 'n':
      return kDelete.plain;
    case 'M':
      return "KEY_ENTER";
    default:
      return {};
  }
}

// The keypad's operators: a character, not a key.
char32_t KeypadCharacter(char final) {
  switch (final) {
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return 0;
  }
}

// rxvt's shifted ("ESC [ a") and controlled ("ESC O a") arrows.
std::string RxvtArrow(char final, int modifier) {
  switch (final) {
    case 'a':
      return Editing(kUp, modifier);
    case 'b':
      return Editing(kDown, modifier);
    case 'c':
      return Editing(kRight, modifier);
    case 'd':
      return Editing(kLeft, modifier);
    default:
      return {};
  }
}

bool Between(char c, char low, char high) {
  return c >= low && c <= high;
}

bool IsStringControl(char c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// The end of an OSC, DCS, APC, PM or SOS: BEL (OSC) or ST (ESC \).
std::size_t StringControlEnd(std::string_view held) {
  for (std::size_t i = 2; i < held.size(); ++i) {
    if (held[i] == '\a') return i + 1;
    if (held[i] == kEsc && i + 1 < held.size() && held[i + 1] == '\\') return i + 2;
  }
  return 0;
}

}  // namespace

KeyReader::KeyReader(const std::vector<KeyString>& keys, bool utf8, bool mouse)
    : utf8_(utf8), mouse_(mouse) {
  // A string the description names as a key the keyboard never had (Find,
  // Select) is left to be named as the terminals of today send it.
  for (const KeyString& k : keys) {
    if (k.bytes.size() < 2 || k.bytes.front() != kEsc) continue;  // characters otherwise
    if (DecodeKey({0, true, k.name}).empty()) continue;
    keys_.emplace(k.bytes, k.name);  // the first of two with the same string stays
    longestKey_ = std::max(longestKey_, k.bytes.size());
  }
}

void KeyReader::Feed(std::string_view bytes) {
  held_.erase(0, at_);
  at_ = 0;
  held_.append(bytes);
}

void KeyReader::Drop(std::size_t n) {
  at_ += n;
  if (at_ >= held_.size()) {
    held_.clear();
    at_ = 0;
  }
}

// CSI: parameter bytes, intermediate bytes, one final byte; the Linux
// console's "ESC [ [ A" and the classic mouse report have forms of their own.
// A byte that fits none ends a broken string before it.
std::size_t KeyReader::MeasureCsi(std::string_view held, bool expired) const {
  if (held.size() < 3) return 0;
  if (held[2] == '[') return held.size() >= 4 ? 4 : 0;
  if (mouse_ && held[2] == 'M') return held.size() >= kClassicReport ? kClassicReport : 0;
  std::size_t i = 2;
  while (i < held.size() && Between(held[i], 0x30, 0x3F)) ++i;
  while (i < held.size() && Between(held[i], 0x20, 0x2F)) ++i;
  if (i > kMaxControl) return i;
  if (i == held.size()) {
    // rxvt ends its shifted keys on '$', which may also go on to a final.
    if (held.back() == '$' && (expired || keys_.count(std::string(held)) != 0)) return i;
    return 0;
  }
  return Between(held[i], 0x40, 0x7E) ? i + 1 : i;
}

std::size_t KeyReader::Measure(std::string_view held, bool expired) const {
  const std::size_t n = MeasureOpen(held, expired);
  // Once nothing more comes, an unfinished string is all that is held.
  return n == 0 && expired ? held.size() : n;
}

std::size_t KeyReader::MeasureOpen(std::string_view held, bool expired) const {
  if (held.size() < 2) return expired ? 1 : 0;
  const char second = held[1];
  if (second == '[') return MeasureCsi(held, expired);
  if (second == 'O') {
    std::size_t i = 2;
    while (i < held.size() && (Between(held[i], '0', '9') || held[i] == ';')) ++i;
    if (i == held.size()) return i > kMaxControl ? i : 0;
    return Between(held[i], 0x40, 0x7E) ? i + 1 : i;
  }
  if (IsStringControl(second)) {
    const std::size_t end = StringControlEnd(held);
    if (end != 0) return end;
    return held.size() > kMaxStringControl || expired ? held.size() : 0;
  }
  if (second == kEsc) {  // Alt with a key string, or Esc and then another Esc
    if (held.size() >= 3 && (held[2] == '[' || held[2] == 'O')) {
      const std::size_t inner = MeasureOpen(held.substr(1), expired);
      return inner == 0 ? 0 : inner + 1;
    }
    return held.size() >= 3 || expired ? 1 : 0;
  }
  // Esc and a character: Alt and the key. Its bytes are one character.
  char32_t c = 0;
  const int length = utf8_ ? DecodeUtf8Char(held.substr(1), c) : 1;
  if (length == 0) return expired ? held.size() : 0;
  return 1 + static_cast<std::size_t>(length < 0 ? 1 : length);
}

// Names a whole string that begins with Esc; false when it names nothing.
bool KeyReader::Name(std::string_view string, TerminalEvent& event) const {
  if (string.size() <= longestKey_) {
    const auto known = keys_.find(std::string(string));
    if (known != keys_.end()) {
      event.kind = TerminalEvent::Kind::Key;
      event.name = known->second;
      return true;
    }
  }
  int alt = 0;
  if (string.size() > 2 && string[1] == kEsc) {  // Alt with a key string
    string.remove_prefix(1);
    alt = kAlt - 1;
  }
  if (string.size() < 3) return false;
  const char introducer = string[1];
  const char final = string.back();
  std::string_view params = string.substr(2, string.size() - 3);
  event.kind = TerminalEvent::Kind::Key;
  event.name.clear();
  if (introducer == '[' && string.size() == 4 && string[2] == '[') {
    if (Between(string[3], 'A', 'E')) event.name = Function(string[3] - 'A' + 1, kPlain + alt);
    return !event.name.empty();
  }
  if (introducer == '[' && mouse_ && string[2] == 'M' && string.size() == kClassicReport) {
    event.kind = TerminalEvent::Kind::Mouse;
    return ParseX10Mouse(string.substr(3), event.mouse);
  }
  if (introducer == '[' && string[2] == '<') {
    event.kind = TerminalEvent::Kind::Mouse;
    return (final == 'M' || final == 'm') && ParseSgrMouse(string.substr(3), event.mouse);
  }
  bool rxvtShift = false;
  if (introducer == '[' && final == '$') rxvtShift = true, params = string.substr(2);
  if (!params.empty() && params.back() == '$') params.remove_suffix(1);
  std::array<int, 4> n{};
  int count = 0;
  if (!Numbers(params, n, count)) return false;
  const int given = count >= 2 ? n[1] : introducer == 'O' && count == 1 ? n[0] : kPlain;
  const int modifier = std::max(given, kPlain) + alt;
  if (introducer == 'O') {
    if (count == 0 && alt == 0) {
      event.name = Keypad(final);
      if (const char32_t c = KeypadCharacter(final)) {
        event.kind = TerminalEvent::Kind::Character;
        event.code = c;
        return true;
      }
    }
    if (event.name.empty()) event.name = Lettered(final, modifier);
    if (event.name.empty() && count == 0) event.name = RxvtArrow(final, kCtrl + alt);
    return !event.name.empty();
  }
  if (introducer != '[') return false;
  const int first = count >= 1 ? n[0] : 0;
  if (rxvtShift) {
    event.name = Tilde(first, kShift + alt);
  } else if (final == '~' || final == '^' || final == '@') {
    const int rxvt = final == '^' ? kCtrl : final == '@' ? kCtrlShift : 0;
    event.name = Tilde(first, rxvt != 0 ? rxvt + alt : modifier);
  } else if (final == 'Z' && count == 0) {
    event.name = "KEY_BTAB";
  } else if ((final == 'E' || final == 'G') && count == 0) {
    event.name = "KEY_B2";
  } else if (Between(final, 'a', 'd') && count == 0) {
    event.name = RxvtArrow(final, kShift + alt);
  } else if (count <= 2 && (count < 2 || first == 1)) {
    event.name = Lettered(final, modifier);
  }
  return !event.name.empty();
}

void KeyReader::KeepPasted(std::string_view bytes) {
  const std::size_t room = kMaxPaste - std::min(kMaxPaste, paste_.size());
  paste_.append(bytes.substr(0, std::min(room, bytes.size())));
}

// The bytes up to the end mark; those that may begin it wait for the rest.
KeyReader::Result KeyReader::TakePaste(bool expired, TerminalEvent& event) {
  const std::string_view held = Held();
  const std::size_t end = held.find(kPasteEnd);
  if (end == std::string_view::npos && !expired) {
    const std::size_t body = held.size() - std::min(held.size(), kPasteEnd.size() - 1);
    KeepPasted(held.substr(0, body));
    Drop(body);
    return Result::NeedMore;
  }
  const std::size_t body = end == std::string_view::npos ? held.size() : end;
  KeepPasted(held.substr(0, body));
  Drop(body + (end == std::string_view::npos ? 0 : kPasteEnd.size()));
  pasting_ = false;
  event.kind = TerminalEvent::Kind::Paste;
  event.paste = DecodeText(paste_, utf8_);
  paste_.clear();
  return Result::Event;
}

// Empty when a bad byte was dropped, or an unfinished character at the end.
KeyReader::Result KeyReader::TakeCharacter(bool expired, TerminalEvent& event) {
  const std::string_view held = Held();
  char32_t c = 0;
  int length = 0;
  if (utf8_) {
    length = DecodeUtf8Char(held, c);
  } else {
    // Bytes are tried one more at a time, so that a bad one is dropped alone.
    length = -1;
    for (std::size_t n = 1; n <= held.size() && n <= MB_LEN_MAX; ++n) {
      std::mbstate_t state{};
      wchar_t wide = 0;
      const std::size_t got = std::mbrtowc(&wide, held.data(), n, &state);
      if (got == static_cast<std::size_t>(-2)) {
        length = 0;
        continue;
      }
      length = got == static_cast<std::size_t>(-1) ? -1 : got == 0 ? 1 : static_cast<int>(got);
      c = static_cast<char32_t>(wide);
      break;
    }
  }
  if (length < 0) {
    Drop(1);
    return Result::Empty;
  }
  if (length == 0) {
    if (!expired) return Result::NeedMore;
    Drop(held.size());
    return Result::Empty;
  }
  Drop(static_cast<std::size_t>(length));
  event.kind = TerminalEvent::Kind::Character;
  event.code = c;
  return Result::Event;
}

KeyReader::Result KeyReader::Take(bool expired, TerminalEvent& event) {
  for (;;) {
    if (pasting_) return TakePaste(expired, event);
    const std::string_view held = Held();
    if (held.empty()) return Result::Empty;
    if (held.front() != kEsc) {
      const Result r = TakeCharacter(expired, event);
      if (r != Result::Empty) return r;
      continue;  // a bad byte went; what follows may still be a key
    }
    const std::size_t length = Measure(held, expired);
    if (length == 0) return Result::NeedMore;
    const std::string_view string = held.substr(0, length);
    if (string == kPasteStart) {
      Drop(length);
      pasting_ = true;
      continue;
    }
    if (length == 1) {  // a lone Esc
      Drop(1);
      event.kind = TerminalEvent::Kind::Character;
      event.code = 27;
      return Result::Event;
    }
    const bool named = Name(string, event);
    Drop(length);
    if (named) return Result::Event;
  }
}

std::u32string DecodeText(std::string_view bytes, bool utf8) {
  std::u32string text;
  while (!bytes.empty()) {
    char32_t c = 0;
    int length = 0;
    if (utf8) {
      length = DecodeUtf8Char(bytes, c);
    } else {
      std::mbstate_t state{};
      wchar_t wide = 0;
      const std::size_t got = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
      length = got >= static_cast<std::size_t>(-2) ? -1 : got == 0 ? 1 : static_cast<int>(got);
      c = static_cast<char32_t>(wide);
    }
    if (length <= 0) {
      bytes.remove_prefix(1);
      continue;
    }
    text.push_back(c);
    bytes.remove_prefix(static_cast<std::size_t>(length));
  }
  return text;
}

}  // namespace host
