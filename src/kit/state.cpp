// Kit-wide state, start-up, the full-screen clear, the parked cursor and
// shutdown.
#include "kit/state.h"

#include "kit/keys.h"
#include "platform/console.h"
#include "platform/process.h"

namespace kit {

// Defines the variables that the kit's drawing, sound and input code share, and brackets their use
// with start-up and shutdown. Until KitStartup runs, the colours are all 0 and the sound cues
// return at once. Each clear here sets its colours first, because ClrScr fills with the attribute
// in force.
ColorSchemeRecord ColorScheme;
std::uint8_t SoundOn = 0;
TextListRecord TextList;
FixedString<80> AnswerText;
std::u32string AnswerChars;
std::uint16_t toneStep = 0;
ScreenSaveStackRecord ScreenSaveStack;
PointerStateRecord PointerState;
std::uint16_t PointerRegisters[4] = {0, 0, 0, 0};
std::uint8_t LastKey = 0;

void KitStartup() {
  SoundOn = 1;
  TextList.twoColumn = 0;
  TextList.threeColumn = 0;
  TextList.centerLines = 0;
  // Depth 0 means empty: PushScreen raises it before storing, so slot 1 is the first used.
  ScreenSaveStack.depth = 0;
  ColorScheme = {.textFg = 15,
                 .textBg = 1,
                 .boxFg = 15,
                 .boxBg = 2,
                 .barFg = 0,
                 .barBg = 15,
                 .frameColor = 14,
                 .shadowColor = 0};
  platform::TextColor(ColorScheme.textFg);
  platform::TextBackground(ColorScheme.textBg);
  for (int i = 1; i <= kListLines; ++i) TextList.lines[i].clear();
  if (PointerPresent()) HidePointer();
  platform::ClrScr();
}

void ClearFullScreen() {
  // ClrScr blanks only the current window, so the window is widened first.
  platform::Window(1, 1, 80, 25);
  platform::TextBackground(ColorScheme.textBg);
  platform::TextColor(ColorScheme.textFg);
  platform::ClrScr();
}

// Row 25, column 1 counted from 0: just below the last screen row.
void ParkCursor() {
  // GotoXY ignores cells outside the window, so this sets the position directly; the next write
  // pulls the cursor back inside.
  platform::SetCursorPosition(25, 1);
}

void KitShutdown(int exitCode) {
  platform::TextColor(15);
  platform::TextBackground(0);
  platform::Window(1, 1, 80, 25);
  platform::ClrScr();
  platform::Halt(exitCode);
}

void ResetKitState() {
  ColorScheme = {};
  SoundOn = 0;
  TextList = {};
  AnswerText.clear();
  AnswerChars.clear();
  toneStep = 0;
  ScreenSaveStack = {};
  PointerState = {};
  for (auto& r : PointerRegisters) r = 0;
  LastKey = 0;
}

}  // namespace kit
