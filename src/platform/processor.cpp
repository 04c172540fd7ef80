#include "platform/processor.h"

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

}  // namespace platform
