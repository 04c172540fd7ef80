// The screen kit's program-wide state, and the four operations that frame
// the program's life: start-up, the full-screen clear, parking the cursor and
// shutdown. The book shell reads and writes this state directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_string.h"
#include "platform/one_based.h"
#include "platform/text/screen_text.h"

namespace kit {

using platform::FixedString;

// The eight colour settings; each holds a console colour number 0 to 15.
struct ColorSchemeRecord {
  std::int16_t textFg = 0;
  std::int16_t textBg = 0;
  std::int16_t boxFg = 0;
  std::int16_t boxBg = 0;
  std::int16_t barFg = 0;
  std::int16_t barBg = 0;
  std::int16_t frameColor = 0;
  std::int16_t shadowColor = 0;
};

// The lines of the list that every box and menu shows, numbered 1 to 46.
constexpr std::int16_t kListLines = 46;

struct TextListRecord {
  platform::OneBased<FixedString<76>, kListLines> lines;
  std::int16_t count = 0;
  std::int16_t width = 0;
  std::uint8_t centerLines = 0;
  std::int16_t boxLeft = 0;
  std::int16_t boxTop = 0;
  std::int16_t selection = 0;
  std::uint8_t twoColumn = 0;
  std::uint8_t threeColumn = 0;
  std::int16_t twoColumnRows = 0;
  std::int16_t threeColumnRows = 0;
};

struct SavedScreen {
  std::uint8_t cells[4000];
  std::uint8_t cursorColumn;
  std::uint8_t cursorRow;
};
static_assert(sizeof(SavedScreen) == 4002);

struct ScreenSaveStackRecord {
  std::int16_t depth = 0;
  platform::OneBased<SavedScreen*, 10> slots;
  std::uint16_t screenLocation = 0;  // segment of the screen memory at the last save
  // The text beside each saved screen's cells (empty where none held any),
  // kept outside the pool.
  platform::OneBased<std::vector<platform::CellText>, 10> planes;
};

struct PointerStateRecord {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t leftDown = 0;
  std::uint8_t rightDown = 0;
};

constexpr std::uint8_t NoKeyMark = 126;

constexpr std::uint8_t KeyPointerRight = 170;
constexpr std::uint8_t KeyPointerLeft = 171;
constexpr std::uint8_t KeyPointerDown = 172;
constexpr std::uint8_t KeyPointerUp = 173;
constexpr std::uint8_t KeyPointerSelect = 174;
constexpr std::uint8_t KeyPointerCancel = 175;
// The keys that close a dialog or menu as LastKey holds them, the left and
// right pointer buttons taken as them.
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

extern ColorSchemeRecord ColorScheme;
extern std::uint8_t SoundOn;
extern TextListRecord TextList;
extern FixedString<80> AnswerText;
// The characters the input box left in AnswerText, as typed or pasted: the
// ones that code page 437 lacks as well.
extern std::u32string AnswerChars;
extern std::uint16_t toneStep;
extern ScreenSaveStackRecord ScreenSaveStack;
extern PointerStateRecord PointerState;
extern std::uint16_t PointerRegisters[4];
extern std::uint8_t LastKey;

// Upper-cases a to z only.
inline std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

void KitStartup();
void ClearFullScreen();
void ParkCursor();
// Ends the program with a blank screen; the exit code says whether it ended
// normally (0) or could not go on (a book it cannot open).
[[noreturn]] void KitShutdown(int exitCode = 0);

// Tests: every kit variable back to zero, as at program load.
void ResetKitState();

}  // namespace kit
