// The speaker's generator: the four cues' tone sequences stamped on the audio
// clock the way the program plays them, and the square wave rendered from
// the stamps: exact tone lengths, no drift, phase running on, silence after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "host/audio/tone_schedule.h"

namespace {
using host::kSampleRate;
using host::kStallSamples;
using host::kToneAmplitude;
using host::ToneChange;
using host::ToneSchedule;

struct Tone {
  int hz;
  int ms;
};

// Both ends are included: the loop stops one step past last, so Sweep(1, 60, ...) gives 60 tones
// from 100 to 6000 Hz and Sweep(60, 1, ...) the same pitches downwards. msOf gets the step number,
// not the frequency.
std::vector<Tone> Sweep(int first, int last, int (*msOf)(int)) {
  std::vector<Tone> tones;
  const int step = first <= last ? 1 : -1;
  for (int i = first; i != last + step; i += step) tones.push_back({100 * i, msOf(i)});
  return tones;
}

// Over steps 1 to 60 this adds up to 9 * 5 + 11 * 3 + 30 * 2 + 10 * 3 = 168 ms, the total given
// for RisingSweep.
int RisingMs(int step) {
  return step <= 9 ? 5 : step <= 20 ? 3 : step <= 50 ? 2 : 3;
}
// Not the mirror of RisingMs: the lowest nine steps last 2 ms here, not 5. The sum is 30 + 60 + 33
// + 18 = 141 ms.
int FallingMs(int step) {
  return step >= 51 ? 3 : step >= 21 ? 2 : step >= 10 ? 3 : 2;
}

struct Cue {
  std::string name;
  std::vector<Tone> tones;
  // Written out by hand instead of summed from tones, so that a slip in the tone table or in the
  // sweep lengths shows up as a mismatch.
  int totalMs;
};

// GoogleTest finds this by argument-dependent lookup and prints the cue's name for the parameter.
void PrintTo(const Cue& cue, std::ostream* out) {
  *out << cue.name;
}

std::vector<Cue> Cues() {
  return {
      {"Click", {{200, 10}}, 10},
      {"Found", {{1000, 80}, {2000, 80}, {4000, 80}}, 240},
      {"RisingSweep", Sweep(1, 60, RisingMs), 168},
      {"FallingSweep", Sweep(60, 1, FallingMs), 141},
  };
}

// The program's side: tone on, a delay woken a little late (as a real sleep
// is, up to 0.23 ms), the next tone, ..., tone off.
std::vector<ToneChange> Stamp(ToneSchedule& schedule, const std::vector<Tone>& tones,
                              std::int64_t& now, bool lateWakeUps) {
  std::vector<ToneChange> changes;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    // The caller's now is moved on as the cue plays, so afterwards it holds the time of the last
    // wake-up, not the stamp of the tone-off.
    changes.push_back(host::StampToneOn(schedule, tones[i].hz, now));
    now = host::StampDelay(schedule, tones[i].ms, now);
    // The lateness runs 0, 7, 2, 9, 4, 11, ... samples. At 48 samples per ms the largest, 11, is
    // the 0.23 ms named above.
    if (lateWakeUps) now += static_cast<std::int64_t>(i * 7 % 12);
  }
  // The tone-off takes no time argument: it is stamped at the schedule's own cursor, so a late
  // last wake-up cannot lengthen the last tone.
  changes.push_back(host::StampToneOff(schedule));
  return changes;
}

std::vector<std::int16_t> Render(const std::vector<ToneChange>& changes, std::int64_t from,
                                 std::size_t count) {
  // A new queue and a new wave for each call, so no phase or pending change passes from one
  // rendering to the next. Sample 0 of the result is clock position from.
  std::deque<ToneChange> queue(changes.begin(), changes.end());
  std::vector<std::int16_t> samples(count);
  host::SquareWave wave;
  host::RenderSamples(wave, queue, from, samples);
  return samples;
}

int SignChanges(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  int changes = 0;
  // A change exactly at begin is not counted, because the first comparison is between begin and
  // begin + 1. Zero counts as not positive.
  for (std::size_t i = begin + 1; i < end; ++i) changes += (s[i] > 0) != (s[i - 1] > 0);
  return changes;
}

// Lengths of the runs of one sign, each with the index where it starts.
std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<std::int16_t>& s,
                                                      std::size_t end) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  // Silence and the low half-cycle both count as not positive and would merge into one run, so
  // callers that care pass an end before the silence. The last run may be cut short by end.
  for (std::size_t i = 0; i < end;) {
    std::size_t j = i;
    while (j < end && (s[j] > 0) == (s[i] > 0)) ++j;
    runs.push_back({i, j - i});
    i = j;
  }
  return runs;
}

class CueTest : public ::testing::TestWithParam<Cue> {
 protected:
  static constexpr std::int64_t kStart = 123457;  // anywhere on the clock
  // Rendered past the cue for the silence checks. It is longer than a half-cycle of the lowest
  // tone, 240 samples at 100 Hz.
  static constexpr std::size_t kTail = 2000;

  void SetUp() override {
    std::int64_t now = kStart;
    // Stamped with late wake-ups, so the tests on changes and samples also cover that the lateness
    // leaves no trace.
    changes = Stamp(schedule, GetParam().tones, now, true);
    total = static_cast<std::size_t>(GetParam().totalMs) * host::kSamplesPerMs;
    samples = Render(changes, kStart, total + kTail);
  }

  // The first sample of tone i, counted from the cue's start.
  std::size_t ToneStart(std::size_t i) const {
    // Summed from the nominal lengths, not read from the stamps. The third tone of Found starts at
    // (80 + 80) * 48 = 7680.
    std::size_t at = 0;
    for (std::size_t k = 0; k < i; ++k) at += GetParam().tones[k].ms * host::kSamplesPerMs;
    return at;
  }

  ToneSchedule schedule;
  std::vector<ToneChange> changes;
  std::vector<std::int16_t> samples;
  std::size_t total = 0;
};

TEST_P(CueTest, EveryToneLastsExactlyItsLengthInSamples) {
  const auto& tones = GetParam().tones;
  ASSERT_EQ(changes.size(), tones.size() + 1);
  EXPECT_EQ(changes.front().at, kStart);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(changes[i].hz, tones[i].hz) << "tone " << i;
    EXPECT_EQ(changes[i + 1].at - changes[i].at, tones[i].ms * 48) << "tone " << i;
  }
  EXPECT_EQ(changes.back().hz, 0);
  EXPECT_EQ(changes.back().at - kStart, static_cast<std::int64_t>(total));
}

TEST_P(CueTest, LateWakeUpsDoNotDrift) {
  ToneSchedule onTime;
  std::int64_t now = kStart;
  // Comparing the last stamp is enough, since drift would add up there: over the 60 steps of a
  // sweep the late wake-ups come to 330 samples.
  EXPECT_EQ(Stamp(onTime, GetParam().tones, now, false).back().at, changes.back().at);
}

TEST_P(CueTest, EachToneSoundsAtItsFrequency) {
  const auto& tones = GetParam().tones;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const std::size_t begin = ToneStart(i);
    const std::size_t end = begin + tones[i].ms * host::kSamplesPerMs;
    const double expected = 2.0 * tones[i].hz * (end - begin) / kSampleRate;
    // The tolerance of one covers the edge at begin, which is not counted. 1000 Hz for 80 ms has
    // 160 half-cycles but 159 changes between them.
    EXPECT_NEAR(SignChanges(samples, begin, end), expected, 1.0) << tones[i].hz << " Hz";
  }
  for (std::size_t i = 0; i < total; ++i) {
    ASSERT_EQ(std::abs(samples[i]), kToneAmplitude) << "sample " << i;
  }
  EXPECT_EQ(samples[0], kToneAmplitude) << "a cue starts on the rising edge";
}

// With the phase running on across tone changes, every half-cycle lies between
// the half-periods of the tones it spans; a phase reset would cut one short
// or stretch one long.
TEST_P(CueTest, PhaseRunsOnAcrossTones) {
  const auto& tones = GetParam().tones;
  const auto runs = Runs(samples, total);
  // The last run is left out because the end of the cue may cut it short.
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    const auto [begin, length] = runs[r];
    // Starts above any tone in the cues, so the first overlapping tone replaces it.
    int low = 1 << 30, high = 0;
    for (std::size_t i = 0; i < tones.size(); ++i) {
      const std::size_t start = ToneStart(i), end = start + tones[i].ms * 48;
      if (start < begin + length && begin < end) {
        low = std::min(low, tones[i].hz);
        high = std::max(high, tones[i].hz);
      }
    }
    // The highest tone spanned sets the shortest half-cycle and the lowest the longest. The slack
    // is for whole samples: at 2900 Hz a half-period is 8.27, so runs of 8 and 9 both occur.
    EXPECT_GE(length + 1, static_cast<std::size_t>(kSampleRate / (2 * high))) << "run at " << begin;
    EXPECT_LE(length, static_cast<std::size_t>(kSampleRate / (2 * low) + 2)) << "run at " << begin;
  }
}

TEST_P(CueTest, SilentAfterTheCue) {
  for (std::size_t i = total; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << "sample " << i;
}

TEST_P(CueTest, ACueRightAfterAnotherFollowsWithoutAGapAndEndsSilent) {
  // The first cue's tone-off left the schedule silent, so the next tone is stamped at now, 5
  // samples on, instead of at the old cursor.
  std::int64_t now = changes.back().at + 5;  // woken 5 samples late from the last delay
  const auto again = Stamp(schedule, GetParam().tones, now, true);
  EXPECT_EQ(again.front().at, changes.back().at + 5) << "real time since, no more";
  const auto both = Render(again, again.front().at, total + kTail);
  EXPECT_EQ(both[0], kToneAmplitude);
  for (std::size_t i = total; i < both.size(); ++i) ASSERT_EQ(both[i], 0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Cues, CueTest, ::testing::ValuesIn(Cues()),
                         [](const auto& info) { return info.param.name; });

// The audio clock against the real one: idle time is skipped, a late wake-up
// inside a cue is not.
struct ClockCase {
  const char* what;
  std::int64_t cursor;
  bool sounding;
  std::int64_t now;
  std::int64_t toneAt;     // where a tone turned on now is stamped
  std::int64_t delayEnds;  // where a 10 ms delay begun now ends
};

TEST(AudioClock, CatchesUpWithRealTimeOnlyWhileSilentOrStalled) {
  // A delay of 10 ms is 480 samples, hence each delayEnds is toneAt + 480. The stall limit itself
  // still counts as a short lag; one sample more makes the clock jump to now.
  const std::vector<ClockCase> cases = {
      {"idle time is not played late", 1000, false, 500000, 500000, 500480},
      {"a late wake-up does not lengthen the tone", 1000, true, 1011, 1000, 1480},
      {"a short lag is kept up to the stall limit", 1000, true, 1000 + kStallSamples, 1000, 1480},
      {"a stalled tone catches up", 1000, true, 1001 + kStallSamples, 1001 + kStallSamples,
       1481 + kStallSamples},
      {"the clock never runs back", 5000, false, 4000, 5000, 5480},
  };
  for (const auto& c : cases) {
    // Tone and delay each get their own schedule, since the first call could move the cursor the
    // second one starts from.
    ToneSchedule tone{c.cursor, c.sounding};
    EXPECT_EQ(host::StampToneOn(tone, 440, c.now).at, c.toneAt) << c.what;
    ToneSchedule delay{c.cursor, c.sounding};
    EXPECT_EQ(host::StampDelay(delay, 10, c.now), c.delayEnds) << c.what;
  }
}

TEST(AudioClock, ToneOffStampsAtTheCursorAndADelayOfNothingWaitsNothing) {
  ToneSchedule schedule{7000, true};
  EXPECT_EQ(host::StampToneOff(schedule).at, 7000);
  EXPECT_FALSE(schedule.sounding);
  EXPECT_EQ(host::StampDelay(schedule, 0, 7000), 7000);
  EXPECT_EQ(host::StampDelay(schedule, -5, 7000), 7000);
}

TEST(AudioClock, ToneTheWaveCannotCarryIsSilence) {
  // At half the sample rate a half-cycle would be a single sample; that is the first frequency
  // refused, as the checks after the loop show from the other side.
  for (int hz : {0, -200, kSampleRate / 2, 100000}) {
    ToneSchedule schedule{100, false};
    const ToneChange change = host::StampToneOn(schedule, hz, 100);
    EXPECT_EQ(change.hz, 0) << hz;
    EXPECT_FALSE(schedule.sounding) << hz;
    const auto samples = Render({change}, 100, 500);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 500) << hz;
  }
  EXPECT_TRUE(host::AudibleTone(1));
  EXPECT_TRUE(host::AudibleTone(kSampleRate / 2 - 1));
}

// Exact half-cycles around a tone change in the middle of a half-cycle.
struct SwitchCase {
  const char* what;
  int first, second;
  std::int64_t switchAt;
  std::vector<std::size_t> runs;  // the first few half-cycles, in samples
};

TEST(SquareWave, PhaseRunsOnThroughAChangeInMidCycle) {
  // At 1000 Hz a half-cycle is 24 samples. The change at 30 comes 6 samples into the second one,
  // leaving three quarters of it; at 2000 Hz that takes 9 of 12 samples, so the run is 6 + 9 = 15.
  // Downwards, 6 of 12 are done at 18 and the other half takes 12 of 24, giving 18.
  const std::vector<SwitchCase> cases = {
      {"1000 to 2000 Hz", 1000, 2000, 30, {24, 15, 12, 12}},
      {"the same tone stamped again", 100, 100, 100, {240, 240, 240}},
      {"2000 down to 1000 Hz", 2000, 1000, 18, {12, 18, 24}},
  };
  for (const auto& c : cases) {
    const auto samples = Render({{0, c.first}, {c.switchAt, c.second}}, 0, 1000);
    const auto runs = Runs(samples, samples.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(runs[i].second, c.runs[i]) << c.what << ", half-cycle " << i;
    }
  }
}

TEST(SquareWave, RenderedInPiecesItIsTheSameWave) {
  std::int64_t now = 0;
  ToneSchedule schedule;
  const auto changes = Stamp(schedule, Sweep(1, 60, RisingMs), now, false);
  const auto whole = Render(changes, 0, 9000);
  std::deque<ToneChange> queue(changes.begin(), changes.end());
  // Wave and queue live across all the calls: they carry the phase and the changes still to come
  // from one piece to the next.
  host::SquareWave wave;
  std::vector<std::int16_t> pieces(whole.size());
  // Pieces of a single sample, shorter than a half-cycle and spanning several tones, so that the
  // joins fall at many different phases.
  const std::vector<std::size_t> sizes = {1, 7, 240, 239, 1000, 3};
  for (std::size_t at = 0, k = 0; at < pieces.size(); ++k) {
    const std::size_t size = std::min(sizes[k % sizes.size()], pieces.size() - at);
    host::RenderSamples(wave, queue, static_cast<std::int64_t>(at),
                        std::span(pieces).subspan(at, size));
    at += size;
  }
  EXPECT_EQ(pieces, whole);
}

TEST(SquareWave, AChangeStampedBeforeTheSpanActsAtOnce) {
  const auto samples = Render({{0, 1000}, {50, 0}}, 200, 100);
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 100);
  // At 6000 Hz a half-cycle is 4 samples. The wave starts with a full one at sample 200: the 50
  // samples since the stamp do not advance the phase, or the first run would be 2.
  const auto late = Render({{150, 6000}}, 200, 8);
  EXPECT_EQ(late, (std::vector<std::int16_t>{kToneAmplitude, kToneAmplitude, kToneAmplitude,
                                             kToneAmplitude, -kToneAmplitude, -kToneAmplitude,
                                             -kToneAmplitude, -kToneAmplitude}));
}

}  // namespace
