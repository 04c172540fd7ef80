// The look-ahead counts the chapter in the reader's waits a bounded step at
// a time, whatever its lines: with a line of 512 MiB after the first window
// (a hole in a sparse file) and reading modelled at 1 MiB a millisecond on
// the fake host's clock, every key is taken within 10 ms of its arrival.
#include "shell/window/look_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/io_result.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
#include "support/program.h"

namespace {

using shell::LineWindow;

class LookAheadSteps : public support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    kit::KitStartup();
    kit::SoundOn = 0;
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
    ASSERT_NE(LineWindow.lines, nullptr);
  }
  // 400 short lines, a line of `longMiB` MiB of NUL bytes (a hole), then more.
  void OpenWithALongLine401(std::uint64_t longMiB) {
    std::string head;
    for (int i = 1; i <= 400; ++i) head += "Line " + std::to_string(i) + "\r\n";
    dir.Write("long.txt", head + "L");
    const std::filesystem::path path = dir.path() / "long.txt";
    std::filesystem::resize_file(path, head.size() + (longMiB << 20));
    std::string tail;
    for (int i = 402; i <= 500; ++i) tail += "\r\nLine " + std::to_string(i);
    {
      std::FILE* f = std::fopen(path.c_str(), "ab");
      std::fwrite(tail.data(), 1, tail.size(), f);
      std::fclose(f);
    }
    platform::AssignFile(shell::ChapterFile, "long.txt");
    platform::ResetFile(shell::ChapterFile);
    ASSERT_EQ(platform::IoResult(), 0);
  }
  support::TempDir dir;
};

TEST_F(LookAheadSteps, KeysAreTakenWithinTenMillisecondsOfArriving) {
  OpenWithALongLine401(512);
  shell::LoadChapterStart();
  ASSERT_EQ(LineWindow.moreAfter, 1);
  host.ModelReadingTime(1 << 20);
  const std::uint64_t start = host.NowMs();
  const std::vector<std::uint64_t> arrivals = {start + 25, start + 61, start + 150, start + 333,
                                               start + 480};
  for (std::size_t i = 0; i < arrivals.size(); ++i)
    host.KeyAt(arrivals[i], static_cast<std::uint8_t>('a' + i));
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    EXPECT_EQ(platform::ReadKey(), 'a' + i);
    EXPECT_LE(host.NowMs() - arrivals[i], 10u) << "key " << i << " taken late";
  }
  // The waits counted well into the long line meanwhile.
  EXPECT_GT(platform::BytesReadOnThisThread(), std::uint64_t{300} << 20);
}

}  // namespace
