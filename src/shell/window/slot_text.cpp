// The texts of the window's UTF-8 slots, 400 strings beside the pool's
// block, and the window's reading of a line into a slot's bytes and text.
#include "shell/window/slot_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/console.h"
#include "platform/text/line_text.h"
#include "platform/text_file.h"
#include "shell/state.h"

namespace shell {
namespace {

// Slot n's text is at index n - 1; an empty string means the slot's own characters are the whole
// line to write.
std::array<std::string, kWindowSlots> Texts;
std::vector<platform::ScreenChar> WrittenChars;  // a slot's characters as they are written

std::string& TextOf(int slot) {
  FOLIO_CHECK(slot >= 1 && slot <= kWindowSlots);
  return Texts[static_cast<std::size_t>(slot - 1)];
}

}  // namespace

std::string_view StoredSlotText(int slot) {
  return TextOf(slot);
}

void StoreSlotText(int slot, std::string_view text) {
  std::string& t = TextOf(slot);
  // Empty over empty must not raise SlotTextsHeld, or later clears and moves would lose their
  // early return.
  if (text.empty() && t.empty()) return;
  t.assign(text);
  SlotTextsHeld = true;
}

void ClearSlotTexts(int from, int to) {
  if (!SlotTextsHeld) return;
  // Only a clear of all slots may lower the flag, since a narrower one says nothing of the rest.
  if (from <= 1 && to >= kWindowSlots) SlotTextsHeld = false;
  for (int i = std::max(from, 1); i <= std::min(to, kWindowSlots); ++i) {
    std::string& t = TextOf(i);
    // The swap gives the string's heap memory back, which clear() need not do.
    if (!t.empty()) std::string().swap(t);
  }
}

void MoveSlotTexts(int from, int count, int to) {
  if (!SlotTextsHeld) return;
  auto first = Texts.begin() + (from - 1);
  // Ranges may overlap, so the order matters: with 300 slots from 101 to 1, slot 101's text
  // reaches slot 1 before slot 201's replaces it. Moving up runs from the last slot backwards.
  if (to < from) {
    std::move(first, first + count, Texts.begin() + (to - 1));
  } else {
    std::move_backward(first, first + count, Texts.begin() + (to - 1 + count));
  }
}

void ReadWindowLine(platform::TextFile& file, std::string& shown, std::string& text) {
  platform::ReadScreenLine(file, decltype(WorkLine)::capacity(), kStoredMax, shown, text);
}

void WriteStoredSlot(int slot) {
  const std::string_view text = StoredSlotText(slot);
  if (text.empty()) {
    platform::Write(LineWindow.slot(slot).view());
    return;
  }
  platform::DecodeLineChars(text, kStoredMax, platform::ShowsCharacter, WrittenChars);
  platform::WriteChars(WrittenChars);
}

void ResetSlotTexts() {
  ClearSlotTexts(1, kWindowSlots);
  std::vector<platform::ScreenChar>().swap(WrittenChars);
}

}  // namespace shell
