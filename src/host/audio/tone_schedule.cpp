// Stamping tone changes on the audio clock and rendering them as a square wave.
#include "host/audio/tone_schedule.h"

#include <algorithm>

namespace host {
namespace {

// The cursor never moves back. While a tone sounds, a small lag behind `now` is left alone so that
// the next stamp joins on without a gap; after silence or a long stall the cursor jumps to `now`.
void CatchUp(ToneSchedule& schedule, std::int64_t now) {
  const bool stalled = now - schedule.cursor > kStallSamples;
  if (!schedule.sounding || stalled) schedule.cursor = std::max(schedule.cursor, now);
}

void Apply(SquareWave& wave, int hz) {
  if (!AudibleTone(hz)) hz = 0;
  // Only a start from silence resets the phase; a change of pitch carries on mid-cycle.
  if (wave.hz == 0 && hz != 0) wave.phase = 0;
  wave.hz = hz;
}

std::int16_t NextSample(SquareWave& wave) {
  if (wave.hz == 0) return 0;
  const std::int16_t sample = wave.phase < kSampleRate / 2 ? kToneAmplitude : -kToneAmplitude;
  // The phase counts a cycle in kSampleRate steps: at 48 kHz, 1000 Hz gives 24 samples high, then
  // 24 low. AudibleTone keeps the step below half a cycle, so one subtraction is enough to wrap.
  wave.phase += wave.hz;
  if (wave.phase >= kSampleRate) wave.phase -= kSampleRate;
  return sample;
}

}  // namespace

bool AudibleTone(int hz) {
  return hz > 0 && hz < kSampleRate / 2;
}

ToneChange StampToneOn(ToneSchedule& schedule, int hz, std::int64_t now) {
  CatchUp(schedule, now);
  const int tone = AudibleTone(hz) ? hz : 0;
  schedule.sounding = tone != 0;
  return {schedule.cursor, tone};
}

ToneChange StampToneOff(ToneSchedule& schedule) {
  // Stamped at the cursor, not the present time, so a late call does not lengthen the tone.
  schedule.sounding = false;
  return {schedule.cursor, 0};
}

std::int64_t StampDelay(ToneSchedule& schedule, int ms, std::int64_t now) {
  CatchUp(schedule, now);
  if (ms > 0) schedule.cursor += static_cast<std::int64_t>(ms) * kSamplesPerMs;
  return schedule.cursor;
}

void ApplyDueChanges(SquareWave& wave, std::deque<ToneChange>& changes, std::int64_t at) {
  // Relies on changes being queued in time order; of several due together, the last wins.
  while (!changes.empty() && changes.front().at <= at) {
    Apply(wave, changes.front().hz);
    changes.pop_front();
  }
}

void RenderSamples(SquareWave& wave, std::deque<ToneChange>& changes, std::int64_t from,
                   std::span<std::int16_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    ApplyDueChanges(wave, changes, from + static_cast<std::int64_t>(i));
    out[i] = NextSample(wave);
  }
}

}  // namespace host
