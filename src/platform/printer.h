// The printer device: each copy is one job, its bytes gathered in a buffer
// and handed to the host a buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

// What is written gathers in a buffer that goes to the host when it is
// flushed, so the host sees one write of about kPrinterBufferBytes where the
// caller wrote many lines. The flush
// and the end wait at most waitMs each: the caller reads keys between them.
constexpr std::size_t kPrinterBufferBytes = 64 * 1024;
void PrinterStartup();
// False, with a reason, when no job can start.
bool PrinterBeginJob(std::string& reason);
// Text and a line end (CR LF) into the buffer of the open job.
void PrinterWrite(std::string_view text);
void PrinterWriteLn();
// True once the buffer holds kPrinterBufferBytes or more.
bool PrinterBufferFull();
// Hands what is buffered to the host: Going while some of it is left, Done
// once it is all out, Failed (the job ended, unprinted) with a reason.
PrinterStatus PrinterFlush(int waitMs, std::string& reason);
// After the last line: flushes the rest, then gives the job to the printer;
// Going until the printer has taken it.
PrinterStatus PrinterEndJob(int waitMs, std::string& reason);
// Ends the open job so that nothing of it is printed.
void PrinterCancelJob();
// Bytes written to the device that the printer has not taken yet: those
// still in the buffer and those the host holds for it.
std::uint64_t PrinterHeldBytes();

}  // namespace platform
