#include "platform/text/unicode.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "platform/text/unicode_data.h"

namespace platform::unicode {
namespace {

using unicode_data::Data;

bool InRanges(std::span<const unicode_data::Range> ranges, char32_t c) {
  const auto it =
      std::upper_bound(ranges.begin(), ranges.end(), c,
                       [](char32_t v, const unicode_data::Range& r) { return v < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

int ClassFromTable(char32_t c) {
  const auto& classes = Data().classes;
  const auto it = std::upper_bound(classes.begin(), classes.end(), c,
                                   [](char32_t v, const auto& r) { return v < r.first; });
  return it != classes.begin() && c <= std::prev(it)->last ? std::prev(it)->combiningClass : 0;
}

// Whether a character of the Basic Multilingual Plane has a combining class
// above 0, one bit each.
int CombiningClass(char32_t c) {
  if (c < 0x300) return 0;  // no mark comes before the combining diacritics
  if (c > 0xFFFF) return ClassFromTable(c);
  static const auto marks = [] {
    auto bits = std::make_unique<std::bitset<0x10000>>();
    for (const auto& r : Data().classes) {
      for (char32_t k = r.first; k <= r.last && k <= 0xFFFF; ++k) bits->set(k);
    }
    return bits;
  }();
  return marks->test(c) ? ClassFromTable(c) : 0;
}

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
    std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                     text.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
    i = end;
  }
}

int WidthFromTables(char32_t c) {
  if (InRanges(Data().combining, c)) return 0;
  if (InRanges(Data().invisible, c)) return -1;
  return InRanges(Data().wide, c) ? 2 : 1;
}

// The widths of the Basic Multilingual Plane, two bits each (width + 1),
// made from the tables' ranges the first time a character beyond ASCII is
// measured.
class BmpWidths {
 public:
  BmpWidths() {
    Fill(0, 0xFFFF, 1);
    for (const auto& r : Data().wide) Fill(r.first, r.last, 2);
    for (const auto& r : Data().invisible) Fill(r.first, r.last, -1);
    for (const auto& r : Data().combining) Fill(r.first, r.last, 0);
    Fill(0, 0x1F, -1);
    Fill(0x7F, 0x7F, -1);
  }
  int Of(char32_t c) const { return ((bits_[c >> 2] >> ((c & 3) * 2)) & 3) - 1; }

 private:
  void Fill(char32_t from, char32_t to, int width) {
    for (char32_t c = from; c <= std::min<char32_t>(to, 0xFFFF); ++c) {
      std::uint8_t& b = bits_[c >> 2];
      const int shift = static_cast<int>(c & 3) * 2;
      b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((width + 1) << shift));
    }
  }
  std::array<std::uint8_t, 0x10000 / 4> bits_{};
};

// A character's simple fold where neither it nor its fold decomposes or
// combines, else 0: such characters fold one by one with no reordering.
// Below U+3400 (the alphabets, symbols and kana) from a table, and the CJK
// ideographs, which fold to themselves.
char32_t PlainFold(char32_t c) {
  constexpr char32_t kTable = 0x3400;
  static const auto table = [] {
    std::array<char16_t, kTable> t{};
    auto plain = [](char32_t k) {
      std::u32string d;
      Decompose(k, d);
      return d.size() == 1 && d[0] == k && CombiningClass(k) == 0;
    };
    for (char32_t k = 1; k < kTable; ++k) {
      const char32_t f = SimpleFold(k);
      if (f <= 0xFFFF && plain(k) && plain(f)) t[k] = static_cast<char16_t>(f);
    }
    return t;
  }();
  if (c < kTable) return table[c];
  return c >= 0x4E00 && c <= 0x9FFF ? c : 0;
}

}  // namespace

int Width(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c < 0x20 || c == 0x7F) return -1;
  if (c > 0xFFFF) return WidthFromTables(c);
  static const BmpWidths widths;
  return widths.Of(c);
}

bool Combining(char32_t c) {
  return c >= 0x300 && InRanges(Data().combining, c);
}

bool Attached(char32_t c) {
  return c >= 0x300 && (CombiningClass(c) != 0 || Combining(c));
}

const std::vector<std::pair<char32_t, char32_t>>& AsciiForms() {
  static const auto forms = [] {
    std::vector<std::pair<char32_t, char32_t>> f;
    for (const auto& d : Data().decompositions) {
      if (d.from >= 0x80 && d.length == 1 && d.to[0] < 0x80) f.emplace_back(d.from, d.to[0]);
    }
    const std::size_t decomposed = f.size();
    for (const auto& p : Data().folds) {
      const auto end = f.begin() + static_cast<std::ptrdiff_t>(decomposed);
      const bool known =
          std::any_of(f.begin(), end, [&](const auto& e) { return e.first == p.from; });
      if (p.from >= 0x80 && p.to < 0x80 && !known) f.emplace_back(p.from, p.to);
    }
    return f;
  }();
  return forms;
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
    if (c < 0xC0) {
      out.push_back(c);
    } else {
      Decompose(c, out);
    }
  }
  Reorder(out);
  return out;
}

void FoldForSearch(std::u32string_view text, std::u32string& out) {
  out.clear();
  bool reorder = false;
  std::u32string parts;
  for (char32_t c : text) {
    const char32_t plain = c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : PlainFold(c);
    if (plain != 0) {
      out.push_back(plain);
      continue;
    }
    // Decomposed, each part folded, decomposed again: a folded character may
    // itself decompose (the Kelvin sign folds to k, some capitals to
    // precomposed small letters).
    parts.clear();
    Decompose(c, parts);
    for (char32_t p : parts) Decompose(CombiningClass(p) != 0 ? p : SimpleFold(p), out);
    reorder = true;
  }
  if (reorder) Reorder(out);
}

std::u32string FoldedForSearch(std::u32string_view text) {
  std::u32string folded;
  FoldForSearch(text, folded);
  return folded;
}

}  // namespace platform::unicode
