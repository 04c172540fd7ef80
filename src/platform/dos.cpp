// The operating-system services that go to the host or the process: running
// programs, swapping vectors, the environment and halting.
#include "platform/dos.h"

#include <cstdlib>

#include "platform/host.h"

namespace platform {
namespace {
int swapCount = 0;
}  // namespace

void SwapVectors() {
  ++swapCount;
}
int SwapVectorsCount() {
  return swapCount;
}

int Exec(const std::string& path, const std::string& tail) {
  return CurrentHost().RunProgram(path, tail);
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

void Halt(int code) {
  CurrentHost().Exit(code);
  std::abort();  // not reached: Exit never returns
}

}  // namespace platform
