// The memory pool: one fixed 42000-byte arena, first fit, neighbours merged
// on release. Blocks are aligned to 16 bytes.
#include "platform/pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

// Under AddressSanitizer the arena's free bytes are poisoned, so a read past
// a block or after its release is reported like one on the heap.
#if defined(__SANITIZE_ADDRESS__)
#define FOLIO_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIO_POOL_POISONING 1
#endif
#endif
#if defined(FOLIO_POOL_POISONING)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {

// Offsets and run lengths stay multiples of this, since 42000 is 2625 times 16 and each request is
// rounded up.
constexpr std::size_t kAlign = 16;

struct Pool {
  // The extra 16 bytes are never in a free run, so under AddressSanitizer they stay poisoned
  // behind the last block.
  alignas(kAlign) std::uint8_t arena[kPoolBytes + kAlign];
  std::map<std::size_t, std::size_t> freeRuns{{0, kPoolBytes}};  // offset -> length
  std::size_t inUse = 0;
};

Pool& P() {
  static Pool& pool = []() -> Pool& {
    static Pool p;
    POOL_POISON(p.arena, sizeof p.arena);
    return p;
  }();
  return pool;
}

std::size_t Rounded(std::size_t size) {
  return (size + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

// Takes the lowest free run that is long enough and leaves its tail free; a size of 0 still takes
// 16 bytes.
void* GetMem(std::size_t size) {
  Pool& p = P();
  const std::size_t need = Rounded(std::max<std::size_t>(size, 1));
  for (auto it = p.freeRuns.begin(); it != p.freeRuns.end(); ++it) {
    if (it->second < need) continue;
    const std::size_t offset = it->first;
    const std::size_t rest = it->second - need;
    p.freeRuns.erase(it);
    if (rest > 0) p.freeRuns.emplace(offset + need, rest);
    p.inUse += need;
    // Only the bytes asked for are opened: of a 20-byte request's 32, the last 12 stay poisoned.
    POOL_UNPOISON(p.arena + offset, size);
    return p.arena + offset;
  }
  return nullptr;
}

// The size must be the one given to GetMem, as no length is stored with the block.
void FreeMem(void* block, std::size_t size) {
  if (block == nullptr) return;
  Pool& p = P();
  std::size_t offset = static_cast<std::size_t>(static_cast<std::uint8_t*>(block) - p.arena);
  std::size_t length = Rounded(std::max<std::size_t>(size, 1));
  p.inUse -= length;
  POOL_POISON(block, length);
  auto next = p.freeRuns.lower_bound(offset);
  if (next != p.freeRuns.end() && offset + length == next->first) {
    length += next->second;
    next = p.freeRuns.erase(next);
  }
  // With or without a merge above, next is now the first run past the block, so the one before it
  // is the only other possible neighbour.
  if (next != p.freeRuns.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == offset) {
      prev->second += length;
      return;
    }
  }
  p.freeRuns.emplace(offset, length);
}

std::size_t PoolBytesInUse() {
  return P().inUse;
}

// Blocks still held become invalid and must not be passed to FreeMem afterwards, because their
// bytes are already free.
void PoolReset() {
  POOL_POISON(P().arena, sizeof P().arena);
  P().freeRuns = {{0, kPoolBytes}};
  P().inUse = 0;
}

}  // namespace platform
