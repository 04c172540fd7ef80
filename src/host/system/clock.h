// The monotonic clock in milliseconds, for waits and deadlines.
#pragma once

#include <time.h>

#include <cstdint>

namespace host {

inline std::int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace host
