#include "host/terminal/key_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cwchar>
#include <utility>

#include "host/terminal/charset.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer strings than these are not key strings: they are dropped.
constexpr std::size_t kMaxControl = 64;
constexpr std::size_t kMaxStringControl = 4096;
constexpr std::size_t kClassicReport = 6;  // ESC [ M and three bytes

bool Between(char c, char low, char high) {
  return c >= low && c <= high;
}

// An editing key or F1-F12 with modifiers, as the keyboard had it.
KeyCode Code(Key key, int modifiers) {
  return DecodeKey({key, modifiers});
}

// xterm's modifier parameter, 1 plus the modifiers' bits, as those bits; 0
// or none given is none.
int Modifiers(int parameter) {
  return std::max(parameter, 1) - 1;
}

// A string's own modifiers with an Esc before it (`alt`: Alt, or 0 without
// one): Alt once, whether the string says Alt too or not.
int WithAlt(int modifiers, int alt) {
  return modifiers | alt;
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

// "ESC [ n ~" and rxvt's "n $", "n ^", "n @" by their number: the editing
// keys, F1 to F12, then F13 to F20, which are Shift with F1 to F8.
KeyCode Tilde(int n, int modifiers) {
  constexpr std::array<Key, 8> kEditing = {Key::Home,   Key::Insert,   Key::Delete, Key::End,
                                           Key::PageUp, Key::PageDown, Key::Home,   Key::End};
  if (n >= 1 && n <= 8) return Code(kEditing[static_cast<std::size_t>(n - 1)], modifiers);
  constexpr std::array<int, 20> kNumbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                            23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t f = 0; f < kNumbers.size(); ++f) {
    if (kNumbers[f] != n) continue;
    const int number = static_cast<int>(f) + 1;
    if (number > 12) return modifiers == 0 ? Code(FunctionKey(number - 12), kShift) : KeyCode{};
    return Code(FunctionKey(number), modifiers);
  }
  return {};
}

// A final letter of CSI or SS3 that names an editing key or F1 to F4.
KeyCode Lettered(char final, int modifiers) {
  constexpr std::string_view kFinals = "ABCDHF";
  constexpr std::array<Key, 6> kKeys = {Key::Up,   Key::Down, Key::Right,
                                        Key::Left, Key::Home, Key::End};
  const std::size_t at = kFinals.find(final);
  if (at != std::string_view::npos) return Code(kKeys[at], modifiers);
  if (Between(final, 'P', 'S')) return Code(FunctionKey(final - 'P' + 1), modifiers);
  return {};
}

// The keypad in application mode ("ESC O p" is 0): its digits as the keys
// they are without Num Lock, its operators as themselves.
KeyCode Keypad(char final) {
  constexpr std::string_view kFinals = "pqrstuvwxynM";
  constexpr std::array<Key, 12> kKeys = {Key::Insert, Key::End,    Key::Down,   Key::PageDown,
                                         Key::Left,   Key::Centre, Key::Right,  Key::Home,
                                         Key::Up,     Key::PageUp, Key::Delete, Key::Enter};
  constexpr std::string_view kOperators = "jklmoX", kCharacters = "*+,-/=";
  if (const std::size_t at = kFinals.find(final); at != std::string_view::npos) {
    return Code(kKeys[at], 0);
  }
  if (const std::size_t at = kOperators.find(final); at != std::string_view::npos) {
    return KeyCode::Byte(static_cast<std::uint8_t>(kCharacters[at]));
  }
  return {};
}

// rxvt's shifted ("ESC [ a") and controlled ("ESC O a") arrows.
KeyCode RxvtArrow(char final, int modifiers) {
  constexpr std::array<Key, 4> kArrows = {Key::Up, Key::Down, Key::Right, Key::Left};
  if (!Between(final, 'a', 'd')) return {};
  return Code(kArrows[static_cast<std::size_t>(final - 'a')], modifiers);
}

// SS3 with a final letter, perhaps after a modifier ("ESC O 5 C").
KeyCode NameSs3(std::string_view string, int alt) {
  const char final = string.back();
  std::array<int, 4> n{};
  int count = 0;
  if (!Numbers(string.substr(2, string.size() - 3), n, count)) return {};
  const int modifiers = WithAlt(Modifiers(count >= 2 ? n[1] : count == 1 ? n[0] : 1), alt);
  if (count == 0 && alt == 0) {
    const KeyCode keypad = Keypad(final);
    if (keypad.Known()) return keypad;
  }
  const KeyCode lettered = Lettered(final, modifiers);
  if (lettered.Known() || count != 0) return lettered;
  return RxvtArrow(final, kCtrl | alt);
}

// CSI: "n ; m ~", "1 ; m A" and their kin, rxvt's forms, the Linux
// console's "ESC [ [ A".
KeyCode NameCsi(std::string_view string, int alt) {
  const char final = string.back();
  if (string.size() == 4 && string[2] == '[') {
    return Between(string[3], 'A', 'E') ? Code(FunctionKey(string[3] - 'A' + 1), alt) : KeyCode{};
  }
  const bool rxvtShift = final == '$';
  std::string_view params = rxvtShift ? string.substr(2) : string.substr(2, string.size() - 3);
  if (!params.empty() && params.back() == '$') params.remove_suffix(1);
  std::array<int, 4> n{};
  int count = 0;
  if (!Numbers(params, n, count)) return {};
  const int first = count >= 1 ? n[0] : 0;
  const int modifiers = WithAlt(count >= 2 ? Modifiers(n[1]) : 0, alt);
  if (rxvtShift) return Tilde(first, kShift | alt);
  if (final == '~') return Tilde(first, modifiers);
  if (final == '^') return Tilde(first, kCtrl | alt);
  if (final == '@') return Tilde(first, kCtrl | kShift | alt);
  if (count == 0 && final == 'Z') return Code(Key::BackTab, alt);
  if (count == 0 && (final == 'E' || final == 'G')) return Code(Key::Centre, alt);
  if (count == 0 && Between(final, 'a', 'd')) return RxvtArrow(final, kShift | alt);
  if (count == 2 && first != 1) return {};
  return count <= 2 ? Lettered(final, modifiers) : KeyCode{};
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
  // A string the description has for a key the keyboard never had (Find,
  // Select, Ctrl-Alt-Up) is left to be named as the terminals of today send it.
  for (const KeyString& k : keys) {
    if (k.bytes.size() < 2 || k.bytes.front() != kEsc) continue;  // characters otherwise
    const std::optional<TerminalKey> key = KeyOfCapability(k.capability);
    const KeyCode code = key ? DecodeKey(*key) : KeyCode{};
    if (!code.Known()) continue;
    keys_.emplace(k.bytes, code);  // the first of two with the same string stays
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
    if (held.back() == '$' && (expired || keys_.contains(held))) return i;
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
  event.kind = TerminalEvent::Kind::Key;
  if (string.size() <= longestKey_) {
    const auto known = keys_.find(string);
    if (known != keys_.end()) {
      event.key = known->second;
      return true;
    }
  }
  int alt = 0;
  if (string.size() > 2 && string[1] == kEsc) {  // Alt with a key string
    string.remove_prefix(1);
    alt = kAlt;
  }
  if (string.size() < 3) return false;
  const char introducer = string[1];
  if (introducer == '[' && mouse_ && string[2] == 'M' && string.size() == kClassicReport) {
    event.kind = TerminalEvent::Kind::Mouse;
    return ParseX10Mouse(string.substr(3), event.mouse);
  }
  if (introducer == '[' && string[2] == '<') {
    event.kind = TerminalEvent::Kind::Mouse;
    return (string.back() == 'M' || string.back() == 'm') &&
           ParseSgrMouse(string.substr(3), event.mouse);
  }
  if (introducer != '[' && introducer != 'O') return false;
  event.key = introducer == '[' ? NameCsi(string, alt) : NameSs3(string, alt);
  return event.key.Known();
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
  event.key = DecodeCharacter(c);
  event.kind = event.key.Known() ? TerminalEvent::Kind::Key : TerminalEvent::Kind::Text;
  event.text = c;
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
      event.kind = TerminalEvent::Kind::Key;
      event.key = KeyCode::Byte(27);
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
