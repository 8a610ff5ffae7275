// Effects, volume and music on a real SDL_mixer device: SDL's disk driver
// writes the mixed output to a file, which the tests read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_backend.h"
#include "platform/headless.h"
#include "platform/mixer/mixer_audio.h"
#include "platform/resources.h"
#include "tests/support/disk_audio.h"
#include "tests/support/sound_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kOutput = fs::temp_directory_path() / ("zendrik_audio_" + std::to_string(getpid()) + ".raw");

// Before any test opens the device.
const bool kDiskDriver = [] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
    return true;
}();

constexpr unsigned kEffect = SND_RESOURCE | SND_NODEFAULT | SND_ASYNC;

constexpr std::size_t kFramesPerSecond = mixer::kSampleRate;

struct Stereo {
    double left = 0, right = 0;  // sums of squared samples
    double Rms() const { return std::sqrt((left + right) / 2); }
};

class AudioDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UseAudioBackend(&MixerAudio());
        const auto tone = testsound::ToneWave(250);
        RegisterResource("TestTone", "WAVE", tone.data(), tone.size());
        PlaySound("TestTone", kEffect);  // opens the device, so its file exists
    }
    void SetUp() override {
        SetWaveVolume32(0xFFFFFFFFu);
        out_.SkipWritten();  // what earlier tests wrote
    }
    void TearDown() override { PlaySound("TestTone", SND_PURGE); }

    // Reads what the device writes, frame by frame from where the last read
    // stopped, until stop(frames read, silent frames in a row, sound heard)
    // holds. False if the device wrote nothing like it for ten seconds.
    template <class Stop>
    bool Read(Stereo& energy, Stop stop) {
        std::size_t frames = 0, quiet = 0;
        bool heard = false;
        return out_.ReadFrames([&](std::int16_t left, std::int16_t right) {
            ++frames;
            energy.left += double(left) * left;
            energy.right += double(right) * right;
            if (left || right) heard = true, quiet = 0;
            else ++quiet;
            return stop(frames, quiet, heard);
        });
    }
    // Everything until a tenth of a second of silence follows the sound.
    Stereo UntilSoundEnds() {
        Stereo e;
        EXPECT_TRUE(Read(e, [](std::size_t, std::size_t quiet, bool heard) {
            return heard && quiet >= kFramesPerSecond / 10;
        }));
        return e;
    }
    bool FallsSilent(std::size_t quietFrames) {
        Stereo e;
        return Read(e, [quietFrames](std::size_t, std::size_t quiet, bool) { return quiet >= quietFrames; });
    }
    // The left channel's next n samples.
    std::vector<std::int16_t> LeftSamples(std::size_t n) {
        std::vector<std::int16_t> left;
        left.reserve(n);
        if (n > 0) out_.ReadFrames([&](std::int16_t l, std::int16_t) {
            left.push_back(l);
            return left.size() == n;
        });
        EXPECT_EQ(left.size(), n) << "the device stopped writing";
        return left;
    }
    Stereo Frames(std::size_t n) {
        Stereo e;
        EXPECT_TRUE(Read(e, [n](std::size_t frames, std::size_t, bool) { return frames >= n; }));
        return e;
    }
    // Plays the tone once and returns all it wrote.
    Stereo ToneAt(std::uint32_t volume) {
        EXPECT_TRUE(FallsSilent(kFramesPerSecond / 20));
        SetWaveVolume32(volume);
        EXPECT_TRUE(PlaySound("TestTone", kEffect));
        return UntilSoundEnds();
    }

    // The samples of one playing, from its first sound on (the left and right
    // of each frame), once the output has fallen silent.
    std::vector<std::int16_t> PlayedSamples(const char* name) {
        EXPECT_TRUE(FallsSilent(kFramesPerSecond / 20));
        EXPECT_TRUE(PlaySound(name, kEffect));
        std::vector<std::int16_t> got;
        std::size_t quiet = 0;
        EXPECT_TRUE(out_.ReadFrames([&](std::int16_t left, std::int16_t right) {
            const bool silent = !left && !right;
            if (got.empty() && silent) return false;  // the silence before it
            quiet = silent ? quiet + 1 : 0;
            got.push_back(left);
            got.push_back(right);
            return quiet >= kFramesPerSecond / 10;
        }));
        got.resize(got.size() - 2 * quiet);
        return got;
    }

    testsound::DiskAudioFile out_{kOutput};
};

TEST_F(AudioDevice, EffectSoundsAndFollowsTheVolumeWords) {
    const Stereo full = ToneAt(0xFFFFFFFFu);
    EXPECT_GT(full.Rms(), 0.0);
    const Stereo quarter = ToneAt(0x40004000u);
    EXPECT_NEAR(std::sqrt(quarter.left / full.left), 0.25, 0.01);
    EXPECT_NEAR(std::sqrt(quarter.right / full.right), 0.25, 0.01);
    const Stereo leftOnly = ToneAt(0x0000FFFFu);  // low word: left
    EXPECT_NEAR(std::sqrt(leftOnly.left / full.left), 1.0, 0.01);
    EXPECT_EQ(leftOnly.right, 0.0);
    EXPECT_EQ(GetWaveVolume(), 0x0000FFFFu);
}

// A loop started at full volume is then turned down, and back up: each word
// reaches the samples still sounding within a device buffer or two.
TEST_F(AudioDevice, AVolumeSetWhileAnEffectSoundsReachesIt) {
    const auto level = testsound::ToneWave(1000, 441, 22050, 100);  // whole cycles: a seamless loop
    RegisterResource("LevelTone", "WAVE", level.data(), level.size());
    ASSERT_TRUE(FallsSilent(kFramesPerSecond / 20));
    ASSERT_TRUE(PlaySound("LevelTone", kEffect | SND_LOOP));
    Stereo onset;
    ASSERT_TRUE(Read(onset, [](std::size_t, std::size_t, bool heard) { return heard; }));
    const std::size_t settle = 3 * mixer::kBufferFrames, span = kFramesPerSecond / 4;
    Frames(settle);
    const Stereo full = Frames(span);
    ASSERT_GT(full.Rms(), 1000.0);
    for (std::uint32_t volume : {0x40004000u, 0x0000FFFFu, 0xFFFFFFFFu}) {
        SetWaveVolume32(volume);
        out_.SkipWritten();
        Frames(settle);
        const Stereo got = Frames(span);
        EXPECT_NEAR(std::sqrt(got.left / full.left), (volume & 0xFFFF) / 65535.0, 0.01) << std::hex << volume;
        EXPECT_NEAR(std::sqrt(got.right / full.right), (volume >> 16) / 65535.0, 0.01) << std::hex << volume;
    }
    PlaySound("LevelTone", SND_PURGE);
    EXPECT_TRUE(FallsSilent(kFramesPerSecond / 2));
}

TEST_F(AudioDevice, PurgeStopsOnlyTheNamedLoop) {
    ASSERT_TRUE(PlaySound("TestTone", kEffect | SND_LOOP));
    PlaySound("OtherTone", SND_PURGE);
    Stereo onset;  // after whatever silence the device wrote before the loop began
    ASSERT_TRUE(Read(onset, [](std::size_t, std::size_t, bool heard) { return heard; }));
    Frames(kFramesPerSecond * 3 / 4);  // three times the tone's length
    EXPECT_GT(Frames(kFramesPerSecond / 4).Rms(), 1000.0);  // so it loops
    PlaySound("testtone", SND_PURGE);
    EXPECT_TRUE(FallsSilent(kFramesPerSecond / 2));
}

// A loop at any recording rate runs on through its seams: the device's
// output has no step there, where a resampler that pads the recording with
// silence leaves a dropout of about the loop's level each time round.
TEST_F(AudioDevice, LoopsRunOnWithoutAStepAtTheSeams) {
    struct Case {
        int rate, ms;
    } cases[] = {{11025, 670}, {8000, 670}, {22050, 250}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.rate);
        // A low tone of whole cycles in the loop, starting near its peak,
        // where a dropout is a step of about full scale.
        const int frames = c.rate * c.ms / 1000;
        const int cycles = 37;
        const double hz = double(cycles) * c.rate / frames;
        const auto wave = testsound::ToneWave(c.ms, hz, c.rate, 120, 1.2);
        const std::string name = "Loop" + std::to_string(c.rate);
        RegisterResource(name, "WAVE", wave.data(), wave.size());
        ASSERT_TRUE(FallsSilent(kFramesPerSecond / 20));
        ASSERT_TRUE(PlaySound(name, kEffect | SND_LOOP));
        // From a little after its start (a busy machine may have written
        // more silence before it), five seams or more.
        Stereo onset;
        ASSERT_TRUE(Read(onset, [](std::size_t, std::size_t, bool heard) { return heard; }));
        Frames(kFramesPerSecond / 4);
        const auto heard = LeftSamples(kFramesPerSecond * std::size_t(c.ms) * 5 / 1000);
        int steepest = 0, loudest = 0;
        for (std::size_t i = 1; i < heard.size(); ++i) {
            steepest = std::max(steepest, std::abs(heard[i] - heard[i - 1]));
            loudest = std::max(loudest, std::abs(int(heard[i])));
        }
        EXPECT_GT(loudest, 25000) << "the loop is not near full scale";
        // The tone moves by at most 2 pi hz / 44100 of its peak a sample
        // (300 to 650 here); the room above that is for the 8-bit steps.
        const double peak = 120.0 / 127 * 32767;
        EXPECT_LT(steepest, 1.3 * peak * 6.283185307 * hz / double(kFramesPerSecond) + 100)
            << "a step in the output at a seam";
        PlaySound(name, SND_PURGE);
    }
}

// How an effect stops: by a purge, or by a new effect taking its place.
struct Ending {
    const char* how;
    void (*stop)();
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.how; }

class EffectEnding : public AudioDevice, public ::testing::WithParamInterface<Ending> {};

// A wave cut off mid-swing clicks: the last samples before the silence are
// near full scale and the step into the silence is as big. Faded out, the
// sound dies away to nothing.
TEST_P(EffectEnding, SoundDiesAwayWithoutAClick) {
    // Whole cycles of the tone, so that it loops without a seam.
    const auto loud = testsound::ToneWave(1000, 441, 22050, 127);
    RegisterResource("LoudTone", "WAVE", loud.data(), loud.size());
    const auto hush = testsound::ToneWave(250, 441, 22050, 0);
    RegisterResource("Hush", "WAVE", hush.data(), hush.size());
    ASSERT_TRUE(FallsSilent(kFramesPerSecond / 20));
    ASSERT_TRUE(PlaySound("LoudTone", kEffect | SND_LOOP));
    // The device goes on writing silence while the loop is prepared, longer
    // on a busy machine: from its onset, a little way into it.
    Stereo onset;
    ASSERT_TRUE(Read(onset, [](std::size_t, std::size_t, bool heard) { return heard; }));
    Frames(kFramesPerSecond / 4);
    ASSERT_GT(Frames(kFramesPerSecond / 10).Rms(), 15000.0) << "the tone is not near full scale";
    GetParam().stop();

    // The samples up to the silence that follows, the last ten milliseconds
    // of them kept.
    constexpr std::size_t kKept = kFramesPerSecond / 100;
    std::vector<std::int16_t> last;
    int before = INT_MIN;  // the sample before, none yet
    int steepest = 0;
    std::size_t quiet = 0;
    const bool silent = out_.ReadFrames([&](std::int16_t left, std::int16_t right) {
        if (before != INT_MIN) steepest = std::max(steepest, std::abs(left - before));
        before = left;
        if (!left && !right) return ++quiet >= kFramesPerSecond / 10;
        quiet = 0;
        last.push_back(left);
        if (last.size() > kKept) last.erase(last.begin());
        return false;
    });
    ASSERT_TRUE(silent) << "the sound did not end";
    ASSERT_FALSE(last.empty());
    int finalPeak = 0;  // over the last millisecond
    for (std::size_t i = last.size() > kKept / 10 ? last.size() - kKept / 10 : 0; i < last.size(); ++i)
        finalPeak = std::max(finalPeak, std::abs(int(last[i])));
    // A replaced sound fades in 15 ms, so its last millisecond may still be
    // near a fifteenth of full scale; a cut-off sound is near full scale.
    EXPECT_LT(finalPeak, 32767 / 10) << "the sound was cut off, not faded";
    // The tone itself moves at most about 2000 from one sample to the next.
    EXPECT_LT(steepest, 4000) << "a jump in the output: a click";
}

INSTANTIATE_TEST_SUITE_P(AudioDevice, EffectEnding,
                         ::testing::Values(Ending{"purge", [] { PlaySound("LoudTone", SND_PURGE); }},
                                           Ending{"replaced", [] { ASSERT_TRUE(PlaySound("Hush", kEffect)); }}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(AudioDevice, EveryEmbeddedSoundDecodes) {
    std::string last;
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const Resource& r = kEmbeddedResources[i];
        if (!r.type || std::string(r.type) != "WAVE") continue;
        EXPECT_TRUE(PlaySound(r.name, kEffect)) << r.name;
        last = r.name;
    }
    EXPECT_FALSE(last.empty());
    PlaySound(last, SND_PURGE);
}

// Our effects are mono recordings at low rates. The device plays one, sample
// for sample, as the same recording with both channels alike (which goes
// through SDL_mixer's own loader).
TEST_F(AudioDevice, MonoEffectsPlayAsTheirTwoChannelTwin) {
    const auto mono = testsound::ToneWave(300, 700, 8000, 90, 1.0);  // starts away from zero
    // The twin: 8-bit stereo, each sample twice; the header's sizes doubled.
    const std::size_t frames = mono.size() - 44 - (mono.size() - 44) % 2;
    std::vector<std::uint8_t> twin(mono.begin(), mono.begin() + 44);
    auto put32 = [&twin](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) twin[at + std::size_t(b)] = std::uint8_t(v >> (8 * b));
    };
    twin[22] = 2;              // channels
    put32(28, 2 * 8000);       // bytes a second
    twin[32] = 2;              // bytes a frame
    put32(40, std::uint32_t(2 * frames));
    put32(4, std::uint32_t(36 + 2 * frames));
    for (std::size_t i = 0; i < frames; ++i) twin.insert(twin.end(), 2, mono[44 + i]);
    RegisterResource("MonoTone", "WAVE", mono.data(), mono.size());
    RegisterResource("TwinTone", "WAVE", twin.data(), twin.size());

    const std::vector<std::int16_t> twinSamples = PlayedSamples("TwinTone");
    const std::vector<std::int16_t> monoSamples = PlayedSamples("MonoTone");
    ASSERT_GT(twinSamples.size(), std::size_t(2 * kFramesPerSecond / 4));
    ASSERT_EQ(monoSamples.size(), twinSamples.size());
    for (std::size_t i = 0; i < monoSamples.size(); ++i) ASSERT_EQ(monoSamples[i], twinSamples[i]) << "sample " << i;
}

// When nothing has played for a while the mixing thread stops mixing silence
// and waits. An effect started then plays the same samples, from its first
// one, as the same effect started while the thread was mixing.
TEST_F(AudioDevice, AnEffectAfterTheIdleWaitPlaysTheSameSamples) {
    const auto tone = testsound::ToneWave(300, 700, 8000, 90, 1.0);  // starts away from zero
    RegisterResource("WakeTone", "WAVE", tone.data(), tone.size());
    PlayedSamples("WakeTone");
    // Straight after a sound: the thread is still mixing.
    const std::vector<std::int16_t> mixing = PlayedSamples("WakeTone");
    const int waits = mixer::IdleWaits();
    for (int i = 0; i < 500 && mixer::IdleWaits() == waits; ++i) std::this_thread::sleep_for(20ms);
    ASSERT_GT(mixer::IdleWaits(), waits) << "the mixing thread never went to wait";
    out_.SkipWritten();
    const std::vector<std::int16_t> woken = PlayedSamples("WakeTone");
    ASSERT_GT(mixing.size(), std::size_t(2 * kFramesPerSecond / 4));
    ASSERT_EQ(woken.size(), mixing.size());
    for (std::size_t i = 0; i < woken.size(); ++i) ASSERT_EQ(woken[i], mixing[i]) << "sample " << i;
}

// An effect got ready in the background plays the same samples as the same
// recording decoded at its first play; a recording the mixer's own loader
// takes (not mono) plays all the same.
TEST_F(AudioDevice, PreparedEffectsPlayAsTheyWouldUnprepared) {
    const auto tone = testsound::ToneWave(300, 700, 8000, 90, 1.0);  // starts away from zero
    const auto copy = tone;  // the same recording under another name, at another address
    RegisterResource("ReadyTone", "WAVE", tone.data(), tone.size());
    RegisterResource("ColdTone", "WAVE", copy.data(), copy.size());
    std::vector<std::uint8_t> stereo = testsound::ToneWave(300, 700, 8000, 90, 1.0);
    // The header says two channels: half as many frames of two bytes each.
    stereo[22] = 2;
    stereo[32] = 2;
    stereo[28] = 0x80, stereo[29] = 0x3E, stereo[30] = 0, stereo[31] = 0;  // 16000 bytes a second
    RegisterResource("ReadyStereo", "WAVE", stereo.data(), stereo.size());
    PrepareSound("ReadyTone");
    PrepareSound("ReadyStereo");
    PrepareSound("NoSuchSound");
    const std::vector<std::int16_t> cold = PlayedSamples("ColdTone");
    const std::vector<std::int16_t> ready = PlayedSamples("ReadyTone");
    ASSERT_GT(cold.size(), std::size_t(2 * kFramesPerSecond / 4));
    ASSERT_EQ(ready.size(), cold.size());
    for (std::size_t i = 0; i < ready.size(); ++i) ASSERT_EQ(ready[i], cold[i]) << "sample " << i;
    EXPECT_FALSE(PlayedSamples("ReadyStereo").empty());
}

TEST_F(AudioDevice, EffectsThatCannotPlayReturnFalse) {
    EXPECT_FALSE(PlaySound("NoSuchSound", kEffect));
    const char junk[] = "RIFF....WAVEjunk that is no wave";
    RegisterResource("Broken", "WAVE", junk, sizeof junk);
    EXPECT_FALSE(PlaySound("Broken", kEffect));
}

// The music itself ignores the program's volume: only effects follow it.
TEST_F(AudioDevice, MidiPlaysThroughTheSoundFontAtAnyWaveVolume) {
    const fs::path file = fs::temp_directory_path() / ("zendrik_tune_" + std::to_string(getpid()));
    const auto tune = testsound::ShortTune();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    SetWaveVolume32(0);
    TMediaPlayer player(nullptr);
    player.FileName = file.string();
    player.DeviceType = dtSequencer;
    player.Open();
    EXPECT_TRUE(FallsSilent(kFramesPerSecond / 20));
    player.Play();
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_GT(UntilSoundEnds().Rms(), 100.0);
    for (int i = 0; i < 500 && player.Mode() == mpPlaying; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(player.Mode(), mpStopped);
    player.Close();
    EXPECT_EQ(player.Mode(), mpNotReady);
    fs::remove(file);
}

// Stopped music fades out: cut off, a held chord would end mid-swing with a
// click.
TEST_F(AudioDevice, StoppedMusicFadesOut) {
    const fs::path file = fs::temp_directory_path() / ("zendrik_organ_" + std::to_string(getpid()));
    std::vector<testsound::MidiEvent> chord = {{0, {0xC0, 19}}};  // an organ: it holds its level
    for (int key : {48, 55, 60, 64}) chord.push_back(testsound::NoteOn(0, key, 120));
    for (int key : {48, 55, 60, 64}) chord.push_back(testsound::NoteOff(key == 48 ? 480 * 16 : 0, key));
    const auto tune = testsound::Smf(0, 480, {chord});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    TMediaPlayer player(nullptr);
    player.FileName = file.string();
    player.DeviceType = dtSequencer;
    player.Open();
    ASSERT_TRUE(FallsSilent(kFramesPerSecond / 20));
    player.Play();
    Stereo e;
    ASSERT_TRUE(Read(e, [](std::size_t, std::size_t, bool heard) { return heard; }));
    const auto held = LeftSamples(kFramesPerSecond);
    int holding = 0;
    for (std::size_t i = held.size() / 2; i < held.size(); ++i) holding = std::max(holding, std::abs(int(held[i])));
    ASSERT_GT(holding, 3000) << "the chord is too quiet to tell a fade from a cut";
    player.Stop();
    EXPECT_NE(player.Mode(), mpPlaying);
    player.Close();
    // Everything up to the silence after it: the last 2 ms before the silence.
    std::vector<std::int16_t> tail;
    std::size_t quiet = 0, frames = 0;
    for (int waited = 0; waited < 500 && quiet < kFramesPerSecond / 10; ++waited) {
        for (std::int16_t v : LeftSamples(kFramesPerSecond / 100)) {
            ++frames;
            if (v == 0) {
                ++quiet;
                continue;
            }
            quiet = 0;
            tail.push_back(v);
            if (tail.size() > kFramesPerSecond / 500) tail.erase(tail.begin());
        }
    }
    ASSERT_FALSE(tail.empty());
    int finalPeak = 0;
    for (std::int16_t v : tail) finalPeak = std::max(finalPeak, std::abs(int(v)));
    EXPECT_LT(finalPeak, holding / 8) << "the music was cut off, not faded";
    EXPECT_LT(frames, kFramesPerSecond / 2) << "the fade lasts too long";
    fs::remove(file);
}

// The end of play is told on the audio thread; the player hears of it on the
// UI thread, from the loop.
TEST_F(AudioDevice, EndOfMusicReachesTheUiThroughTheLoop) {
    headless::Start();  // a loop to run; the sound still goes to the device
    const fs::path file = fs::temp_directory_path() / ("zendrik_end_" + std::to_string(getpid()));
    const auto tune = testsound::Smf(0, 480, {{testsound::NoteOn(0, 67), testsound::NoteOff(120, 67)}});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    TMediaPlayer player(nullptr);
    player.FileName = file.string();
    player.DeviceType = dtSequencer;
    player.Notify = true;
    bool inLoop = false, fromLoop = false;
    std::thread::id heardOn;
    player.OnNotify = [&] {
        heardOn = std::this_thread::get_id();
        fromLoop = inLoop;
    };
    player.Open();
    player.Play();
    for (int i = 0; i < 1000 && heardOn == std::thread::id(); ++i) {
        inLoop = true;
        headless::Advance(10);
        inLoop = false;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(heardOn, std::this_thread::get_id());
    EXPECT_TRUE(fromLoop);
    EXPECT_EQ(player.Mode(), mpStopped);
    fs::remove(file);
}

TEST_F(AudioDevice, OpenThrowsForMissingAndForeignFiles) {
    const fs::path text = fs::temp_directory_path() / ("zendrik_text_" + std::to_string(getpid()));
    std::ofstream(text) << "just some words, no music here\n";
    for (const std::string& name : {std::string("zendrikss.nosuch"), text.string(), fs::temp_directory_path().string()}) {
        TMediaPlayer player(nullptr);
        player.FileName = name;
        EXPECT_THROW(player.Open(), EMCIDeviceError) << name;
        EXPECT_EQ(player.Mode(), mpNotReady);
    }
    fs::remove(text);
}

// A fresh process whose audio driver does not exist.
TEST(AudioNoDevice, EffectsFailAndMusicThrows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            UseAudioBackend(&MixerAudio());
            const auto tone = testsound::ToneWave(50);
            RegisterResource("TestTone", "WAVE", tone.data(), tone.size());
            const bool played = PlaySound("TestTone", kEffect);
            const auto tune = testsound::ShortTune();
            const fs::path file = fs::temp_directory_path() / ("zendrik_nodev_" + std::to_string(getpid()));
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
            bool threw = false;
            TMediaPlayer player(nullptr);
            player.FileName = file.string();
            try {
                player.Open();
            } catch (const EMCIDeviceError&) {
                threw = true;
            }
            fs::remove(file);
            std::exit(!played && threw ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
