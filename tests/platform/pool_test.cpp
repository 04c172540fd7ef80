// The memory pool: 42000 bytes, first fit, neighbours merged on release.
#include "platform/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/program.h"

namespace {

using support::HostTest;

// Checks that the allocator hands out, refuses and takes back blocks at the edge of its fixed
// pool. The tests take blocks of the two sizes below until a request returns null, then give them
// back with the size they were asked for. The sums depend on sizes rounding up to 16: 4002 takes
// 4016 bytes, while 32400 is already a multiple.
constexpr std::size_t kScreenBlock = 4002;
constexpr std::size_t kLineBlock = 32400;

TEST_F(HostTest, TenSavedScreensFitAndAnEleventhDoesNot) {
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) {
    blocks.push_back(platform::GetMem(kScreenBlock));
    ASSERT_NE(blocks.back(), nullptr) << "block " << i + 1;
  }
  // Ten blocks take 40160 of the 42000 bytes, so 1840 are left and 4016 are needed.
  EXPECT_EQ(platform::GetMem(kScreenBlock), nullptr);
  for (void* b : blocks) platform::FreeMem(b, kScreenBlock);
  EXPECT_EQ(platform::PoolBytesInUse(), 0u);
}

TEST_F(HostTest, ChapterBlockLeavesRoomForTwoScreens) {
  void* lines = platform::GetMem(kLineBlock);
  void* first = platform::GetMem(kScreenBlock);
  void* second = platform::GetMem(kScreenBlock);
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // 32400 and twice 4016 make 40432, which leaves 1568 bytes.
  EXPECT_EQ(platform::GetMem(kScreenBlock), nullptr);
  platform::FreeMem(second, kScreenBlock);
  EXPECT_NE(platform::GetMem(kScreenBlock), nullptr);
}

TEST_F(HostTest, BlocksDoNotOverlap) {
  auto* a = static_cast<unsigned char*>(platform::GetMem(kScreenBlock));
  auto* b = static_cast<unsigned char*>(platform::GetMem(kLineBlock));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a + kScreenBlock <= b || b + kLineBlock <= a);
  std::fill(a, a + kScreenBlock, 0xAA);
  std::fill(b, b + kLineBlock, 0x55);
  EXPECT_EQ(a[kScreenBlock - 1], 0xAA);
}

TEST_F(HostTest, FreeingMergesNeighbours) {
  void* a = platform::GetMem(kScreenBlock);
  void* b = platform::GetMem(kScreenBlock);
  void* c = platform::GetMem(kScreenBlock);
  void* rest = platform::GetMem(platform::kPoolBytes - 3 * 4016);  // blocks round up to 16
  // This block takes all that the first three leave, so later requests can only be met from the
  // holes made below.
  ASSERT_NE(rest, nullptr);
  platform::FreeMem(a, kScreenBlock);
  platform::FreeMem(c, kScreenBlock);
  EXPECT_EQ(platform::GetMem(2 * kScreenBlock), nullptr);  // two holes, neither big enough
  platform::FreeMem(b, kScreenBlock);                      // joins both
  void* joined = platform::GetMem(3 * 4016);
  EXPECT_EQ(joined, a);
  platform::FreeMem(joined, 3 * 4016);
  platform::FreeMem(rest, platform::kPoolBytes - 3 * 4016);
  // Only a pool merged back into one free block can meet this.
  EXPECT_NE(platform::GetMem(platform::kPoolBytes), nullptr);
}

TEST_F(HostTest, PoolIsCapped) {
  EXPECT_EQ(platform::GetMem(platform::kPoolBytes + 1), nullptr);
  EXPECT_NE(platform::GetMem(platform::kPoolBytes), nullptr);
  EXPECT_EQ(platform::GetMem(1), nullptr);
}

}  // namespace
