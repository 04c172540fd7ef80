// The process: its environment's variables, and its end through the host.
#include "platform/process.h"

#include <cstdlib>
#include <string>

#include "platform/host.h"

namespace platform {

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

void Halt(int code) {
  CurrentHost().Exit(code);
  std::abort();  // not reached: Exit never returns
}

}  // namespace platform
