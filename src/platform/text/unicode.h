// What the program needs to know of Unicode characters: how many columns a
// terminal gives one, whether it is a combining mark, its simple case
// folding, and the canonical decomposition that makes two spellings of one
// text compare equal.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::unicode {

// 2 for a double-width character, 1 for a character of one column, 0 for a
// combining mark (drawn with the character before it), -1 for what a
// terminal does not draw in a cell: controls, format characters, code
// points not assigned.
int Width(char32_t c);
bool Combining(char32_t c);
// Whether a character of decomposed text belongs to the one before it: a
// combining mark, or any character of a canonical combining class above 0,
// which canonical order moves among the marks.
bool Attached(char32_t c);
// Simple case folding: the one character a character folds to, else itself.
char32_t SimpleFold(char32_t c);
// The few characters beyond ASCII that are an ASCII one in another form, by
// canonical decomposition or simple case folding, each with that ASCII
// character: the Kelvin sign is K, the long s folds to s.
const std::vector<std::pair<char32_t, char32_t>>& AsciiForms();
// Canonical decomposition of a text, marks in their canonical order (NFD).
std::u32string Decomposed(std::u32string_view text);
// Decomposed, then each character folded: the form in which the search
// compares text. A mark keeps its own form (the ypogegrammeni, which Unicode
// folds to a plain iota, stays a mark on its letter).
std::u32string FoldedForSearch(std::u32string_view text);
// The same into `out`, for a caller that keeps its storage.
void FoldForSearch(std::u32string_view text, std::u32string& out);

}  // namespace platform::unicode
