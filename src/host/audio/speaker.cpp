// The speaker: the program stamps tone changes on the audio clock and sleeps
// to its deadlines; a feeding thread of its own renders the square wave and
// writes it to the device, so the program waits no longer than the cue.
#include "host/audio/speaker.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>

#include "host/audio/audio_sink.h"

namespace host {

struct Speaker::Feed {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<ToneChange> changes;  // stamped, not yet rendered
  std::int64_t horizon = 0;        // the program's cursor: samples known up to here
  bool closing = false;
  std::int64_t epochNs = 0;
  AudioSink* sink = nullptr;
};

namespace {

using Feed = Speaker::Feed;
using Lock = std::unique_lock<std::mutex>;

constexpr std::int64_t kChunkSamples = 5 * kSamplesPerMs;  // rendered and written at a time
// Silence between two tones is played only when it is this short; a longer
// gap ends the stretch of sound and the device rests.
constexpr std::int64_t kLongSilence = 50 * kSamplesPerMs;
// How long past a tone's known end the feeder waits for the program to go on
// before it takes the program as stalled.
constexpr std::int64_t kGraceNs = 30'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t MonotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

std::int64_t SamplesToNs(std::int64_t samples) {
  return samples / kSampleRate * kNsPerSecond + samples % kSampleRate * kNsPerSecond / kSampleRate;
}

std::int64_t NsToSamples(std::int64_t ns) {
  return ns / kNsPerSecond * kSampleRate + ns % kNsPerSecond * kSampleRate / kNsPerSecond;
}

// Sleeps until an absolute time on the monotonic clock, so the overshoot of
// one sleep is taken back by the next.
void SleepUntilNs(std::int64_t ns) {
  const timespec deadline{static_cast<time_t>(ns / kNsPerSecond),
                          static_cast<long>(ns % kNsPerSecond)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

enum class Next { kRender, kWait, kEnd };

// What the feeder does at sample `at`, with the changes due there in force:
// render up to `until` (never past the next change, so each one is weighed
// here), wait for the program to stamp more, or end the stretch.
Next Decide(const Feed& feed, const SquareWave& wave, std::int64_t at, std::int64_t& until) {
  const bool pending = !feed.changes.empty();
  const std::int64_t next = pending ? feed.changes.front().at : feed.horizon;
  if (wave.hz == 0) {
    if (feed.closing || !pending) return Next::kEnd;
    if (next - at > kLongSilence || next > feed.horizon) return Next::kEnd;
    until = std::min(next, at + kChunkSamples);
    return Next::kRender;
  }
  if (at < feed.horizon) {
    until = std::min({feed.horizon, next, at + kChunkSamples});
    return Next::kRender;
  }
  return feed.closing ? Next::kEnd : Next::kWait;
}

// Waits for a new stamp; false when the program has not gone on in time.
bool AwaitStamps(Feed& feed, Lock& lock) {
  const std::int64_t horizon = feed.horizon;
  const std::size_t count = feed.changes.size();
  const std::int64_t known = feed.epochNs + SamplesToNs(horizon);
  const std::int64_t deadline = std::max(known, MonotonicNs()) + kGraceNs;
  return feed.wake.wait_for(lock, std::chrono::nanoseconds(deadline - MonotonicNs()), [&] {
    return feed.closing || feed.horizon != horizon || feed.changes.size() != count;
  });
}

// Plays one stretch of sound, from the first pending change to the point
// where nothing more is known to sound. False once the device has failed.
bool PlayStretch(Feed& feed, SquareWave& wave, Lock& lock) {
  std::int16_t buffer[kChunkSamples];
  std::int64_t at = feed.changes.front().at;
  for (;;) {
    ApplyDueChanges(wave, feed.changes, at);
    std::int64_t until = at;
    const Next next = Decide(feed, wave, at, until);
    if (next == Next::kEnd) break;
    if (next == Next::kWait) {
      if (!AwaitStamps(feed, lock)) break;
      continue;
    }
    const std::span<std::int16_t> out(buffer, static_cast<std::size_t>(until - at));
    RenderSamples(wave, feed.changes, at, out);
    at = until;
    lock.unlock();
    const bool written = WriteAudio(*feed.sink, out);
    lock.lock();
    if (!written) return false;
  }
  wave = SquareWave{};
  lock.unlock();
  FinishAudio(*feed.sink);
  lock.lock();
  return true;
}

void RunFeeder(Feed& feed) {
  SquareWave wave;
  bool deviceWorks = true;
  Lock lock(feed.mutex);
  for (;;) {
    feed.wake.wait(lock, [&] { return feed.closing || !feed.changes.empty(); });
    while (!feed.changes.empty() && feed.changes.front().hz == 0) feed.changes.pop_front();
    if (!deviceWorks) feed.changes.clear();
    if (!feed.changes.empty()) deviceWorks = PlayStretch(feed, wave, lock);
    if (feed.closing) return;
  }
}

void* FeederThread(void* feed) {
  RunFeeder(*static_cast<Feed*>(feed));
  return nullptr;
}

// The feeder takes no signals: they belong to the program's own thread.
bool StartFeeder(pthread_t& thread, Feed& feed) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  const int error = pthread_create(&thread, nullptr, &FeederThread, &feed);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error == 0;
}

}  // namespace

std::unique_ptr<Speaker> Speaker::Open() {
  std::unique_ptr<Speaker> speaker(new Speaker());
  speaker->epochNs_ = MonotonicNs();
  return speaker;
}

// The device is opened at the first tone, so a silent book never pays for
// the sound library's set-up.
void Speaker::OpenDevice() {
  deviceTried_ = true;
  AudioSink* sink = OpenAudioSink();
  if (sink == nullptr) return;
  auto feed = std::make_unique<Feed>();
  feed->sink = sink;
  feed->epochNs = epochNs_;
  if (!StartFeeder(feeder_, *feed)) {
    CloseAudioSink(sink);
    return;
  }
  feed_ = std::move(feed);
}

Speaker::~Speaker() {
  Close();
}

std::int64_t Speaker::NowSamples() const {
  return NsToSamples(MonotonicNs() - epochNs_);
}

void Speaker::Post(const ToneChange& change) {
  if (!feed_) return;
  {
    std::lock_guard<std::mutex> guard(feed_->mutex);
    feed_->changes.push_back(change);
    feed_->horizon = schedule_.cursor;
  }
  feed_->wake.notify_one();
}

void Speaker::ToneOn(int hz) {
  if (!deviceTried_) OpenDevice();
  Post(StampToneOn(schedule_, hz, NowSamples()));
}

void Speaker::ToneOff() {
  Post(StampToneOff(schedule_));
}

void Speaker::Delay(int ms) {
  if (ms <= 0) return;
  const std::int64_t deadline = StampDelay(schedule_, ms, NowSamples());
  if (feed_) {
    {
      std::lock_guard<std::mutex> guard(feed_->mutex);
      feed_->horizon = schedule_.cursor;
    }
    feed_->wake.notify_one();
  }
  SleepUntilNs(epochNs_ + SamplesToNs(deadline));
}

void Speaker::Close() {
  deviceTried_ = true;
  if (!feed_) return;
  {
    std::lock_guard<std::mutex> guard(feed_->mutex);
    feed_->closing = true;
  }
  feed_->wake.notify_one();
  pthread_join(feeder_, nullptr);
  CloseAudioSink(feed_->sink);
  feed_.reset();
}

}  // namespace host
