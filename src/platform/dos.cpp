// The operating-system services that go to the host or the process: running
// programs, swapping vectors, the environment and halting.
#include "platform/dos.h"

#include <cstdlib>
#include <string>
#include <vector>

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
  std::vector<std::string> argv{path};
  if (!tail.empty()) argv.push_back(tail);
  return CurrentHost().RunProgram(argv, nullptr);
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
