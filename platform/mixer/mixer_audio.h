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
constexpr int kBufferFrames = 1024;
// How often the mixing thread has gone to wait because nothing played.
int IdleWaits();
// The General MIDI SoundFont the music is played with.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace mixer
