// Resetting the program-wide state between tests and fuzz inputs.
#include "support/reset.h"

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pool.h"
#include "platform/printer.h"
#include "shell/state.h"

namespace support {

void ResetProgramState() {
  platform::ConsoleStartup();
  platform::PoolReset();
  platform::PrinterStartup();
  kit::ResetKitState();
  shell::ResetShellState();
}

}  // namespace support
