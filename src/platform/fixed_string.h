// Fixed-length strings of code page 437 characters that cut on store.
// A FixedString<N> never holds more than N characters; every write that would
// make it longer keeps only the first N.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t N>
class FixedString {
 public:
  FixedString() = default;
  FixedString(std::string_view s) { assign(s); }  // NOLINT: cut-on-store conversion
  FixedString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) {
    length_ = std::min(s.size(), N);
    std::copy_n(s.data(), length_, chars_.data());
  }
  void clear() { length_ = 0; }
  // Appends one character; ignored when the string is full.
  void push_back(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  // Puts one character in front; the last one is lost when the string is full.
  void push_front(char c) {
    std::size_t keep = std::min(length_, N - 1);
    std::copy_backward(chars_.data(), chars_.data() + keep, chars_.data() + keep + 1);
    chars_[0] = c;
    length_ = keep + 1;
  }
  void pop_back() {
    if (length_ > 0) --length_;
  }
  void truncate(std::size_t n) { length_ = std::min(length_, n); }
  // Makes the length n (cut to N) and returns the storage, for a caller that
  // writes the characters itself.
  char* overwrite(std::size_t n) {
    length_ = std::min(n, N);
    return chars_.data();
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  bool operator==(std::string_view s) const { return view() == s; }

 private:
  std::array<char, N> chars_{};
  std::size_t length_ = 0;
};

}  // namespace platform
