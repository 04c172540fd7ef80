// Index checks that stay on in the checking builds (sanitizers, fuzzing) and
// cost nothing in a release build.
#pragma once

#include <cstdlib>

#if defined(_GLIBCXX_ASSERTIONS)
#define FOLIO_CHECK(condition)      \
  do {                              \
    if (!(condition)) std::abort(); \
  } while (false)
#else
#define FOLIO_CHECK(condition) \
  do {                         \
  } while (false)
#endif
