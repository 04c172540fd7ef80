// The memory pool from which the line window and the saved screens are
// taken: 42000 bytes in all.
#pragma once

#include <cstddef>

namespace platform {

constexpr std::size_t kPoolBytes = 42000;
// A block of `size` bytes, or nullptr when the pool cannot supply it.
void* GetMem(std::size_t size);
void FreeMem(void* block, std::size_t size);
std::size_t PoolBytesInUse();
void PoolReset();

}  // namespace platform
