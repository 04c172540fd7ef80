// The printer device: a job's bytes gathered in one buffer and handed to the
// host a buffer at a time, so a chapter of short lines costs a host write per
// 64 KiB rather than two per line.
#include "platform/printer.h"

#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {
namespace {

struct PrinterDevice {
  bool open = false;
  std::string buffer;
  std::size_t sent = 0;  // bytes of the buffer the host has taken
};
PrinterDevice Printer;

// The job is over: the buffer's memory goes with it.
void CloseDevice() {
  Printer.open = false;
  std::string().swap(Printer.buffer);
  Printer.sent = 0;
}

}  // namespace

// The host opens a spool job per copy: at start there is none.
void PrinterStartup() {
  CloseDevice();
}

bool PrinterBeginJob(std::string& reason) {
  if (Printer.open) PrinterCancelJob();
  if (!CurrentHost().PrinterBegin(reason)) return false;
  Printer.open = true;
  Printer.buffer.reserve(kPrinterBufferBytes + 512);
  return true;
}

void PrinterWrite(std::string_view text) {
  if (Printer.open) Printer.buffer.append(text);
}

void PrinterWriteLn() {
  PrinterWrite("\r\n");
}

bool PrinterBufferFull() {
  return Printer.buffer.size() >= kPrinterBufferBytes;
}

PrinterStatus PrinterFlush(int waitMs, std::string& reason) {
  if (!Printer.open) return PrinterStatus::Failed;
  std::string_view rest = std::string_view(Printer.buffer).substr(Printer.sent);
  const std::size_t before = rest.size();
  const PrinterStatus status =
      rest.empty() ? PrinterStatus::Done : CurrentHost().PrinterWrite(rest, waitMs, reason);
  Printer.sent += before - rest.size();
  if (status == PrinterStatus::Failed) {
    CloseDevice();
  } else if (status == PrinterStatus::Done) {
    Printer.buffer.clear();
    Printer.sent = 0;
  }
  return status;
}

PrinterStatus PrinterEndJob(int waitMs, std::string& reason) {
  if (!Printer.open) return PrinterStatus::Failed;
  if (Printer.sent < Printer.buffer.size()) {
    const PrinterStatus flushed = PrinterFlush(waitMs, reason);
    return flushed == PrinterStatus::Done ? PrinterStatus::Going : flushed;
  }
  const PrinterStatus status = CurrentHost().PrinterEnd(waitMs, reason);
  if (status != PrinterStatus::Going) CloseDevice();
  return status;
}

std::uint64_t PrinterHeldBytes() {
  if (!Printer.open) return 0;
  return (Printer.buffer.size() - Printer.sent) + CurrentHost().PrinterHeld();
}

void PrinterCancelJob() {
  if (!Printer.open) return;
  CurrentHost().PrinterCancel();
  CloseDevice();
}

}  // namespace platform
