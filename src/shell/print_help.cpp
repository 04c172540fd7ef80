// The help page: the framed page of the viewer's keys. The print command is
// in print_chapter.cpp.
#include "shell/print_help.h"

#include <string>
#include <string_view>

#include "kit/box_paint.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

// Draws the help page, waits for a key and hands the screen back blank. ShowHelp has DrawHelpFrame
// paint the border and leave the output window inside it, so the text that follows needs no
// coordinates.
constexpr std::string_view kBanner = "folio - a reader for books of plain text files";
constexpr std::string_view kHelpRule =
    "_______________________________ HELP SCREEN _______________________________";
constexpr std::string_view kHelpKeys[] = {
    "The Following keys do:",
    "[Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling",
    "[Esc] : To Exit chapter or Exit to DOS",
    "[F1] : Help, This screen",
    "[S] : Search for a particular word or phrase",
    "[P] : Print file to paper",
    "[F3] through [F10] or Left & Right Arrows : Change colors",
    "[1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop",
    "[T] : Turn off/on sound",
};
constexpr std::string_view kHelpContinue =
    "                                               Press any key to continue";
// The window inside the frame is 77 columns wide (3 to 79), so a line of at most 76 characters
// cannot wrap.
static_assert(kBanner.size() <= 76);
static_assert(kHelpRule.size() == 75);
static_assert(kHelpContinue.size() == 72);

void PageWindow() {
  platform::Window(1, 1, 80, kPageRows);
}

void TextColors() {
  platform::TextColor(kit::ColorScheme.textFg);
  platform::TextBackground(kit::ColorScheme.textBg);
}

}  // namespace

void DrawHelpFrame() {
  kit::ClearFullScreen();
  // Code page 437 double-line bars: 78 and two corners fill the 80 columns.
  const std::string rule(78, '\xCD');
  kit::WriteAt(1, 1, '\xC9' + rule + '\xBB');
  for (int row = 2; row <= 23; ++row) {
    kit::WriteAt(1, row, "\xBA");
    kit::WriteAt(80, row, "\xBA");
  }
  kit::WriteAt(1, 24, '\xC8' + rule + '\xBC');
  platform::Window(1, 25, 80, 25);
  // Row 25, below the frame, is blanked in black.
  platform::TextBackground(0);
  platform::ClrScr();
  platform::Window(3, 2, 79, 23);
  platform::TextBackground(kit::ColorScheme.textBg);
}

void ShowHelp() {
  kit::OpenSound();
  DrawHelpFrame();
  platform::Write(kBanner);
  platform::WriteLn();
  platform::Write(kHelpRule);
  platform::WriteLn();
  for (std::string_view line : kHelpKeys) {
    platform::Write(line);
    platform::WriteLn();
    platform::WriteLn();
  }
  platform::WriteLn();
  platform::Write(kHelpContinue);
  kit::ParkCursor();
  kit::WaitForKey();
  platform::ClrScr();
  kit::CloseSound();
  TextColors();
  PageWindow();
  ShowStatusLine();
  // Clears rows 1 to 24 only; ViewerPass draws the chapter's page again.
  platform::ClrScr();
  kit::ParkCursor();
}

}  // namespace shell
