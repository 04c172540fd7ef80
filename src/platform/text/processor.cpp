#include "platform/text/processor.h"

#include <sched.h>

#include <cstdio>

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// The C library's header is written in C, whose boolean type clang's C++
// does not take; its functions are inline, so the spelling is all that counts.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#define FOLIO_KNOWS_X86_FEATURES 1
#endif

namespace platform {

bool ProcessorCountsBits() {
#if defined(FOLIO_KNOWS_X86_FEATURES)
  return CPU_FEATURE_ACTIVE(POPCNT);
#else
  return false;
#endif
}

bool ProcessorHasAvx2() {
#if defined(FOLIO_KNOWS_X86_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

int ProcessorsFree() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  const int usable = CPU_COUNT(&set);
  // The fourth field of the load average: running threads / all of them.
  int running = 1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "re")) {
    if (std::fscanf(f, "%*s %*s %*s %d", &running) != 1) running = 1;
    std::fclose(f);
  }
  return usable > running ? usable - running : 0;
}

}  // namespace platform
