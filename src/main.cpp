// folio: a full-screen reader for books made of plain text files.
// The start-up order: the command line (before the terminal is taken, so
// help and refusals go to the standard streams), the platform, the console,
// the printer device, then the book shell's entry (which starts the screen
// kit).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal_host.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "shell/book_tools.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"

namespace {

// Writes text to standard output; a failed write (a full disk, a closed
// pipe) is an error, not a success.
int PrintAndEnd(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0) return 0;
  std::fputs("folio: cannot write to standard output\n", stderr);
  return 1;
}

int Refuse(const std::string& message, int status) {
  std::fprintf(stderr, "folio: %s\n", message.c_str());
  return status;
}

// --check and --make-book: what they say, then their status; a failed
// write of what was to be said makes the status 1.
int RunTool(const shell::StartRequest& request) {
  const shell::ToolOutcome outcome = shell::RunBookTool(request);
  std::fputs(outcome.err.c_str(), stderr);
  if (PrintAndEnd(outcome.out) != 0) return 1;
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  const shell::StartRequest request =
      shell::ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (request.action) {
    case shell::StartAction::Help:
      return PrintAndEnd(shell::UsageText());
    case shell::StartAction::Version:
      return PrintAndEnd("folio " FOLIO_VERSION "\n");
    case shell::StartAction::Refuse:
      return Refuse(request.message, request.status);
    case shell::StartAction::Check:
    case shell::StartAction::MakeBook:
      return RunTool(request);
    case shell::StartAction::Read:
      break;
  }
  std::string error, notice;
  if (!shell::EnterBook(request, error, notice)) return Refuse(error, shell::kNoBookStatus);
  if (!notice.empty()) std::fprintf(stderr, "folio: %s\n", notice.c_str());
  std::unique_ptr<platform::Host> host = host::CreateTerminalHost(error);
  if (!host) return Refuse(error, 1);
  platform::SetHost(host.release());  // lives until the process ends
  platform::ConsoleStartup();
  platform::PrinterStartup();
  shell::ProgramEntry();
}
