// What the program needs to know of Unicode characters: how many columns a
// terminal gives one, whether it is a combining mark, its simple case
// folding, and the canonical decomposition that makes two spellings of one
// text compare equal.
#pragma once

#include <string>
#include <string_view>

namespace platform::unicode {

// 2 for a double-width character, 1 for a character of one column, 0 for a
// combining mark (drawn with the character before it), -1 for what a
// terminal does not draw in a cell: controls, format characters, code
// points not assigned.
int Width(char32_t c);
bool Combining(char32_t c);
// Simple case folding: the one character a character folds to, else itself.
char32_t SimpleFold(char32_t c);
// Canonical decomposition of a text, marks in their canonical order (NFD).
std::u32string Decomposed(std::u32string_view text);
// Decomposed, then each character folded: the form in which the search
// compares text.
std::u32string FoldedForSearch(std::u32string_view text);
// The same into `out`, for a caller that keeps its storage.
void FoldForSearch(std::u32string_view text, std::u32string& out);

}  // namespace platform::unicode
