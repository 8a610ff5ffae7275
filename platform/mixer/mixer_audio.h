// The SDL_mixer sound backend, and the format it opens the device with:
// fixed, so that what SDL's disk driver writes reads back as plain samples.
#pragma once

class AudioBackend;

// The SDL_mixer sound backend: made on first use, lives for the process.
AudioBackend& MixerAudio();

namespace mixer {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;          // interleaved left, right
constexpr int kBytesPerSample = 2;    // signed 16-bit, native byte order
// 46 ms: the mixing thread wakes 21.5 times a second while anything sounds,
// and an effect reaches the device at most one buffer after it is started,
// under one frame of the desktop scenes (62 to 77 ms).
constexpr int kBufferFrames = 2048;
// How often the mixing thread has gone to wait because nothing played.
int IdleWaits();
// The General MIDI SoundFont the music is played with.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace mixer
