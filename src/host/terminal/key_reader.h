// The terminal's bytes taken apart: characters, key strings, mouse reports
// and bracketed pastes, handed over as the keyboard codes they stand for. A
// string that begins with Esc is measured by its form (CSI, SS3, OSC, DCS
// and the other string controls, Esc and one character), then known: by the
// terminal's description where it has the string (its capabilities turned
// into codes once, when the reader is made), else as xterm-compatible
// terminals and the Linux console send it whatever TERM says. A string that
// names no key is dropped whole; a lone Esc is the Esc key once nothing more
// comes in time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/terminal/description.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/mouse_reports.h"

namespace host {

struct TerminalEvent {
  enum class Kind { Key, Text, Mouse, Paste };
  Kind kind = Kind::Key;
  KeyCode key;           // Key: a character or key string the keyboard had
  char32_t text = 0;     // Text: a character typed that the keyboard never had
  MouseReport mouse;     // Mouse
  std::u32string paste;  // Paste: its characters, controls included
};

class KeyReader {
 public:
  enum class Result {
    Event,     // one taken
    NeedMore,  // what is held may go on: ask again once more came, or with `expired`
    Empty,
  };

  // A paste keeps at most this many bytes; the rest of it is dropped.
  static constexpr std::size_t kMaxPaste = 65536;

  // `utf8`: characters are UTF-8, else in the loaded locale's encoding.
  // `mouse`: "ESC [ M" begins a classic mouse report.
  KeyReader(const std::vector<KeyString>& keys, bool utf8, bool mouse);

  void Feed(std::string_view bytes);
  // Takes the next event. With `expired` nothing more came in time: a lone
  // Esc is the Esc key, an unfinished string is dropped, a paste whose end
  // never came ends there, an unfinished character is dropped.
  Result Take(bool expired, TerminalEvent& event);
  bool Holding() const { return at_ < held_.size() || pasting_; }
  // Whether what is held is a paste, which waits longer for its rest.
  bool Pasting() const { return pasting_; }

 private:
  // The length of the string that begins the held bytes (an Esc first), 0
  // when it is not complete yet.
  std::size_t Measure(std::string_view held, bool expired) const;
  std::size_t MeasureOpen(std::string_view held, bool expired) const;
  std::size_t MeasureCsi(std::string_view held, bool expired) const;
  bool Name(std::string_view string, TerminalEvent& event) const;
  Result TakeCharacter(bool expired, TerminalEvent& event);
  Result TakePaste(bool expired, TerminalEvent& event);
  void KeepPasted(std::string_view bytes);
  std::string_view Held() const { return std::string_view(held_).substr(at_); }
  void Drop(std::size_t n);

  // The description's strings, looked up without making a string.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, KeyCode, Hash, std::equal_to<>> keys_;
  std::size_t longestKey_ = 0;
  bool utf8_;
  bool mouse_;
  std::string held_;
  std::size_t at_ = 0;  // where the bytes not yet taken begin
  bool pasting_ = false;
  std::string paste_;  // a paste's bytes so far
};

// The characters of `bytes` (UTF-8, or the loaded locale's encoding), a bad
// byte dropped.
std::u32string DecodeText(std::string_view bytes, bool utf8);

}  // namespace host
