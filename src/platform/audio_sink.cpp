// The default ALSA playback device as the speaker's sink; without ALSA, none.
#include "platform/audio_sink.h"

#include "platform/tone_schedule.h"

#ifdef FOLIO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#endif

namespace platform {

#ifdef FOLIO_HAVE_ALSA

struct AudioSink {
  snd_pcm_t* pcm = nullptr;
  snd_pcm_sframes_t bufferFrames = 0;
};

namespace {

constexpr unsigned kLatencyUs = 20000;
constexpr int kWaitMs = 100;        // one wait for the device to take samples
constexpr int kFruitlessTries = 3;  // then the device counts as stalled
constexpr int kTailSamples = 5 * kSamplesPerMs;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Waits until the device can take samples again; false when it will not.
bool AwaitRoom(snd_pcm_t* pcm, snd_pcm_sframes_t result) {
  if (result == -EAGAIN || result >= 0) {
    const int ready = snd_pcm_wait(pcm, kWaitMs);
    return ready >= 0 || snd_pcm_recover(pcm, ready, 1) >= 0;
  }
  return snd_pcm_recover(pcm, static_cast<int>(result), 1) >= 0;
}

void SleepFrames(snd_pcm_sframes_t frames) {
  const long long ns = static_cast<long long>(frames) * 1000000000LL / kSampleRate + 1000000LL;
  timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

AudioSink* OpenAudioSink() {
  snd_lib_error_set_handler(&IgnoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so a device held by another program fails at
  // once instead of holding up the start.
  // Without a device the library's configuration tree is let go at once.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    snd_config_update_free_global();
    return nullptr;
  }
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                         1, kLatencyUs) < 0) {
    snd_pcm_close(pcm);
    snd_config_update_free_global();
    return nullptr;
  }
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  snd_pcm_get_params(pcm, &buffer, &period);
  return new AudioSink{pcm, static_cast<snd_pcm_sframes_t>(buffer)};
}

bool WriteAudio(AudioSink& sink, std::span<const std::int16_t> samples) {
  int fruitless = 0;
  while (!samples.empty()) {
    const snd_pcm_sframes_t n = snd_pcm_writei(sink.pcm, samples.data(), samples.size());
    if (n > 0) {
      samples = samples.subspan(static_cast<std::size_t>(n));
      fruitless = 0;
      continue;
    }
    if (++fruitless > kFruitlessTries || !AwaitRoom(sink.pcm, n)) return false;
  }
  return true;
}

void FinishAudio(AudioSink& sink) {
  static constexpr std::int16_t kTail[kTailSamples] = {};
  WriteAudio(sink, kTail);
  // A stretch shorter than the start threshold has not started by itself.
  if (snd_pcm_state(sink.pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(sink.pcm);
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_state(sink.pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(sink.pcm, &delay) == 0 &&
      delay > 0) {
    SleepFrames(std::min(delay, sink.bufferFrames + kTailSamples));
  }
  snd_pcm_drop(sink.pcm);
  snd_pcm_prepare(sink.pcm);
}

void CloseAudioSink(AudioSink* sink) {
  if (sink == nullptr) return;
  snd_pcm_close(sink->pcm);
  delete sink;
  snd_config_update_free_global();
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

}  // namespace platform
