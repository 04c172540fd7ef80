// The speaker: square-wave tones on the default audio device, scheduled on an
// audio clock so that every tone lasts exactly its length in samples whatever
// the device's latency, and the program's millisecond wait. Where no device
// opens it is silent with the same timing.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>

#include "host/audio/tone_schedule.h"

namespace host {

struct AudioSink;

class Speaker {
 public:
  // Never fails; the default device is opened at the first tone (silent
  // without a device).
  static std::unique_ptr<Speaker> Open();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void ToneOn(int hz);
  void ToneOff();
  // Waits `ms` milliseconds, to an absolute deadline on the audio clock, so
  // that a run of short tones does not drift.
  void Delay(int ms);
  // Plays out at most what is already stamped, stops the feeding thread and
  // closes the device. Idempotent; afterwards the speaker is silent.
  void Close();

  struct Feed;  // what the program shares with the feeding thread

 private:
  Speaker() = default;
  std::int64_t NowSamples() const;
  void OpenDevice();
  void Post(const ToneChange& change);

  std::int64_t epochNs_ = 0;  // the monotonic clock at sample 0 of the audio clock
  ToneSchedule schedule_;
  std::unique_ptr<Feed> feed_;  // null while silent
  pthread_t feeder_{};
  bool deviceTried_ = false;  // opened, or failed to, or closed
};

}  // namespace host
