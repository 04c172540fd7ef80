#include "host/terminal/key_reader.h"

#include <langinfo.h>

#include <cstring>
#include <utility>

#include "host/terminal/charset.h"

namespace host {

KeyReader::KeyReader(std::vector<KeyString> keys)
    : keys_(std::move(keys)),
      utf8_(Utf8WithoutLocale() || std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
  std::erase_if(keys_, [](const KeyString& k) { return k.bytes.empty(); });
  for (const KeyString& k : keys_) starts_.set(static_cast<std::uint8_t>(k.bytes.front()));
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

KeyReader::Result KeyReader::Take(bool final, TakenKey& key) {
  for (;;) {
    const std::string_view held = Held();
    if (held.empty()) return Result::Empty;
    if (!starts_.test(static_cast<std::uint8_t>(held.front()))) {
      const Result r = TakeCharacter(final, key);
      if (r != Result::Empty) return r;
      continue;  // a bad byte went; what follows may still be a key
    }
    const KeyString* whole = nullptr;  // the longest key string the bytes begin with
    bool longer = false;               // the bytes so far begin a longer one
    for (const KeyString& k : keys_) {
      if (held.starts_with(k.bytes)) {
        if (whole == nullptr || k.bytes.size() > whole->bytes.size()) whole = &k;
      } else if (std::string_view(k.bytes).starts_with(held)) {
        longer = true;
      }
    }
    if (longer && !final) return Result::NeedMore;
    if (whole == nullptr) {
      const Result r = TakeCharacter(final, key);
      if (r != Result::Empty) return r;
      continue;
    }
    key.kind = TakenKey::Kind::FunctionKey;
    key.code = 0;
    key.name = whole->name;
    Drop(whole->bytes.size());
    return Result::Key;
  }
}

// Empty when a bad byte was dropped, or an unfinished character at the end.
KeyReader::Result KeyReader::TakeCharacter(bool final, TakenKey& key) {
  if (utf8_) return TakeUtf8(final, key);
  const std::string_view held = Held();
  // Bytes are tried one more at a time, so that a bad one is dropped alone.
  for (std::size_t n = 1; n <= held.size(); ++n) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t got = std::mbrtowc(&wide, held.data(), n, &state);
    if (got == static_cast<std::size_t>(-2)) continue;
    if (got == static_cast<std::size_t>(-1)) {
      Drop(1);
      return Result::Empty;
    }
    return Character(static_cast<char32_t>(wide), got == 0 ? 1 : got, key);
  }
  if (!final) return Result::NeedMore;
  Drop(held.size());
  return Result::Empty;
}

KeyReader::Result KeyReader::TakeUtf8(bool final, TakenKey& key) {
  const std::string_view held = Held();
  char32_t c = 0;
  const int length = DecodeUtf8Char(held, c);
  if (length < 0) {
    Drop(1);
    return Result::Empty;
  }
  if (length == 0) {
    if (!final) return Result::NeedMore;
    Drop(held.size());
    return Result::Empty;
  }
  return Character(c, static_cast<std::size_t>(length), key);
}

KeyReader::Result KeyReader::Character(char32_t c, std::size_t length, TakenKey& key) {
  Drop(length);
  key.kind = TakenKey::Kind::Character;
  key.code = static_cast<std::uint32_t>(c);
  key.name.clear();
  return Result::Key;
}

bool KeyReader::TakeByte(std::uint8_t& byte) {
  const std::string_view held = Held();
  if (held.empty()) return false;
  byte = static_cast<std::uint8_t>(held.front());
  Drop(1);
  return true;
}

}  // namespace host
