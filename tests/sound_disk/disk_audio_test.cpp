// The sound module and the flight's music on a real SDL_mixer device: SDL's
// disk driver writes the mixed output to a file, which the tests read back.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "media/sound.h"
#include "platform/audio.h"
#include "platform/audio_backend.h"
#include "platform/mixer/mixer_audio.h"
#include "tests/flight/flight_fixture.h"
#include "tests/support/disk_audio.h"
#include "tests/support/sound_files.h"

using namespace flighttest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kOutput = fs::temp_directory_path() / ("zendrik_sound_" + std::to_string(getpid()) + ".raw");

// Before any test opens the device.
const bool kDiskDriver = [] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1);
    return true;
}();

constexpr std::size_t kFramesPerSecond = mixer::kSampleRate;
constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// The stand-in effects' tone: 441 Hz is 100 frames a cycle at 44100 Hz, so a
// block of whole cycles has the tone's level whatever its phase.
constexpr double kToneHz = 441;
constexpr std::size_t kBlockFrames = 1000;

// Reads what the device wrote since the last read.
class DiskOutput {
public:
    // Sums of squared samples over the next n frames (real time passes).
    double Rms(std::size_t n) {
        double sum = 0;
        std::size_t frames = 0;
        if (n > 0) file_.ReadFrames([&](std::int16_t left, std::int16_t right) {
            sum += (double(left) * left + double(right) * right) / 2;
            return ++frames == n;
        });
        EXPECT_EQ(frames, n) << "the device stopped writing";
        return std::sqrt(sum / double(n ? n : 1));
    }
    // The typical level over the next n frames: the median of levels over
    // blocks of whole cycles of the test tone. A block mixed before the last
    // change, or the silence after a sound ends, is a minority that a slow
    // or busy machine may add at either end; it does not move the median.
    double SteadyLevel(std::size_t n) {
        std::vector<double> levels;
        for (std::size_t done = 0; done + kBlockFrames <= n; done += kBlockFrames) levels.push_back(Rms(kBlockFrames));
        if (levels.empty()) return 0;
        std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
        return levels[levels.size() / 2];
    }
    // Reads on until n frames in a row are silent (or ten seconds pass).
    void UntilQuiet(std::size_t n) {
        std::size_t quiet = 0;
        if (n > 0) file_.ReadFrames([&](std::int16_t left, std::int16_t right) {
            quiet = left || right ? 0 : quiet + 1;
            return quiet >= n;
        });
    }
    // Skips what is already written.
    void Catch() { file_.SkipWritten(); }

private:
    testsound::DiskAudioFile file_{kOutput};
};

class DiskSound : public SaverForms {
protected:
    static void SetUpTestSuite() {
        UseAudioBackend(&MixerAudio());
        // Steady stand-ins for the recordings, so a level is the same over
        // any stretch of the sound; long enough to outlast a slow start.
        const auto tone = testsound::ToneWave(2000, kToneHz, 22050, 100);
        RegisterResource("TakeOff", "WAVE", tone.data(), tone.size());
        RegisterResource("Landing", "WAVE", tone.data(), tone.size());
        // A silent sound opens the device, so it writes from now on.
        const auto silence = testsound::ToneWave(50, 440, 22050, 0);
        RegisterResource("Opener", "WAVE", silence.data(), silence.size());
        PlaySound("Opener", SND_RESOURCE | SND_ASYNC);
    }
    static void TearDownTestSuite() { UseAudioBackend(nullptr); }
    void SetUp() override {
        SaverForms::SetUp();
        ConfigFrm->Values.SoundEnabled = true;
        ConfigFrm->Values.VolumeEffectsEnabled = true;
        ConfigFrm->Values.InitialWaveVolume = kFull;
        SetWaveVolume32(kFull);
    }
    void TearDown() override {
        StopSound("TakeOff");
        StopSound("Landing");
        // A stopped effect fades out; the next test starts in silence.
        out_.Catch();
        out_.UntilQuiet(kFramesPerSecond / 10);
        SaverForms::TearDown();
    }
    // The level heard over 0.2 s from now, while the effect just started plays.
    double Level() {
        out_.Catch();
        return out_.SteadyLevel(kFramesPerSecond / 5);
    }
    DiskOutput out_;
};

TEST_F(DiskSound, EnvelopeStepsSetTheLevelsHeard) {
    TakeOffEnvelope off;
    StartEnvelope(off);
    BeginTakeOffSound(off);
    const double full = Level();
    ASSERT_GT(full, 1000.0);

    TakeOffVolumeStep(off, 10);  // 61166 of 65535
    PlayEffect("TakeOff");
    EXPECT_NEAR(Level() / full, 61166.0 / 65535, 0.01);

    LandingEnvelope on;
    StartEnvelope(on);
    BeginLandingSound(on);
    EXPECT_LT(Level(), full / 1000);  // silenced
    LandingVolumeStep(on, 20);        // 2621 of 65535
    PlayEffect("Landing");
    EXPECT_NEAR(Level() / full, 2621.0 / 65535, 0.005);
    EndLandingSound(on);
    EXPECT_EQ(GetWaveVolume(), kFull);
}

TEST_F(DiskSound, SoundOffPlaysNothing) {
    ConfigFrm->Values.SoundEnabled = false;
    ConfigFrm->Values.VolumeEffectsEnabled = false;
    TakeOffEnvelope off;
    StartEnvelope(off);
    BeginTakeOffSound(off);
    EXPECT_EQ(Level(), 0.0);
}

TEST_F(DiskSound, TheFlightsOwnThemeIsHeard) {
    const fs::path theme = fs::path(ZENDRIK_BINARY_DIR) / "zendrikss.1";
    if (!fs::exists(theme)) GTEST_SKIP() << "the build has no music files";
    const fs::path saved = fs::current_path();
    fs::current_path(ZENDRIK_BINARY_DIR);  // found by its bare name
    ConfigFrm->MusicBox->Checked = true;
    ConfigFrm->TrackBar1->Position = 0;
    SetWaveVolume32(0);  // the music does not follow the effect volume
    StartFlight(0);
    fs::current_path(saved);
    ASSERT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
    out_.Catch();
    EXPECT_GT(out_.Rms(kFramesPerSecond * 3), 100.0);
    Form1->Hide();
    EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpNotReady);
    std::this_thread::sleep_for(200ms);
    out_.Catch();
    EXPECT_EQ(out_.Rms(kFramesPerSecond / 4), 0.0) << "the music went on after the flight";
}

}  // namespace
