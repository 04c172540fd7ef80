// The speaker cues: exact tones and lengths, silence with sound off, and the
// speaker left off after every cue.
#include "kit/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "support/program.h"

namespace {

using support::HostTest;
using support::ToneRecord;

// A stretch of a sweep: steps `from` to `to` (either direction), `ms` each.
struct Stretch {
  // Both ends are included, so a stretch from 9 to 1 is nine tones.
  int from, to, ms;
};

// Tones back to back from time 0, each 100 Hz times its step.
std::vector<ToneRecord> Sweep(const std::vector<Stretch>& stretches) {
  std::vector<ToneRecord> tones;
  std::uint64_t at = 0;
  for (const Stretch& s : stretches) {
    const int dir = s.to >= s.from ? 1 : -1;
    // Stopping one step past the end keeps the last step in, in both directions: 9 to 1 runs until
    // step is 0. Equal ends give a single tone.
    for (int step = s.from; step != s.to + dir; step += dir) {
      tones.push_back({100 * step, at, static_cast<std::uint64_t>(s.ms)});
      // Each tone starts where the one before it ended, also across stretches, so the expected
      // list has no gaps.
      at += static_cast<std::uint64_t>(s.ms);
    }
  }
  return tones;
}

struct CueCase {
  std::string name;
  void (*cue)();
  std::vector<ToneRecord> tones;
  std::uint64_t totalMs;
};

// The totals are written out separately from the tones as a cross-check. Open is 9 * 5 + 11 * 3 +
// 30 * 2 + 10 * 3 = 168. Close runs the same steps downwards, but its last nine last 2 ms instead
// of 5, giving 141.
std::vector<CueCase> Cues() {
  return {
      {"Click", kit::ClickSound, {{200, 0, 10}}, 10},
      {"Found", kit::FoundSound, {{1000, 0, 80}, {2000, 80, 80}, {4000, 160, 80}}, 240},
      {"Open", kit::OpenSound, Sweep({{1, 9, 5}, {10, 20, 3}, {21, 50, 2}, {51, 60, 3}}), 168},
      {"Close", kit::CloseSound, Sweep({{60, 51, 3}, {50, 21, 2}, {20, 10, 3}, {9, 1, 2}}), 141},
  };
}

class CueTest : public HostTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(CueTest, SoundsExactTonesBackToBackThenSilence) {
  kit::SoundOn = 1;
  GetParam().cue();
  EXPECT_EQ(host.tones, GetParam().tones);
  EXPECT_EQ(support::TonesLength(host.tones), GetParam().totalMs);
  EXPECT_EQ(host.now, GetParam().totalMs);  // the cue holds the program for its length
  EXPECT_FALSE(host.toneSounding);
}

TEST_P(CueTest, PlayedTwiceAtOnceSoundsTwiceAndEndsOff) {
  kit::SoundOn = 1;
  GetParam().cue();
  GetParam().cue();
  const std::size_t n = GetParam().tones.size();
  ASSERT_EQ(host.tones.size(), 2 * n);
  // The second run's first tone sits at index n and must start exactly when the first run ends,
  // with no pause between them.
  EXPECT_EQ(host.tones[n].startMs, GetParam().totalMs);
  EXPECT_EQ(host.tones[n].hz, GetParam().tones[0].hz);
  EXPECT_EQ(host.now, 2 * GetParam().totalMs);
  EXPECT_FALSE(host.toneSounding);
}

TEST_P(CueTest, SilentAndInstantWithSoundOff) {
  kit::SoundOn = 0;
  GetParam().cue();
  EXPECT_TRUE(host.tones.empty());
  EXPECT_FALSE(host.toneSounding);
  // With sound off the cue must not wait out its length either, so the clock does not move.
  EXPECT_EQ(host.now, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cues, CueTest, ::testing::ValuesIn(Cues()),
                         [](const auto& info) { return info.param.name; });

TEST_F(HostTest, FallingSweepEndsWithNineTwoMillisecondTones) {
  kit::SoundOn = 1;
  kit::CloseSound();
  // Stops the test on a wrong count, so the loop never indexes past the end.
  ASSERT_EQ(host.tones.size(), 60u);
  for (std::size_t i = 51; i < 60; ++i) {
    // Index 51 is 900 Hz and index 59 is 100 Hz; the 51 tones before them are steps 60 down to 10.
    EXPECT_EQ(host.tones[i].hz, static_cast<int>(100 * (60 - i)));
    EXPECT_EQ(host.tones[i].lengthMs, 2u) << "tone " << host.tones[i].hz << " Hz";
  }
}

TEST_F(HostTest, KeysPressedDuringACueStayWaiting) {
  kit::SoundOn = 1;
  // Time 50 falls inside the 168 ms cue, so the key arrives while it sounds. The cue must neither
  // consume it nor drop it.
  host.KeyAt(50, 'x');
  kit::OpenSound();
  EXPECT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'x');
}

}  // namespace
