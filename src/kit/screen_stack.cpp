// The stack of saved screens: whole text screens with their cursor, saved
// before a box is drawn and put back when it closes.
#include "kit/screen_stack.h"

#include <cstring>
#include <new>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pool.h"

namespace kit {
namespace {

constexpr std::int16_t kStackSlots = 10;

}  // namespace

std::uint16_t ScreenSegment() {
  return platform::VideoModeByte() == 7 ? platform::kMonoSegment : platform::kColorSegment;
}

// A full stack, or a pool that cannot supply the block, saves nothing; the
// caller draws its box all the same and the restores run one box behind.
void PushScreen() {
  ScreenSaveStackRecord& stack = ScreenSaveStack;
  if (stack.depth >= kStackSlots) return;
  void* block = platform::GetMem(sizeof(SavedScreen));
  if (block == nullptr) return;
  SavedScreen* saved = ::new (block) SavedScreen;
  ++stack.depth;
  stack.slots[stack.depth] = saved;
  stack.screenLocation = ScreenSegment();
  std::memcpy(saved->cells, platform::ScreenMemory(stack.screenLocation), sizeof saved->cells);
  stack.planes[stack.depth] = platform::SavePlane();
  saved->cursorColumn = static_cast<std::uint8_t>(platform::WhereX());
  saved->cursorRow = static_cast<std::uint8_t>(platform::WhereY());
}

// The cursor goes back relative to the window in force now; a position
// outside it is ignored by the console. Colours and window stay as they are.
void PopScreen() {
  ScreenSaveStackRecord& stack = ScreenSaveStack;
  if (stack.depth > 0 && stack.depth <= kStackSlots) {
    SavedScreen* saved = stack.slots[stack.depth];
    std::uint8_t* screen = platform::ScreenMemory(stack.screenLocation);
    if (screen != nullptr) std::memcpy(screen, saved->cells, sizeof saved->cells);
    platform::RestorePlane(stack.planes[stack.depth]);
    stack.planes[stack.depth].clear();
    platform::GotoXY(saved->cursorColumn, saved->cursorRow);
    platform::FreeMem(saved, sizeof(SavedScreen));
    stack.slots[stack.depth] = nullptr;
    --stack.depth;
  }
  for (int i = 1; i <= TextList.lines.size(); ++i) TextList.lines[i].clear();
}

}  // namespace kit
