/*
 * Answers questions about single characters by binary search in the Unicode tables, and builds
 * comparable text from the answers. Decomposed expands characters one by one and only then sorts
 * the marks, because a mark's place depends on its neighbours. FoldedForSearch runs that twice,
 * with SimpleFold between. The lookups need tables sorted by code point.
 */
#include "platform/unicode.h"

#include <algorithm>

#include "platform/unicode_data.h"

namespace platform::unicode {
namespace {

using unicode_data::Data;

bool InRanges(std::span<const unicode_data::Range> ranges, char32_t c) {
  // The first range starting after c is found, so only the one before it can hold c; at begin()
  // there is none to step back to.
  const auto it =
      std::upper_bound(ranges.begin(), ranges.end(), c,
                       [](char32_t v, const unicode_data::Range& r) { return v < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

int CombiningClass(char32_t c) {
  const auto& classes = Data().classes;
  const auto it = std::upper_bound(classes.begin(), classes.end(), c,
                                   [](char32_t v, const auto& r) { return v < r.first; });
  return it != classes.begin() && c <= std::prev(it)->last ? std::prev(it)->combiningClass : 0;
}

// One lookup is enough, since the table holds full decompositions.
void Decompose(char32_t c, std::u32string& out) {
  const auto& table = Data().decompositions;
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const auto& d, char32_t v) { return d.from < v; });
  if (it == table.end() || it->from != c) {
    out.push_back(c);
    return;
  }
  out.append(it->to, it->length);
}

// Marks of nonzero class are put in their classes' order, a stable sort
// within each run of them.
void Reorder(std::u32string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (CombiningClass(text[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && CombiningClass(text[end]) != 0) ++end;
    // Marks of equal class must keep their order, or the text would change: classes 230, 220, 230
    // become 220, 230, 230.
    std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                     text.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
    i = end;
  }
}

}  // namespace

int Width(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c < 0x20 || c == 0x7F) return -1;
  // The first table that matches decides, so a combining mark also listed as wide still gets 0.
  if (InRanges(Data().combining, c)) return 0;
  if (InRanges(Data().invisible, c)) return -1;
  return InRanges(Data().wide, c) ? 2 : 1;
}

bool Combining(char32_t c) {
  return c >= 0x300 && InRanges(Data().combining, c);
}

char32_t SimpleFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  const auto& folds = Data().folds;
  const auto it = std::lower_bound(folds.begin(), folds.end(), c,
                                   [](const auto& p, char32_t v) { return p.from < v; });
  return it != folds.end() && it->from == c ? it->to : c;
}

std::u32string Decomposed(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // No character below U+00C0 has a canonical decomposition, so the search is skipped.
    if (c < 0xC0) {
      out.push_back(c);
    } else {
      Decompose(c, out);
    }
  }
  Reorder(out);
  return out;
}

std::u32string FoldedForSearch(std::u32string_view text) {
  std::u32string folded = Decomposed(text);
  // U+00C9 arrives here as E and U+0301, and becomes e and U+0301.
  for (char32_t& c : folded) c = SimpleFold(c);
  // A folded character may itself decompose (the Kelvin sign folds to k,
  // some capitals to precomposed small letters).
  return Decomposed(folded);
}

}  // namespace platform::unicode
