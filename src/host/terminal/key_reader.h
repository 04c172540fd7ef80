// Bytes from the terminal taken apart into keys: the terminal description's
// key strings, and characters in the locale's encoding. A byte that may begin
// a longer key is held until the rest comes or the caller stops waiting.
#pragma once

#include <bitset>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct KeyString {
  std::string bytes;
  std::string name;  // as the key decoder knows it: "KEY_UP", "KEY_F(3)", "kUP5"
};

struct TakenKey {
  enum class Kind { Character, FunctionKey };
  Kind kind = Kind::Character;
  std::uint32_t code = 0;  // the character
  std::string name;        // the function key's
};

class KeyReader {
 public:
  enum class Result {
    Key,       // one key taken
    NeedMore,  // what is held may go on; ask again once more came or with `final`
    Empty,
  };

  explicit KeyReader(std::vector<KeyString> keys);

  void Feed(std::string_view bytes);
  // Takes the next key from what is held. With `final` nothing more is coming
  // in time: a held start of a key string is taken as characters, and an
  // incomplete character is dropped.
  Result Take(bool final, TakenKey& key);
  // The next byte as it is, for the rest of a mouse report.
  bool TakeByte(std::uint8_t& byte);
  bool Holding() const { return at_ < held_.size(); }

 private:
  Result TakeCharacter(bool final, TakenKey& key);
  Result TakeUtf8(bool final, TakenKey& key);
  Result Character(char32_t c, std::size_t length, TakenKey& key);  // `length` bytes taken
  std::string_view Held() const { return std::string_view(held_).substr(at_); }
  void Drop(std::size_t n);

  std::vector<KeyString> keys_;
  std::bitset<256> starts_;  // the first bytes of the key strings
  std::string held_;
  std::size_t at_ = 0;  // where the bytes not yet taken begin
  bool utf8_;           // decoded here, else by the locale
};

}  // namespace host
