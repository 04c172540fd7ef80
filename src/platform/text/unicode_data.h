// The Unicode tables that scripts/unicode_tables.py generates into
// unicode_data.cpp, sorted by code point for a binary search.
#pragma once

#include <cstdint>
#include <span>

namespace platform::unicode_data {

struct Range {
  char32_t first, last;
};
struct Pair {
  char32_t from, to;
};
constexpr int kMaxDecomposition = 4;
struct Decomposition {
  char32_t from;
  std::uint8_t length;
  char32_t to[kMaxDecomposition];
};
struct ClassRange {
  char32_t first, last;
  std::uint8_t combiningClass;
};

struct Tables {
  std::span<const Range> combining;  // nonspacing and enclosing marks
  std::span<const Range> wide;       // two columns on a terminal
  std::span<const Range> invisible;  // controls, formats, separators, unassigned
  std::span<const Pair> folds;       // simple case folding, where it changes the character
  std::span<const Decomposition> decompositions;  // canonical, full
  std::span<const ClassRange> classes;            // canonical combining classes above 0
};

const Tables& Data();

}  // namespace platform::unicode_data
