// The print command: the question, then the chapter copied to the printer
// through a descriptor of its own on the open chapter file, so the viewer's
// file and window stay as they were whatever becomes of the copy. Row 25
// shows how far the copy has got and Esc cancels it; the printer is never
// waited on for long, and a copy that does not finish is never printed.
#include "shell/print_chapter.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/printer.h"
#include "platform/text/utf8.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"

namespace shell {
namespace {

using platform::PrinterStatus;

constexpr std::size_t kPrintedMax = 255;
constexpr std::uint8_t kYes = 'Y';
// The longest one wait on the printer keeps Esc from being seen.
constexpr int kPrinterWaitMs = 50;
constexpr std::size_t kPlainRun = 64;  // plain lines taken from the file at a time

constexpr std::string_view kNotPrinted = "The chapter could not be printed.";
constexpr std::string_view kNoPrinter = "The printer could not be reached.";
constexpr std::string_view kRefused = "The printer refused the data.";
constexpr std::string_view kNoChapter = "The chapter file could not be opened again.";
constexpr std::string_view kCancelled = "     Printing cancelled: nothing went to the printer.";
constexpr std::string_view kCancelledAtEnd =
    "     Printing cancelled: the printer may still get the whole chapter.";

enum class CopyEnd { Empty, Printed, Cancelled, CancelledAtEnd, Failed };

// Where the copy stood as a buffer of it was handed on: the bytes written to
// the printer by then, the chapter's read position and the lines.
struct CopyMark {
  std::uint64_t bytes = 0;
  std::uint64_t position = 0;
  std::uint64_t lines = 0;
};

// The copy under way: the chapter as it reads it, how far it has got, and
// how far the printer has taken it, a buffer at a time.
struct PrintRunRecord {
  platform::TextFile file;
  std::uint64_t size = 0;  // the chapter's bytes when the copy began
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::deque<CopyMark> handedOn;  // buffers the printer may not have taken whole
  CopyMark taken;
  int shownPercent = -1;
  std::uint64_t shownLines = 0;
};
PrintRunRecord PrintRun;
std::string PrintedLine;  // the original bytes of one line, reused

void PageWindow() {
  platform::Window(1, 1, 80, kPageRows);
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

// The failure in a centred box over the page and the status line, which the
// box gives back when a key closes it.
void ReportPrintFailure(std::string_view reason) {
  ShowStatusLine();
  kit::TextList.lines[1] = kNotPrinted;
  kit::TextList.lines[2] = ReasonLine(reason);
  kit::ShowMessageBox(-1, 1);
  kit::LastKey = kYes;  // the answer stays in LastKey, whatever closed the box
}

// Whether Esc has been typed while the copy runs. The keys typed meanwhile
// are dropped as the copy's type-ahead, Esc among them.
bool EscTyped() {
  const platform::DroppedKeys dropped = platform::DropTypeAhead();
  for (std::size_t i = dropped.tail ? 1 : 0; i < dropped.bytes.size(); ++i) {
    if (dropped.bytes[i] == 0) {
      ++i;  // an extended key's scan code
      continue;
    }
    if (static_cast<std::uint8_t>(dropped.bytes[i]) == kit::kEsc) return true;
  }
  return false;
}

// The buffers the printer has taken whole by now.
void NoteTaken() {
  PrintRunRecord& run = PrintRun;
  const std::uint64_t taken = run.bytes - platform::PrinterHeldBytes();
  while (!run.handedOn.empty() && run.handedOn.front().bytes <= taken) {
    run.taken = run.handedOn.front();
    run.handedOn.pop_front();
  }
}

// Row 25 while the copy runs: the share of the chapter and the lines that
// the printer has taken.
void ShowProgress() {
  PrintRunRecord& run = PrintRun;
  NoteTaken();
  const std::uint64_t at = run.taken.position;
  const int percent =
      at >= run.size ? 100 : static_cast<int>(100.0 * static_cast<double>(at) / run.size);
  if (percent == run.shownPercent && run.taken.lines == run.shownLines) return;
  run.shownPercent = percent;
  run.shownLines = run.taken.lines;
  ShowBarLine("     Printing: " + std::to_string(percent) + "% sent, " +
              std::to_string(run.taken.lines) + " lines. Press [Esc] to cancel.");
}

// How the print ended, on row 25 until the viewer's next key.
void ShowNotice(std::string_view text) {
  StatusNotice = text;
  ShowBarLine(text);
}

void ShowFinished() {
  ShowNotice("     Printing done: " + std::to_string(PrintRun.lines) +
             " lines went to the printer.");
}

// Each line's own bytes, cut at 255, then CR LF.
void SendLine(std::string_view bytes) {
  WorkLine.assign(bytes);
  platform::PrinterWrite(WorkLine.view());
  platform::PrinterWriteLn();
  ++PrintRun.lines;
  PrintRun.bytes += WorkLine.size() + 2;
}

// Lines into the printer's buffer until it is full or the chapter ends; runs
// of plain lines are taken whole from the file's buffer, any other line is
// read as its bytes.
void FillPrinterBuffer() {
  std::string_view plain[kPlainRun];
  while (!platform::PrinterBufferFull() && !platform::AtEof(PrintRun.file)) {
    const std::size_t n = platform::TakePlainLines(PrintRun.file, plain, kPlainRun);
    for (std::size_t i = 0; i < n; ++i) SendLine(plain[i]);
    if (n > 0) continue;
    platform::ReadLineBytes(PrintRun.file, kPrintedMax, PrintedLine);
    SendLine(PrintedLine);
  }
  PrintRun.handedOn.push_back(
      {PrintRun.bytes, platform::FilePosition(PrintRun.file), PrintRun.lines});
}

CopyEnd Cancel(CopyEnd how) {
  platform::PrinterCancelJob();
  return how;
}

// The chapter to the printer a buffer at a time, the progress shown and Esc
// looked for between the printer's waits; then the job ended, the same.
CopyEnd SendChapter(std::string& reason) {
  while (!platform::AtEof(PrintRun.file)) {
    FillPrinterBuffer();
    PrinterStatus status;
    while ((status = platform::PrinterFlush(kPrinterWaitMs, reason)) == PrinterStatus::Going) {
      ShowProgress();
      platform::PresentScreen();
      if (EscTyped()) return Cancel(CopyEnd::Cancelled);
    }
    if (status == PrinterStatus::Failed) return CopyEnd::Failed;
    ShowProgress();
    if (EscTyped()) return Cancel(CopyEnd::Cancelled);
  }
  for (;;) {
    const PrinterStatus status = platform::PrinterEndJob(kPrinterWaitMs, reason);
    if (status == PrinterStatus::Done) return CopyEnd::Printed;
    if (status == PrinterStatus::Failed) return CopyEnd::Failed;
    ShowProgress();
    platform::PresentScreen();
    // Once the printer holds nothing back, it may have the whole job.
    if (EscTyped())
      return Cancel(platform::PrinterHeldBytes() > 0 ? CopyEnd::Cancelled
                                                     : CopyEnd::CancelledAtEnd);
  }
}

// One printer job for the whole chapter, read through a copy of the open
// chapter file. An empty chapter sends nothing, not even an empty job.
CopyEnd CopyChapter(std::string& reason) {
  PrintRunRecord& run = PrintRun;
  platform::OpenCopy(ChapterFile, run.file);
  if (platform::IoResult() != 0) {
    reason = kNoChapter;
    return CopyEnd::Failed;
  }
  kit::ParkCursor();
  platform::FileStamp stamp;
  run.size = platform::StampOf(run.file, stamp) ? stamp.size : 0;
  run.lines = run.bytes = 0;
  run.handedOn.clear();
  run.taken = {};
  run.shownPercent = -1;
  if (platform::AtEof(run.file)) return CopyEnd::Empty;
  if (!platform::PrinterBeginJob(reason)) {
    if (reason.empty()) reason = kNoPrinter;
    return CopyEnd::Failed;
  }
  const CopyEnd end = SendChapter(reason);
  if (end == CopyEnd::Failed && reason.empty()) reason = kRefused;
  return end;
}

void PrintCopy() {
  std::string reason;
  const CopyEnd end = CopyChapter(reason);
  platform::CloseFile(PrintRun.file);
  platform::IoResult();
  switch (end) {
    case CopyEnd::Empty:
      break;
    case CopyEnd::Printed:
      ShowFinished();
      break;
    case CopyEnd::Cancelled:
      ShowNotice(kCancelled);
      break;
    case CopyEnd::CancelledAtEnd:
      ShowNotice(kCancelledAtEnd);
      break;
    case CopyEnd::Failed:
      ReportPrintFailure(reason);
      break;
  }
}

}  // namespace

void PrintChapter() {
  kit::OpenSound();
  AskForPaperCopy();
  if (kit::LastKey == kYes) PrintCopy();
  PageWindow();
}

}  // namespace shell
