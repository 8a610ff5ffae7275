// Sound through SDL_mixer: a few channels for effects (one sounding, the
// ones before it fading out), the music stream for MIDI (FluidSynth with our
// General MIDI SoundFont).
#include "platform/mixer/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <future>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_backend.h"

namespace {

// Effects play one at a time, but one that is stopped or replaced fades out
// on a channel of its own while the next one starts: cutting a wave off in
// the middle clicks.
constexpr int kEffectChannels = 4;
// A stop fades the effect out over this long; a new effect that replaces
// it fades it much faster, so the two do not blur into each other.
constexpr int kStopFadeMs = 200;
constexpr int kReplaceFadeMs = 15;
// The channel halts a while after its fade has reached silence: the mixer
// times it by the clock, the fade by the samples mixed.
constexpr int kHaltAfterFadeMs = 250;
// Stopped music fades out over this long. SDL_mixer lowers its volume once
// per device buffer (46 ms) and FluidSynth smooths each change, so this is
// two short ramps down to silence.
constexpr int kMusicFadeMs = 90;

// Read by the mixing thread; both words full means "leave the samples".
std::atomic<std::uint32_t> effectGains{0xFFFFFFFFu};

// A channel's fade, ramped sample by sample on the mixing thread. fadeLeft
// is the frames still to go (-1: not fading, 0: silent from now on).
struct Voice {
    std::atomic<int> fadeLeft{-1};
    std::atomic<int> fadeFrames{1};
};
Voice voices[kEffectChannels];

// The program's volume and the channel's fade on one of our effect channels.
// The device is opened as signed 16-bit stereo with no format changes allowed.
void ApplyEffectGains(int, void* stream, int len, void* arg) {
    auto* voice = static_cast<Voice*>(arg);
    const std::uint32_t gains = effectGains;
    int left = voice->fadeLeft;
    if (gains == 0xFFFFFFFFu && left < 0) return;
    const std::int64_t gainL = std::int64_t(gains & 0xFFFF), gainR = std::int64_t(gains >> 16);
    const std::int64_t frames = std::max(1, int(voice->fadeFrames));
    auto* s = static_cast<std::int16_t*>(stream);
    for (int i = 0; i + 1 < len / 2; i += 2) {
        // The fade's share of full loudness: all of it until a fade begins.
        const std::int64_t fade = left < 0 ? frames : left;
        s[i] = std::int16_t(s[i] * gainL * fade / (65535 * frames));
        s[i + 1] = std::int16_t(s[i + 1] * gainR * fade / (65535 * frames));
        if (left > 0) --left;
    }
    if (left >= 0) voice->fadeLeft = left;
}

// SDL converts a whole recording in one go and pads it with silence at both
// ends before it resamples, so the last samples of a loop sink towards zero at
// the device rate and every seam clicks. A loop is resampled here as the
// periodic signal it is: the filter reaches past its end into its start.
// frames: interleaved float samples at fromRate; the result has
// round(n * toRate / fromRate) frames, so its pitch is off by less than one
// frame in the loop's length.
std::vector<std::int16_t> ResampleLoop(const float* frames, int n, int channels, int fromRate, int toRate) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kHalfTaps = 16;  // zero crossings of the sinc on each side
    const int m = std::max(1, int(std::lround(double(n) * toRate / fromRate)));
    const double step = double(n) / m;                         // input frames per output frame
    const double cutoff = 0.95 * std::min(1.0, double(m) / n);  // of the input's Nyquist
    const int reach = int(std::ceil(kHalfTaps / cutoff));
    std::vector<std::int16_t> out(std::size_t(m) * std::size_t(channels));
    std::vector<double> sum(static_cast<std::size_t>(channels));
    for (int j = 0; j < m; ++j) {
        const double x = j * step;
        const int centre = int(x);
        std::fill(sum.begin(), sum.end(), 0.0);
        double weights = 0;
        for (int k = centre - reach + 1; k <= centre + reach; ++k) {
            const double d = k - x;
            if (std::fabs(d) >= reach) continue;
            const double arg = kPi * cutoff * d;
            const double sinc = arg == 0 ? 1.0 : std::sin(arg) / arg;
            const double u = d / reach;  // Blackman window over -1..1
            const double w = sinc * (0.42 + 0.5 * std::cos(kPi * u) + 0.08 * std::cos(2 * kPi * u));
            const float* frame = frames + std::size_t(((k % n) + n) % n) * std::size_t(channels);
            for (int c = 0; c < channels; ++c) sum[std::size_t(c)] += w * frame[c];
            weights += w;
        }
        for (int c = 0; c < channels; ++c) {
            const double v = std::clamp(sum[std::size_t(c)] / weights * 32767.0, -32768.0, 32767.0);
            out[std::size_t(j) * std::size_t(channels) + std::size_t(c)] = std::int16_t(std::lround(v));
        }
    }
    return out;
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

// While nothing plays the mixing thread would still wake for every device
// buffer, 43 times a second, to mix silence. Once a second of silence has
// been mixed it waits instead, in the mixer's post-mix hook, until a call
// wants the device again (or a quarter of a second has passed: the device
// then takes one more buffer of silence). It holds the device's lock while it
// waits, so every call that locks the mixer wakes it first.
class IdleWait {
public:
    // Before any call into the mixer that takes its lock.
    void Wake() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

    // On the mixing thread, after each buffer is mixed.
    void AfterMix() {
        if (Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
            silentBuffers_ = 0;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wanted_ && ++silentBuffers_ >= kSilentBuffersBeforeWaiting) {
            waits_ += 1;
            wake_.wait_for(lock, kLongestWait, [this] { return wanted_; });
        }
        // A caller wants the lock: mix on until it has had it.
        if (wanted_) silentBuffers_ = 0;
        wanted_ = false;
    }

    int Waits() const { return waits_; }

private:
    static constexpr int kSilentBuffersBeforeWaiting = mixer::kSampleRate / mixer::kBufferFrames;
    static constexpr std::chrono::milliseconds kLongestWait{250};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    int silentBuffers_ = 0;  // mixing thread only
    std::atomic<int> waits_{0};
};

void AfterMix(void* idle, Uint8*, int) { static_cast<IdleWait*>(idle)->AfterMix(); }

// Copies a recording's n frames into a buffer the converter may grow in
// place, frees the recording and converts as cvt says; false if SDL cannot
// convert it.
bool ConvertRecording(SDL_AudioCVT& cvt, Uint8* data, int n, int frameBytes, std::vector<Uint8>& work) {
    work.assign(std::size_t(n) * std::size_t(frameBytes) * std::size_t(std::max(1, cvt.len_mult)), 0);
    std::copy(data, data + std::size_t(n) * std::size_t(frameBytes), work.begin());
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = n * frameBytes;
    return !cvt.needed || SDL_ConvertAudio(&cvt) == 0;
}

// A mono recording is brought to the device's rate as one channel and then
// doubled: the same samples as converting it as two channels, for half the
// resampling (the one costly step, tens of milliseconds for our longest
// effects). Nothing for anything else; the mixer's loader takes it. Needs no
// device, and runs on any thread.
std::optional<std::vector<std::int16_t>> MonoAsDeviceSamples(const Resource& wave) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data, int(wave.size));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) return std::nullopt;
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    const int n = frameBytes > 0 ? int(bytes) / frameBytes : 0;
    SDL_AudioCVT cvt;
    if (spec.channels != 1 || n == 0 ||
        SDL_BuildAudioCVT(&cvt, spec.format, 1, spec.freq, AUDIO_S16SYS, 1, mixer::kSampleRate) < 0) {
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    std::vector<Uint8> work;
    if (!ConvertRecording(cvt, data, n, frameBytes, work)) return std::nullopt;
    const std::size_t frames = std::size_t(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(std::int16_t);
    const auto* mono = reinterpret_cast<const std::int16_t*>(work.data());
    std::vector<std::int16_t> stereo(frames * mixer::kChannels);
    for (std::size_t k = 0; k < frames; ++k)
        for (int c = 0; c < mixer::kChannels; ++c) stereo[k * mixer::kChannels + std::size_t(c)] = mono[k];
    return stereo;
}

class MixerBackend : public AudioBackend {
public:
    bool PlayEffect(const Resource& wave, bool loop) override {
        if (!DeviceOpen()) return false;
        idle_.Wake();
        Mix_Chunk* chunk = loop ? DecodedLoop(wave) : Decoded(wave);
        if (!chunk) return false;
        FadeOut(kReplaceFadeMs);
        const int channel = FreeChannel();
        // Halting first keeps the effect registered before the first samples
        // mix; SDL_mixer drops a channel's effects when it stops.
        Mix_HaltChannel(channel);
        Mix_UnregisterEffect(channel, ApplyEffectGains);
        voices[channel].fadeLeft = -1;
        Mix_RegisterEffect(channel, ApplyEffectGains, nullptr, &voices[channel]);
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return false;
        current_ = channel;
        return true;
    }

    // The conversion needs no device: it starts at once on a thread of its
    // own, whether or not the device is open yet.
    void PrepareEffect(const Resource& wave) override {
        if (chunks_.count(wave.data) || prepared_.count(wave.data)) return;
        if (!convertersChosen_) {
            // SDL picks its converters on first use; here, not on two threads at once.
            SDL_AudioCVT cvt;
            SDL_BuildAudioCVT(&cvt, AUDIO_U8, 1, 8000, AUDIO_S16SYS, 1, mixer::kSampleRate);
            convertersChosen_ = true;
        }
        prepared_[wave.data] = std::async(std::launch::async, MonoAsDeviceSamples, wave);
    }

    void StopEffect() override {
        if (!open_) return;
        idle_.Wake();
        FadeOut(kStopFadeMs);
    }

    void SetEffectVolume(std::uint16_t left, std::uint16_t right) override {
        effectGains = std::uint32_t(left) | std::uint32_t(right) << 16;
    }

    int OpenMusic(const std::string& path, std::vector<std::uint8_t> bytes) override {
        if (!DeviceOpen()) throw EMCIDeviceError("no audio device: " + deviceError_);
        idle_.Wake();
        FreeFadedMusic();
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
        idle_.Wake();
        playingHandle = 0;
        Mix_HaltMusic();
        FreeFadedMusic();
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

    // Only music that plays reaches the mixer here, and while it plays the
    // mixing thread does not wait.
    bool MusicPlaying(int handle) const override {
        return handle != 0 && playingHandle == handle && Mix_PlayingMusic();
    }

    // Cutting the music off mid-note clicks: it fades out instead. It is
    // no longer playing from now on, and its end is not reported.
    void StopMusic(int handle) override {
        int expected = handle;
        if (!playingHandle.compare_exchange_strong(expected, 0)) return;
        idle_.Wake();
        if (Mix_FadeOutMusic(kMusicFadeMs) == 0) Mix_HaltMusic();
    }

    void CloseMusic(int handle) override {
        auto it = tracks_.find(handle);
        if (it == tracks_.end()) return;
        idle_.Wake();
        StopMusic(handle);
        // Freeing music that is still fading waits for the fade: it is freed
        // later instead.
        fading_.push_back(std::move(it->second));
        tracks_.erase(it);
        FreeFadedMusic();
    }

    int IdleWaits() const { return idle_.Waits(); }

private:
    struct Track {
        std::vector<std::uint8_t> bytes;  // the loader may read from it later
        Mix_Music* music = nullptr;
    };

    // Frees the closed tracks once no fade-out is still playing.
    void FreeFadedMusic() {
        if (Mix_FadingMusic() == MIX_FADING_OUT) return;
        for (Track& track : fading_) Mix_FreeMusic(track.music);
        fading_.clear();
    }

    // Starts the current effect's fade; the mixer halts its channel once
    // the fade is over. Returns at once.
    void FadeOut(int ms) {
        if (current_ < 0) return;
        const int channel = current_;
        current_ = -1;
        if (!Mix_Playing(channel)) return;
        // The current channel has no fade, so the mixing thread counts none
        // down: it sees the length set before the count that starts it.
        Voice& voice = voices[channel];
        const int frames = std::max(1, mixer::kSampleRate * ms / 1000);
        voice.fadeFrames = frames;
        voice.fadeLeft = frames;
        Mix_ExpireChannel(channel, ms + kHaltAfterFadeMs);
    }

    // A channel with nothing to play, or else the one whose fade is furthest
    // on (it is the quietest).
    int FreeChannel() const {
        auto left = [](int c) {
            const int frames = voices[c].fadeLeft;
            return frames < 0 ? INT_MAX : frames;
        };
        int best = 0;
        for (int c = 0; c < kEffectChannels; ++c) {
            if (!Mix_Playing(c)) return c;
            if (left(c) < left(best)) best = c;
        }
        return best;
    }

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
        Mix_AllocateChannels(kEffectChannels);
        Mix_HookMusicFinished(MusicFinished);
        Mix_SetPostMix(AfterMix, &idle_);
        open_ = true;
        return true;
    }

    // Decoded once per resource (or taken from its preparation); a resource
    // that does not decode stays null.
    Mix_Chunk* Decoded(const Resource& wave) {
        auto found = chunks_.find(wave.data);
        if (found != chunks_.end()) return found->second;
        auto prepared = prepared_.find(wave.data);
        std::optional<std::vector<std::int16_t>> mono =
            prepared != prepared_.end() ? prepared->second.get() : MonoAsDeviceSamples(wave);
        if (prepared != prepared_.end()) prepared_.erase(prepared);
        Mix_Chunk* chunk = nullptr;
        if (mono) {
            std::vector<std::int16_t>& samples = monoSamples_[wave.data] = std::move(*mono);
            chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                      Uint32(samples.size() * sizeof(std::int16_t)));
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(wave.data, int(wave.size));
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        }
        chunks_[wave.data] = chunk;
        return chunk;
    }

    // A looped recording at the device's rate, resampled as a loop; the
    // samples are kept here, the chunk only points at them.
    Mix_Chunk* DecodedLoop(const Resource& wave) {
        auto found = loops_.find(wave.data);
        if (found != loops_.end()) return found->second.chunk;
        Loop& loop = loops_[wave.data];
        SDL_AudioSpec spec;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data, int(wave.size));
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) return nullptr;
        // Format and channels only, at the recording's own rate: no resampling.
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                            mixer::kChannels, spec.freq);
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        const int n = frameBytes > 0 ? int(bytes) / frameBytes : 0;
        if (built < 0 || n == 0) {
            SDL_FreeWAV(data);
            return nullptr;
        }
        std::vector<Uint8> work;
        if (!ConvertRecording(cvt, data, n, frameBytes, work)) return nullptr;
        loop.samples = ResampleLoop(reinterpret_cast<const float*>(work.data()), n, mixer::kChannels, spec.freq,
                                    mixer::kSampleRate);
        loop.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loop.samples.data()),
                                       Uint32(loop.samples.size() * sizeof(std::int16_t)));
        return loop.chunk;
    }

    IdleWait idle_;  // the mixing thread may wait on it while the process exits
    bool tried_ = false, open_ = false;
    int current_ = -1;  // the channel of the effect last started
    std::string deviceError_;
    std::map<const std::uint8_t*, Mix_Chunk*> chunks_;
    std::map<const std::uint8_t*, std::vector<std::int16_t>> monoSamples_;  // the chunks only point at them
    // Conversions under way or done, not yet played (never waited for at exit:
    // the backend is never destroyed).
    std::map<const std::uint8_t*, std::future<std::optional<std::vector<std::int16_t>>>> prepared_;
    bool convertersChosen_ = false;
    struct Loop {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;  // null: the recording does not decode
    };
    std::map<const std::uint8_t*, Loop> loops_;
    std::map<int, Track> tracks_;
    std::vector<Track> fading_;  // closed, perhaps still fading out
    int nextHandle_ = 1;
};

}  // namespace

// Never destroyed: the mixing thread may still run while the process exits.
namespace {
MixerBackend& Backend() {
    static MixerBackend* backend = new MixerBackend;
    return *backend;
}
}  // namespace

AudioBackend& MixerAudio() { return Backend(); }

int mixer::IdleWaits() { return Backend().IdleWaits(); }
