// The real host: the terminal through the program's own writer and key
// reader, the speaker through the audio device, the printer through the
// spooler, programs through the operating system.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace host {

// Takes over the terminal. Returns nullptr, with a message for the user in
// `error`, when standard input and output are not a usable terminal.
std::unique_ptr<platform::Host> CreateTerminalHost(std::string& error);

}  // namespace host
