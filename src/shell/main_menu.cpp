// PLACEHOLDER: the main loop is being written.
#include "shell/main_menu.h"

#include "kit/state.h"

namespace shell {
void ProgramEntry() {
  kit::KitStartup();
  kit::KitShutdown();
}
}  // namespace shell
