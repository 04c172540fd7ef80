// The host in force.
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Not owned or deleted here, so a host must outlive its time in force.
Host* current = nullptr;
}

Host& CurrentHost() {
  // No reference can stand for null; callers unsure ask HostInstalled first.
  if (current == nullptr) {
    std::fputs("folio: no host installed\n", stderr);
    std::abort();
  }
  return *current;
}

void SetHost(Host* host) {
  current = host;
}

bool HostInstalled() {
  return current != nullptr;
}

}  // namespace platform
