// The four speaker cues: the click, the three-note signal and the rising and
// falling sweeps. Each plays to its end and leaves the speaker off.
#include "kit/sound.h"

#include "kit/state.h"
#include "platform/console.h"

namespace kit {
namespace {

void Tone(int hz, int ms) {
  platform::Sound(hz);
  platform::Delay(ms);
}

// Milliseconds per step of the rising sweep.
int RisingStepMs(std::uint16_t step) {
  if (step <= 9) return 5;
  if (step <= 20) return 3;
  if (step <= 50) return 2;
  return 3;
}

// The falling sweep is not the rising one reversed: its lowest stretch takes
// 2 ms a tone, not 5.
int FallingStepMs(std::uint16_t step) {
  if (step >= 51) return 3;
  if (step >= 21) return 2;
  if (step >= 10) return 3;
  return 2;
}

}  // namespace

void ClickSound() {
  if (SoundOn == 0) return;
  Tone(200, 10);
  platform::NoSound();
}

void FoundSound() {
  if (SoundOn == 0) return;
  Tone(1000, 80);
  Tone(2000, 80);
  Tone(4000, 80);
  platform::NoSound();
}

void OpenSound() {
  if (SoundOn == 0) return;
  for (toneStep = 1; toneStep <= 60; ++toneStep) Tone(100 * toneStep, RisingStepMs(toneStep));
  platform::NoSound();
}

void CloseSound() {
  if (SoundOn == 0) return;
  for (toneStep = 60; toneStep >= 1; --toneStep) Tone(100 * toneStep, FallingStepMs(toneStep));
  platform::NoSound();
}

}  // namespace kit
