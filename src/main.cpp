// folio: a full-screen reader for books made of plain text files.
// The start-up order: the platform, the console, the printer device, then
// the book shell's entry (which starts the screen kit).
#include <cstdio>
#include <memory>
#include <string>

#include "host/terminal_host.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/main_menu.h"

int main() {
  std::string error;
  std::unique_ptr<platform::Host> host = host::CreateTerminalHost(error);
  if (!host) {
    std::fprintf(stderr, "folio: %s\n", error.c_str());
    return 1;
  }
  platform::SetHost(host.release());  // lives until the process ends
  platform::ConsoleStartup();
  platform::PrinterStartup();
  shell::ProgramEntry();
}
