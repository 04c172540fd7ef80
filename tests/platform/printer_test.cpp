// The printer device on the fake host: lines gathered into few large
// writes, a slow printer waited on no longer than asked, and jobs that fail
// or are cancelled never printed.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace {

using platform::PrinterStatus;
using support::FakeHost;

// Drives a print job from begin through writes and flushes to its end, and compares what the fake
// host received. Writes gather in a buffer; a flush or an end takes the longest wait in
// milliseconds and returns Going while work is left, so callers repeat it until Done or Failed.
// The host's settings make the printer slow, refuse data or fail to open, and its clock and job
// records show what happened.
class PrinterTest : public support::HostTest {
 protected:
  // Writes `count` lines of text, flushing whenever the buffer is full, as
  // the print command does; then ends the job. The expected bytes go to
  // `sent`.
  PrinterStatus PrintLines(int count, std::string& sent) {
    std::string reason;
    EXPECT_TRUE(platform::PrinterBeginJob(reason)) << reason;
    for (int i = 0; i < count; ++i) {
      const std::string line = "line " + std::to_string(i) + " of the chapter, as it was written";
      platform::PrinterWrite(line);
      platform::PrinterWriteLn();
      sent += line + "\r\n";
      // Going leads to another flush while the buffer is still full. A failure leaves the method
      // at once, without ending the job.
      while (platform::PrinterBufferFull()) {
        const PrinterStatus s = platform::PrinterFlush(50, reason);
        if (s == PrinterStatus::Done) break;
        if (s == PrinterStatus::Failed) return s;
      }
    }
    PrinterStatus s;
    // The body is empty because the call itself does the work and the waiting.
    while ((s = platform::PrinterEndJob(50, reason)) == PrinterStatus::Going) {
    }
    return s;
  }
};

TEST_F(PrinterTest, LinesGoToTheHostInBuffersOf64KiB) {
  std::string sent;
  ASSERT_EQ(PrintLines(20000, sent), PrinterStatus::Done);
  ASSERT_EQ(host.printJobs.size(), 1u);
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Printed);
  EXPECT_EQ(host.printJobs[0].bytes, sent);
  // Some 900 KB in 14 writes, not 40,000.
  EXPECT_EQ(host.printerWrites, static_cast<int>((sent.size() + platform::kPrinterBufferBytes - 1) /
                                                 platform::kPrinterBufferBytes));
}

TEST_F(PrinterTest, SlowPrinterIsWaitedOnNoLongerThanAskedAndGetsEveryByte) {
  host.printerTakesBytes = 4096;
  host.printerTakesEveryMs = 1000;
  std::string reason, written;
  ASSERT_TRUE(platform::PrinterBeginJob(reason));
  // The buffer is filled to the point where it reports full, with no flush on the way, so the
  // whole text is still waiting when the clock is read.
  for (int i = 0; !platform::PrinterBufferFull(); ++i) {
    const std::string line = std::to_string(i) + std::string(90, 'x');
    platform::PrinterWrite(line);
    written += line;
  }
  const std::uint64_t start = host.now;
  EXPECT_EQ(platform::PrinterFlush(50, reason), PrinterStatus::Going);  // 4096 taken at once
  EXPECT_EQ(host.now, start);
  EXPECT_EQ(host.printJobs[0].bytes.size(), 4096u);
  PrinterStatus status;
  do {
    const std::uint64_t before = host.now;
    status = platform::PrinterFlush(50, reason);
    // The printer takes data once in 1000 ms, so a call often has to come back with nothing sent.
    ASSERT_LE(host.now - before, 50u);
  } while (status == PrinterStatus::Going);
  EXPECT_EQ(status, PrinterStatus::Done);
  EXPECT_EQ(host.printJobs[0].bytes, written);
  // The first 4096 bytes cost no time, so the quotient counts the later takes as long as the
  // length is not a multiple of 4096. For example, 65,548 bytes need 17 takes, 16 of them waited
  // for: 16,000 ms.
  EXPECT_EQ(host.now - start, 1000 * (written.size() / 4096));
  // Flushing everything does not end the job.
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Open);
}

TEST_F(PrinterTest, JobEndsOnlyOnceThePrinterHasIt) {
  host.printerEndMs = 120;
  std::string reason;
  ASSERT_TRUE(platform::PrinterBeginJob(reason));
  platform::PrinterWrite("last line");
  platform::PrinterWriteLn();
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Going);  // the rest flushed
  EXPECT_EQ(host.printJobs[0].bytes, "last line\r\n");
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Going);
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Ending);
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Going);
  // The 120 ms are used up by waits of 50, 50 and 20 ms in the second, third and fourth calls; the
  // first one only sends the bytes.
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Done);
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Printed);
}

TEST_F(PrinterTest, RefusedDataFailsTheJobAndStopsTheDevice) {
  host.printerAcceptsBytes = 1000;
  std::string sent;
  // The text is far longer than one buffer, so the refusal already comes from a flush inside the
  // loop.
  EXPECT_EQ(PrintLines(5000, sent), PrinterStatus::Failed);
  ASSERT_EQ(host.printJobs.size(), 1u);
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Failed);
  // Text written after the failure must not reach the host, whose count stays at 1000 below.
  platform::PrinterWrite("more");
  std::string reason;
  EXPECT_EQ(platform::PrinterFlush(50, reason), PrinterStatus::Failed);
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Failed);
  EXPECT_EQ(host.printJobs[0].bytes.size(), 1000u);
}

TEST_F(PrinterTest, CancelledJobIsNeverPrintedAndANewOneStartsClean) {
  std::string reason;
  ASSERT_TRUE(platform::PrinterBeginJob(reason));
  platform::PrinterWrite("half a chapter");
  platform::PrinterCancelJob();
  EXPECT_EQ(host.printJobs[0].state, FakeHost::JobState::Cancelled);
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Failed);

  ASSERT_TRUE(platform::PrinterBeginJob(reason));
  platform::PrinterWrite("whole");
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Going);
  EXPECT_EQ(platform::PrinterEndJob(50, reason), PrinterStatus::Done);
  ASSERT_EQ(host.printJobs.size(), 2u);
  // The text left in the buffer by the cancelled job must not turn up in this one.
  EXPECT_EQ(host.printJobs[1].bytes, "whole");
  EXPECT_EQ(host.printJobs[1].state, FakeHost::JobState::Printed);
}

TEST_F(PrinterTest, PrinterThatCannotBeReachedGivesTheHostsReason) {
  host.printerOpens = false;
  std::string reason;
  EXPECT_FALSE(platform::PrinterBeginJob(reason));
  EXPECT_EQ(reason, "no printer is connected");
  // A failed open leaves no job record behind.
  EXPECT_TRUE(host.printJobs.empty());
}

}  // namespace
