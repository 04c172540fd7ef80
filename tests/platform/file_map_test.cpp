// Guarded reads of a mapped file: the bytes read in place are the file's; a
// file cut short while mapped ends the scan that reads past its new end,
// on any thread, and the program goes on; a SIGBUS that is no such read
// still reaches the handler that was there before the guard.
#include "platform/text/file_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

constexpr std::size_t kFileBytes = 4 << 20;

struct Sum {
  const platform::FileMapping* m;
  std::size_t from, to;
  std::uint64_t total = 0;
};

void AddBytes(void* context) {
  Sum& s = *static_cast<Sum*>(context);
  for (std::size_t i = s.from; i < s.to; ++i) s.total += s.m->data[i];
}

class FileMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::PrepareGuardedScans());
    std::string text(kFileBytes, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 251);
    dir.Write("mapped.bin", text);
    fd = ::open((dir.path() / "mapped.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override { ::close(fd); }
  // The sum of bytes [from, to) as the file was written.
  static std::uint64_t Expected(std::size_t from, std::size_t to) {
    std::uint64_t total = 0;
    for (std::size_t i = from; i < to; ++i) total += i % 251;
    return total;
  }
  void CutTo(std::size_t bytes) const {
    ASSERT_EQ(::truncate((dir.path() / "mapped.bin").c_str(), static_cast<off_t>(bytes)), 0);
  }
  support::TempDir dir;
  int fd = -1;
};

TEST_F(FileMapTest, ReadsTheFilesBytesFromAnyOffset) {
  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4095},
                                     std::uint64_t{4096}, std::uint64_t{1000003}}) {
    platform::FileMapping m;
    const std::size_t length = kFileBytes - offset;
    ASSERT_TRUE(platform::MapFileRange(fd, offset, length, m)) << offset;
    Sum s{&m, 0, length};
    EXPECT_TRUE(platform::ScanGuarded(m, &AddBytes, &s));
    EXPECT_EQ(s.total, Expected(offset, kFileBytes)) << "from " << offset;
    // Pages given back are read again from the file.
    platform::ReleaseMappedPages(m, offset, offset + length / 2);
    Sum again{&m, 0, length};
    EXPECT_TRUE(platform::ScanGuarded(m, &AddBytes, &again));
    EXPECT_EQ(again.total, s.total);
    platform::UnmapFileRange(m);
  }
}

TEST_F(FileMapTest, AFileCutShortEndsTheScanNotTheProgram) {
  platform::FileMapping m;
  ASSERT_TRUE(platform::MapFileRange(fd, 0, kFileBytes, m));
  CutTo(kFileBytes / 4);
  Sum past{&m, 0, kFileBytes};
  EXPECT_FALSE(platform::ScanGuarded(m, &AddBytes, &past));
  // What is left of the file still reads, and a later scan past it fails again.
  Sum left{&m, 0, kFileBytes / 4};
  EXPECT_TRUE(platform::ScanGuarded(m, &AddBytes, &left));
  EXPECT_EQ(left.total, Expected(0, kFileBytes / 4));
  Sum pastAgain{&m, kFileBytes / 2, kFileBytes};
  EXPECT_FALSE(platform::ScanGuarded(m, &AddBytes, &pastAgain));
  platform::UnmapFileRange(m);
}

TEST_F(FileMapTest, EveryThreadsScanEndsOnItsOwn) {
  std::vector<platform::FileMapping> maps(4);
  for (std::size_t i = 0; i < maps.size(); ++i)
    ASSERT_TRUE(platform::MapFileRange(fd, i * (kFileBytes / 4), kFileBytes / 4, maps[i]));
  CutTo(kFileBytes / 8);
  std::vector<int> finished(maps.size(), -1);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    threads.emplace_back([&, i] {
      Sum s{&maps[i], 0, kFileBytes / 4};
      finished[i] = platform::ScanGuarded(maps[i], &AddBytes, &s) ? 1 : 0;
    });
  }
  for (std::thread& t : threads) t.join();
  // The first quarter holds the eighth that is left and the part cut off.
  EXPECT_EQ(finished, (std::vector<int>{0, 0, 0, 0}));
  for (platform::FileMapping& m : maps) platform::UnmapFileRange(m);
}

volatile sig_atomic_t sentBusSeen = 0;
// The guard in front of the default again, for the tests after these.
void RestoreDefault() {
  ::signal(SIGBUS, SIG_DFL);
  ASSERT_TRUE(platform::PrepareGuardedScans());
}
void NoteBus(int) {
  sentBusSeen = 1;
}

TEST_F(FileMapTest, AnotherSigbusReachesTheHandlerBeforeTheGuard) {
  struct sigaction mine {
  }, before{};
  mine.sa_handler = &NoteBus;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(::sigaction(SIGBUS, &mine, &before), 0);
  ASSERT_TRUE(platform::PrepareGuardedScans());
  sentBusSeen = 0;
  ::raise(SIGBUS);
  EXPECT_EQ(sentBusSeen, 1);
  RestoreDefault();
}

// With another handler set after it, no file is mapped until the guard is
// set again (in front of that handler).
TEST_F(FileMapTest, NoMappingWithoutTheGuard) {
  struct sigaction other {
  }, before{};
  other.sa_handler = &NoteBus;
  sigemptyset(&other.sa_mask);
  ASSERT_EQ(::sigaction(SIGBUS, &other, &before), 0);
  platform::FileMapping m;
  EXPECT_FALSE(platform::MapFileRange(fd, 0, kFileBytes, m));
  ASSERT_TRUE(platform::PrepareGuardedScans());
  EXPECT_TRUE(platform::MapFileRange(fd, 0, kFileBytes, m));
  platform::UnmapFileRange(m);
  RestoreDefault();
}

}  // namespace
