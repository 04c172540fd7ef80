// The default ALSA playback device as the speaker's sink; without ALSA, none.
// The sound library is loaded when the first sink is opened, not with the
// program: loading it, and the maths library it needs, at every start took
// longer than the rest of the program's start together, and a book with its
// sound off never needs it.
#include "host/audio/audio_sink.h"

#include "host/audio/tone_schedule.h"

#ifdef FOLIO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#endif

namespace host {

#ifdef FOLIO_HAVE_ALSA

struct AudioSink {
  snd_pcm_t* pcm = nullptr;
  snd_pcm_sframes_t bufferFrames = 0;
};

namespace {

// Every call made into the library, by its own name and type.
// clang-format off
#define FOLIO_ALSA_CALLS(X)                                                        \
  X(snd_lib_error_set_handler)                                                     \
  X(snd_pcm_open) X(snd_pcm_set_params) X(snd_pcm_get_params) X(snd_pcm_close)     \
  X(snd_pcm_writei) X(snd_pcm_wait) X(snd_pcm_recover) X(snd_pcm_state)            \
  X(snd_pcm_start) X(snd_pcm_delay) X(snd_pcm_drop) X(snd_pcm_prepare)             \
  X(snd_config_update_free_global)
// clang-format on

struct AlsaCalls {
#define FOLIO_ALSA_POINTER(name) decltype(&::name) name = nullptr;
  FOLIO_ALSA_CALLS(FOLIO_ALSA_POINTER)
#undef FOLIO_ALSA_POINTER
};

// The library loaded once, for the rest of the run; null when it is not
// installed or lacks a call.
const AlsaCalls* LoadAlsa() {
  void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static AlsaCalls calls;
  bool complete = true;
#define FOLIO_ALSA_FIND(name)                                                \
  calls.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  complete = complete && calls.name != nullptr;
  FOLIO_ALSA_CALLS(FOLIO_ALSA_FIND)
#undef FOLIO_ALSA_FIND
  if (complete) return &calls;
  ::dlclose(library);
  return nullptr;
}

const AlsaCalls* Alsa() {
  static const AlsaCalls* const calls = LoadAlsa();
  return calls;
}

constexpr unsigned kLatencyUs = 20000;
constexpr int kWaitMs = 100;        // one wait for the device to take samples
constexpr int kFruitlessTries = 3;  // then the device counts as stalled
constexpr int kTailSamples = 5 * kSamplesPerMs;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Waits until the device can take samples again; false when it will not.
bool AwaitRoom(const AlsaCalls& alsa, snd_pcm_t* pcm, snd_pcm_sframes_t result) {
  if (result == -EAGAIN || result >= 0) {
    const int ready = alsa.snd_pcm_wait(pcm, kWaitMs);
    return ready >= 0 || alsa.snd_pcm_recover(pcm, ready, 1) >= 0;
  }
  return alsa.snd_pcm_recover(pcm, static_cast<int>(result), 1) >= 0;
}

void SleepFrames(snd_pcm_sframes_t frames) {
  const long long ns = static_cast<long long>(frames) * 1000000000LL / kSampleRate + 1000000LL;
  timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

AudioSink* OpenAudioSink() {
  const AlsaCalls* const loaded = Alsa();
  if (loaded == nullptr) return nullptr;
  const AlsaCalls& alsa = *loaded;
  alsa.snd_lib_error_set_handler(&IgnoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so a device held by another program fails at
  // once instead of holding up the start.
  // Without a device the library's configuration tree is let go at once.
  if (alsa.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    alsa.snd_config_update_free_global();
    return nullptr;
  }
  if (alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                              kSampleRate, 1, kLatencyUs) < 0) {
    alsa.snd_pcm_close(pcm);
    alsa.snd_config_update_free_global();
    return nullptr;
  }
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  alsa.snd_pcm_get_params(pcm, &buffer, &period);
  return new AudioSink{pcm, static_cast<snd_pcm_sframes_t>(buffer)};
}

// A sink exists only once the library is loaded.
bool WriteAudio(AudioSink& sink, std::span<const std::int16_t> samples) {
  const AlsaCalls& alsa = *Alsa();
  int fruitless = 0;
  while (!samples.empty()) {
    const snd_pcm_sframes_t n = alsa.snd_pcm_writei(sink.pcm, samples.data(), samples.size());
    if (n > 0) {
      samples = samples.subspan(static_cast<std::size_t>(n));
      fruitless = 0;
      continue;
    }
    if (++fruitless > kFruitlessTries || !AwaitRoom(alsa, sink.pcm, n)) return false;
  }
  return true;
}

void FinishAudio(AudioSink& sink) {
  const AlsaCalls& alsa = *Alsa();
  static constexpr std::int16_t kTail[kTailSamples] = {};
  WriteAudio(sink, kTail);
  // A stretch shorter than the start threshold has not started by itself.
  if (alsa.snd_pcm_state(sink.pcm) == SND_PCM_STATE_PREPARED) alsa.snd_pcm_start(sink.pcm);
  snd_pcm_sframes_t delay = 0;
  if (alsa.snd_pcm_state(sink.pcm) == SND_PCM_STATE_RUNNING &&
      alsa.snd_pcm_delay(sink.pcm, &delay) == 0 && delay > 0) {
    SleepFrames(std::min(delay, sink.bufferFrames + kTailSamples));
  }
  alsa.snd_pcm_drop(sink.pcm);
  alsa.snd_pcm_prepare(sink.pcm);
}

void CloseAudioSink(AudioSink* sink) {
  if (sink == nullptr) return;
  const AlsaCalls& alsa = *Alsa();
  alsa.snd_pcm_close(sink->pcm);
  delete sink;
  alsa.snd_config_update_free_global();
}

#else  // no sound library: never a device

struct AudioSink {};

AudioSink* OpenAudioSink() {
  return nullptr;
}
bool WriteAudio(AudioSink&, std::span<const std::int16_t>) {
  return false;
}
void FinishAudio(AudioSink&) {}
void CloseAudioSink(AudioSink*) {}

#endif

}  // namespace host
