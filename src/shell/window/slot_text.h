// The text of the window's UTF-8 lines: for a slot whose line is UTF-8 beyond
// ASCII, the line's own bytes behind the columns the slot keeps. It lies
// beside the window's block, outside the pool, and moves with the slots.
// SlotTextsHeld (line_window.h) says whether any slot may hold one.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "shell/window/line_window.h"

namespace shell {

// The slot's text (SlotText in line_window.h).
std::string_view StoredSlotText(int slot);
void StoreSlotText(int slot, std::string_view text);
inline void SetSlotText(int slot, std::string_view text) {
  if (SlotTextsHeld || !text.empty()) StoreSlotText(slot, text);
}
// Slots `from` to `to` hold no text.
void ClearSlotTexts(int from, int to);
// The texts of `count` slots from `from` on moved to the slots from `to` on,
// as the slots themselves are copied.
void MoveSlotTexts(int from, int count, int to);

// Reads the chapter's next line as the window takes it: at most 255
// characters in `shown`, and the text behind the 79 a slot keeps.
void ReadWindowLine(platform::TextFile& file, std::string& shown, std::string& text);

// Writes the slot's line where the cursor stands (WriteSlot in
// line_window.h).
void WriteStoredSlot(int slot);

// No slot holds text, and nothing is kept for writing them.
void ResetSlotTexts();

}  // namespace shell
