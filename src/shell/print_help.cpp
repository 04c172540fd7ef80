// Printing the chapter and the help page: the print question, the copy of
// the chapter file to the printer with the file put back for the window, and
// the framed page of keys.
#include "shell/print_help.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/box_paint.h"
#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/utf8.h"
#include "shell/line_window.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr std::size_t kPrintedMax = 255;
constexpr std::uint8_t kYes = 'Y';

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
static_assert(kBanner.size() <= 76);
static_assert(kHelpRule.size() == 75);
static_assert(kHelpContinue.size() == 72);

constexpr std::string_view kNotPrinted = "The chapter could not be printed.";
constexpr std::string_view kNoPrinter = "The printer could not be reached.";
constexpr std::string_view kRefused = "The printer refused the data.";
constexpr std::string_view kNoChapter = "The chapter file could not be opened again.";

// The original bytes of one line, reused from line to line.
std::string PrintedLine;

void PageWindow() {
  platform::Window(1, 1, 80, 24);
}

void TextColors() {
  platform::TextColor(kit::ColorScheme.textFg);
  platform::TextBackground(kit::ColorScheme.textBg);
}

void AskForPaperCopy() {
  kit::TextList.lines[1] = "You have selected the Print option ([P]).";
  kit::TextList.lines[2] = "Do you want a paper copy?";
  kit::TextList.lines[3] = "If printer is ready, on line and has enough paper,";
  kit::TextList.lines[4] = "press [Y]. Press [N] to abort.";
  kit::ShowMessageBox(-1, 1);
  kit::LastKey = kit::UpCase(kit::LastKey);
}

// The first line of the host's reason in screen characters (it may come as
// UTF-8 from the spooler), control codes as blanks; the list cuts it to 76.
std::string ReasonLine(std::string_view reason) {
  const std::string_view first = reason.substr(0, reason.find('\n'));
  platform::Utf8Scan scan;
  for (char c : first) scan.Feed(static_cast<std::uint8_t>(c));
  scan.Finish();
  std::string line;
  platform::DecodeLine(first, scan.Decodes(), kit::TextList.lines[1].capacity(), line);
  for (char& c : line)
    if (static_cast<std::uint8_t>(c) < 32) c = ' ';
  return line;
}

// The failure in a centred box; the box restores the page and the status line.
void ReportPrintFailure(std::string_view reason) {
  kit::TextList.lines[1] = kNotPrinted;
  kit::TextList.lines[2] = ReasonLine(reason);
  kit::ShowMessageBox(-1, 1);
  kit::LastKey = kYes;  // the answer stays in LastKey, whatever closed the box
}

// Each line's own bytes, cut at 255, then CR LF. Stops at the first refusal.
bool CopyLines() {
  while (!platform::AtEof(ChapterFile)) {
    platform::ReadLineBytes(ChapterFile, kPrintedMax, PrintedLine);
    WorkLine.assign(PrintedLine);
    if (!platform::PrinterWrite(WorkLine.view()) || !platform::PrinterWriteLn()) return false;
  }
  return true;
}

// One printer job for the whole chapter. An empty chapter sends nothing, not
// even an empty job. False, with a reason, when the copy did not go through.
bool CopyChapterToPrinter(std::string& reason) {
  platform::ResetFile(ChapterFile);
  if (platform::IoResult() != 0) {
    reason = kNoChapter;
    return false;
  }
  kit::ParkCursor();
  if (platform::AtEof(ChapterFile)) return true;
  if (!platform::PrinterBeginJob()) {
    // Ending the job that did not start gives the host's reason for it.
    if (platform::PrinterEndJob(reason) || reason.empty()) reason = kNoPrinter;
    return false;
  }
  const bool copied = CopyLines();
  std::string endReason;
  const bool ended = platform::PrinterEndJob(endReason);
  if (copied && ended) return true;
  reason = !endReason.empty() ? endReason : std::string(kRefused);
  return false;
}

// The window reads on from just after the line in slot 400.
void PutChapterBack(std::uint64_t position) {
  platform::ResetFile(ChapterFile);
  if (platform::IoResult() == 0) platform::SeekFile(ChapterFile, position);
}

}  // namespace

void PrintChapter() {
  kit::OpenSound();
  AskForPaperCopy();
  if (kit::LastKey == kYes) {
    const std::uint64_t resumeAt = platform::FilePosition(ChapterFile);
    std::string reason;
    const bool printed = CopyChapterToPrinter(reason);
    if (LineWindow.moreAfter != 0) PutChapterBack(resumeAt);
    if (!printed) ReportPrintFailure(reason);
  }
  PageWindow();
}

void DrawHelpFrame() {
  kit::ClearFullScreen();
  const std::string rule(78, '\xCD');
  kit::WriteAt(1, 1, '\xC9' + rule + '\xBB');
  for (int row = 2; row <= 23; ++row) {
    kit::WriteAt(1, row, "\xBA");
    kit::WriteAt(80, row, "\xBA");
  }
  kit::WriteAt(1, 24, '\xC8' + rule + '\xBC');
  platform::Window(1, 25, 80, 25);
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
  platform::ClrScr();
  kit::ParkCursor();
}

}  // namespace shell
