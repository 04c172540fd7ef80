// The edit line of the input box: what is typed or pasted, in code page 437
// characters and in the characters the terminal sent.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Lets the reader type a line of at most `maximum` columns at (column, row)
// of the current window, corrected with Backspace, until Enter or Esc (or a
// pointer button); returns it in code page 437 characters, the small block
// standing for those the code page lacks. LastKey holds the closing key.
std::string EditLine(std::int16_t column, std::int16_t row, std::int16_t maximum);
// The last line edited, as the characters typed or pasted.
std::u32string EditedChars();

}  // namespace kit
