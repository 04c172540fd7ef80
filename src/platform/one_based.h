// Arrays numbered from 1, as the records they hold are numbered.
#pragma once

#include <array>
#include <cstddef>

#include "platform/checked.h"

namespace platform {

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};

  T& operator[](int i) {
    FOLIO_CHECK(i >= 1 && static_cast<std::size_t>(i) <= N);
    return items[static_cast<std::size_t>(i - 1)];
  }
  const T& operator[](int i) const {
    FOLIO_CHECK(i >= 1 && static_cast<std::size_t>(i) <= N);
    return items[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int size() { return static_cast<int>(N); }
};

}  // namespace platform
