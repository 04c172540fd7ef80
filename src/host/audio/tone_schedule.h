// The speaker's pure part: tone changes stamped on an audio clock counted in
// samples, and the square wave they make. No device, no thread, no real time.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace host {

inline constexpr int kSampleRate = 48000;
inline constexpr int kSamplesPerMs = kSampleRate / 1000;
// A quarter of full scale: clearly heard, far from clipping in a mixer.
inline constexpr std::int16_t kToneAmplitude = 8192;
// A tone that lags the real clock by more than this means the program stalled
// while it sounded; the clock then catches up rather than play the lag late.
inline constexpr std::int64_t kStallSamples = 50 * kSamplesPerMs;

// From sample `at` of the audio clock on, the speaker sounds `hz` (0: silent).
struct ToneChange {
  std::int64_t at = 0;
  int hz = 0;
};

// The program's side of the audio clock. Every change is stamped at `cursor`,
// the sample the program has reached; a delay moves the cursor on by exactly
// its length, so each tone lasts exactly its length in samples.
struct ToneSchedule {
  std::int64_t cursor = 0;
  bool sounding = false;
};

// `now` is the real clock in samples, on the same origin as the audio clock.
// While the speaker is silent the cursor first catches up with `now`, so idle
// time is never played late as silence; while a tone sounds it does not, so a
// late wake-up from a sleep does not lengthen the next tone.
ToneChange StampToneOn(ToneSchedule& schedule, int hz, std::int64_t now);
ToneChange StampToneOff(ToneSchedule& schedule);
// Returns the sample at which the delay ends: the deadline to sleep until.
std::int64_t StampDelay(ToneSchedule& schedule, int ms, std::int64_t now);

// The square wave. Its phase counts in 1/kSampleRate of a cycle and advances
// by `hz` a sample, so a whole frequency is exact and the phase runs on
// unbroken from one tone to the next. A tone that follows silence starts at
// phase 0, on the rising edge.
struct SquareWave {
  int hz = 0;
  std::int32_t phase = 0;
};

// True for the frequencies the wave can carry (1 Hz up to below half the
// sample rate); any other tone is silence.
bool AudibleTone(int hz);

// Takes the changes due by sample `at` off the front of `changes` and puts
// the last of them in force.
void ApplyDueChanges(SquareWave& wave, std::deque<ToneChange>& changes, std::int64_t at);

// Renders samples [from, from + out.size()) of the audio clock, taking each
// change due in that span off the front of `changes` at its sample. A change
// stamped before `from` takes effect at once.
void RenderSamples(SquareWave& wave, std::deque<ToneChange>& changes, std::int64_t from,
                   std::span<std::int16_t> out);

}  // namespace host
