// The text of the window's UTF-8 lines: for a slot whose line is UTF-8 beyond
// ASCII, the line's own bytes behind the columns the slot keeps. It lies
// beside the window's block, outside the pool, and moves with the slots.
#pragma once

#include <string>
#include <string_view>

#include "shell/state.h"

namespace shell {

// Whether any slot may hold text: false from a clear of the whole window
// until a text is set, so that a code page chapter's window pays nothing.
extern bool SlotTextsHeld;

std::string_view SlotText(int slot);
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

// Writes the slot's line where the cursor stands: its characters as text
// where it has any, else its bytes.
void WriteSlot(int slot);

}  // namespace shell
