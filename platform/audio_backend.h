// What audio.cpp asks of a sound backend: SDL_mixer on a real device, or the
// headless one that plays into nothing. audio.cpp keeps the rules (which
// effect is current, the volume, the players' modes, the trace); a backend
// only makes sound.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources.h"

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the WAVE resource on the one effect channel, replacing what plays
    // there. False when there is no device or the data cannot be decoded.
    virtual bool PlayEffect(const Resource& wave, bool loop) = 0;
    virtual void StopEffect() = 0;
    // Starts turning the WAVE resource into the device's samples in the
    // background, so that its first play does not wait for it.
    virtual void PrepareEffect(const Resource& wave) { (void)wave; }
    // Gains for our effect output, 0..65535 each.
    virtual void SetEffectVolume(std::uint16_t left, std::uint16_t right) = 0;
    // The output's volume as the system reports it (left word, right word),
    // where the system keeps one; false leaves it to the last value set.
    virtual bool ReadEffectVolume(std::uint32_t& volume) {
        (void)volume;
        return false;
    }

    // Loads a Standard MIDI File (already read and checked for its header).
    // Returns a handle > 0; throws EMCIDeviceError when it cannot.
    virtual int OpenMusic(const std::string& path, std::vector<std::uint8_t> bytes) = 0;
    // Plays the track once from its start, replacing any other track. When it
    // ends by itself, ended() runs, on any thread; never after StopMusic.
    virtual void PlayMusic(int handle, std::function<void()> ended) = 0;
    virtual bool MusicPlaying(int handle) const = 0;
    virtual void StopMusic(int handle) = 0;
    virtual void CloseMusic(int handle) = 0;
};

// Routes all sound through backend; nullptr goes back to the audio of the
// backend in use (platform/backend.h). Tests of the real device use it.
void UseAudioBackend(AudioBackend* backend);
// As at start: no current effect, full volume.
void ResetAudioState();
