// The speaker: how long each cue holds the program in real time against its
// nominal length (the deadlines are absolute, so a sweep of 60 short tones
// must not drift), with whatever audio device opens here, and how fast the
// square wave renders.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "host/audio/speaker.h"
#include "host/audio/tone_schedule.h"

namespace {

struct Tone {
  int hz;
  int ms;
};

std::vector<Tone> RisingSweep() {
  std::vector<Tone> tones;
  for (int step = 1; step <= 60; ++step) {
    tones.push_back({100 * step, step <= 9 ? 5 : step <= 20 ? 3 : step <= 50 ? 2 : 3});
  }
  return tones;
}

std::vector<Tone> FallingSweep() {
  std::vector<Tone> tones;
  for (int step = 60; step >= 1; --step) {
    tones.push_back({100 * step, step >= 51 ? 3 : step >= 21 ? 2 : step >= 10 ? 3 : 2});
  }
  return tones;
}

void PlayCue(benchmark::State& state, const std::vector<Tone>& tones) {
  std::unique_ptr<host::Speaker> speaker = host::Speaker::Open();
  int nominalMs = 0;
  for (const Tone& t : tones) nominalMs += t.ms;
  double overUs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const Tone& t : tones) {
      speaker->ToneOn(t.hz);
      speaker->Delay(t.ms);
    }
    speaker->ToneOff();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    overUs += took.count() - nominalMs * 1000.0;
  }
  state.counters["nominal_ms"] = nominalMs;
  state.counters["over_us"] = overUs / static_cast<double>(state.iterations());
  speaker->Close();
}

void BM_Click(benchmark::State& state) {
  PlayCue(state, {{200, 10}});
}
void BM_Found(benchmark::State& state) {
  PlayCue(state, {{1000, 80}, {2000, 80}, {4000, 80}});
}
void BM_RisingSweep(benchmark::State& state) {
  PlayCue(state, RisingSweep());
}
void BM_FallingSweep(benchmark::State& state) {
  PlayCue(state, FallingSweep());
}

BENCHMARK(BM_Click)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_Found)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RisingSweep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_FallingSweep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Rendering one second of a tone that changes every 2 ms, as the sweeps do.
void BM_RenderSecond(benchmark::State& state) {
  std::vector<std::int16_t> out(host::kSampleRate);
  for (auto _ : state) {
    std::deque<host::ToneChange> changes;
    for (int i = 0; i < 500; ++i) changes.push_back({i * 96, 100 + (i % 60) * 100});
    host::SquareWave wave;
    host::RenderSamples(wave, changes, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * host::kSampleRate);
}
BENCHMARK(BM_RenderSecond);

}  // namespace

BENCHMARK_MAIN();
