// Sound through SDL_mixer: one channel for effects, the music stream for
// MIDI (FluidSynth with our General MIDI SoundFont).
#include "platform/mixer/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/audio.h"
#include "platform/audio_backend.h"

namespace {

constexpr int kEffectChannel = 0;

// Read by the mixing thread; both words full means "leave the samples".
std::atomic<std::uint32_t> effectGains{0xFFFFFFFFu};

// Scales our effect channel, left and right on their own. The device is
// opened as signed 16-bit stereo with no format changes allowed.
void ApplyEffectGains(int, void* stream, int len, void*) {
    const std::uint32_t gains = effectGains;
    if (gains == 0xFFFFFFFFu) return;
    const std::int32_t left = std::int32_t(gains & 0xFFFF), right = std::int32_t(gains >> 16);
    auto* s = static_cast<std::int16_t*>(stream);
    for (int i = 0; i + 1 < len / 2; i += 2) {
        s[i] = std::int16_t(s[i] * left / 65535);
        s[i + 1] = std::int16_t(s[i + 1] * right / 65535);
    }
}

// The track whose end is still to be reported (0: none), and how. The finish
// hook runs on the mixing thread, or inside Mix_HaltMusic.
std::atomic<int> playingHandle{0};
std::mutex endedMutex;
std::function<void()> ended;

void MusicFinished() {
    if (playingHandle.exchange(0) == 0) return;
    std::function<void()> report;
    {
        std::lock_guard<std::mutex> lock(endedMutex);
        report = ended;
    }
    if (report) report();
}

class MixerBackend : public AudioBackend {
public:
    bool PlayEffect(const Resource& wave, bool loop) override {
        if (!DeviceOpen()) return false;
        Mix_Chunk* chunk = Decoded(wave);
        if (!chunk) return false;
        // Halting first keeps the gain effect registered before the first
        // samples mix; SDL_mixer drops a channel's effects when it stops.
        Mix_HaltChannel(kEffectChannel);
        Mix_UnregisterEffect(kEffectChannel, ApplyEffectGains);
        Mix_RegisterEffect(kEffectChannel, ApplyEffectGains, nullptr, nullptr);
        return Mix_PlayChannel(kEffectChannel, chunk, loop ? -1 : 0) == kEffectChannel;
    }

    void StopEffect() override {
        if (open_) Mix_HaltChannel(kEffectChannel);
    }

    void SetEffectVolume(std::uint16_t left, std::uint16_t right) override {
        effectGains = std::uint32_t(left) | std::uint32_t(right) << 16;
    }

    int OpenMusic(const std::string& path, std::vector<std::uint8_t> bytes) override {
        if (!DeviceOpen()) throw EMCIDeviceError("no audio device: " + deviceError_);
        Track& track = tracks_[nextHandle_];
        track.bytes = std::move(bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(track.bytes.data(), int(track.bytes.size()));
        track.music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
        if (!track.music) {
            tracks_.erase(nextHandle_);
            throw EMCIDeviceError("cannot play " + path + ": " + Mix_GetError());
        }
        return nextHandle_++;
    }

    void PlayMusic(int handle, std::function<void()> onEnd) override {
        auto it = tracks_.find(handle);
        if (it == tracks_.end()) return;
        playingHandle = 0;
        Mix_HaltMusic();
        {
            std::lock_guard<std::mutex> lock(endedMutex);
            ended = std::move(onEnd);
        }
        playingHandle = handle;
        if (Mix_PlayMusic(it->second.music, 0) != 0) {
            playingHandle = 0;
            throw EMCIDeviceError(std::string("cannot start the music: ") + Mix_GetError());
        }
    }

    bool MusicPlaying(int handle) const override {
        return handle != 0 && playingHandle == handle && Mix_PlayingMusic();
    }

    void StopMusic(int handle) override {
        int expected = handle;
        if (playingHandle.compare_exchange_strong(expected, 0)) Mix_HaltMusic();
    }

    void CloseMusic(int handle) override {
        auto it = tracks_.find(handle);
        if (it == tracks_.end()) return;
        StopMusic(handle);
        Mix_FreeMusic(it->second.music);
        tracks_.erase(it);
    }

private:
    struct Track {
        std::vector<std::uint8_t> bytes;  // the loader may read from it later
        Mix_Music* music = nullptr;
    };

    // Opened on first use, and tried only once.
    bool DeviceOpen() {
        if (tried_) return open_;
        tried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            deviceError_ = SDL_GetError();
            return false;
        }
        if (access(mixer::kSoundFont, R_OK) == 0) Mix_SetSoundFonts(mixer::kSoundFont);
        Mix_Init(MIX_INIT_MID);
        if (Mix_OpenAudioDevice(mixer::kSampleRate, AUDIO_S16SYS, mixer::kChannels, mixer::kBufferFrames,
                                nullptr, 0) != 0) {
            deviceError_ = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(1);
        Mix_HookMusicFinished(MusicFinished);
        open_ = true;
        return true;
    }

    // Decoded once per resource; a resource that does not decode stays null.
    Mix_Chunk* Decoded(const Resource& wave) {
        auto found = chunks_.find(wave.data);
        if (found != chunks_.end()) return found->second;
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data, int(wave.size));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        chunks_[wave.data] = chunk;
        return chunk;
    }

    bool tried_ = false, open_ = false;
    std::string deviceError_;
    std::map<const std::uint8_t*, Mix_Chunk*> chunks_;
    std::map<int, Track> tracks_;
    int nextHandle_ = 1;
};

}  // namespace

// Never destroyed: the mixing thread may still run while the process exits.
AudioBackend& MixerAudio() {
    static MixerBackend* backend = new MixerBackend;
    return *backend;
}
