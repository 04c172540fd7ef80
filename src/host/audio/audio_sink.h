// The audio device the speaker feeds: the default ALSA playback device,
// 16-bit mono at 48 kHz with a short buffer. Absent where no device opens
// (no sound card, a remote session, a build without ALSA).
#pragma once

#include <cstdint>
#include <span>

namespace host {

struct AudioSink;

// Opens the default device, or returns nullptr. The sound library's own error
// printing is switched off first: it would garble the terminal.
AudioSink* OpenAudioSink();

// Queues samples for playing; returns when the device has taken them all.
// False once the device has failed or stopped taking samples.
bool WriteAudio(AudioSink& sink, std::span<const std::int16_t> samples);

// Ends a stretch of sound: a short tail of silence, then waits (at most the
// device's buffer) until it has played, and stops the device until the next
// write.
void FinishAudio(AudioSink& sink);

void CloseAudioSink(AudioSink* sink);

}  // namespace host
