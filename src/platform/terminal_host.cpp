// PLACEHOLDER for the terminal host.
#include "platform/terminal_host.h"

namespace platform {

std::unique_ptr<Host> CreateTerminalHost(std::string& error) {
  error = "the terminal host is not built yet";
  return nullptr;
}

}  // namespace platform
