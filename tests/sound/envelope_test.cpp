// Effects and the volume envelopes of take-off and landing, seen through the
// headless trace: which effects start and stop, and every volume written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/sound.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "settings/config_form.h"

namespace {

// Drives the take-off and landing envelopes by hand, one counter value per call, and checks the
// volumes and effects they leave in the trace. An envelope is started first, then its sound
// begins, the steps count down to 1 and the sound ends. The fixture's settings object holds the
// switches and the initial volume these calls depend on, so tests change it before starting an
// envelope. A volume packs two 16-bit channels, right in the high word and left in the low; this
// one is full in both.
constexpr std::uint32_t kFull = 65535u * 65536u + 65535u;

std::uint32_t Both(std::uint32_t word) { return word * 65536u + word; }

std::vector<std::uint32_t> VolumesSet() {
    std::vector<std::uint32_t> out;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "volume.set") out.push_back(std::uint32_t(std::stoul(r.Get("value"))));
    return out;
}

// "name" for a started effect, "-name" for a stop.
std::vector<std::string> Effects() {
    std::vector<std::string> out;
    for (const TraceRecord& r : TraceLog()) {
        std::string name = r.Get("name");
        // The trace holds names in quotes, which are cut off here; the size check keeps substr
        // from throwing on an empty name.
        if (name.size() >= 2) name = name.substr(1, name.size() - 2);
        if (r.ev == "sound.play") out.push_back(name);
        if (r.ev == "sound.stop") out.push_back("-" + name);
    }
    return out;
}

class Envelopes : public ::testing::Test {
protected:
    // The settings store the sound switches live in, with no settings file read.
    std::unique_ptr<TConfigFrm> store;

    // A fresh platform and store: sound and volume effects off, the volume full.
    void Restart() {
        // The old store goes before the platform starts afresh, and the new one is created on the
        // new platform. ConfigFrm only borrows the pointer; store owns the object.
        store.reset();
        headless::Start();
        store = std::make_unique<TConfigFrm>();
        ConfigFrm = store.get();
    }
    void SetUp() override {
        Restart();
        ConfigFrm->Values.SoundEnabled = true;
        ConfigFrm->Values.VolumeEffectsEnabled = true;
        ConfigFrm->Values.InitialWaveVolume = kFull;
    }
    void TearDown() override {
        store.reset();
        // Cleared so that no dangling pointer outlives the store.
        ConfigFrm = nullptr;
    }
};

// At counter 10 a word loses a fifteenth: 65535 - 4369 = 61166. The divisor shrinks with the
// counter, so the ten steps multiply to 14/15 * 13/14 * ... * 5/6 = 5/15.
TEST_F(Envelopes, TakeOffLowersEachWordByItsShareOfTheCounter) {
    TakeOffEnvelope env;
    StartEnvelope(env);
    BeginTakeOffSound(env);
    BeginTakeOffSound(env);  // started once only
    TakeOffVolumeStep(env, 10);
    EXPECT_EQ(env.Right, 61166);
    EXPECT_EQ(env.Left, 61166);
    for (int n = 9; n >= 1; --n) TakeOffVolumeStep(env, n);
    EndTakeOffSound(env);

    std::vector<std::uint32_t> v = VolumesSet();
    // One write as the sound begins plus ten steps; neither the repeated begin nor the end writes
    // a volume.
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0], kFull);
    EXPECT_EQ(v[1], Both(61166));
    // Ten steps keep about 5/15 of the volume.
    EXPECT_NEAR(double(v.back() & 0xFFFF) / 65535, 5.0 / 15, 0.02);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"TakeOff", "-TakeOff"}));
}

// Each step closes part of the gap to full volume, at counter 20 a twenty-fifth: 65535 / 25 =
// 2621. After twenty steps 5/25 of the gap remains, hence about 0.8 before the end restores the
// rest.
TEST_F(Envelopes, LandingRisesFromSilenceAndIsRestoredExactly) {
    LandingEnvelope env;
    StartEnvelope(env);
    BeginLandingSound(env);
    LandingVolumeStep(env, 20);
    EXPECT_EQ(env.CurRight, 2621);
    EXPECT_EQ(env.CurLeft, 2621);
    for (int c = 19; c >= 1; --c) LandingVolumeStep(env, c);
    EndLandingSound(env);
    EXPECT_FALSE(env.Started);

    std::vector<std::uint32_t> v = VolumesSet();
    // The silencing write, twenty steps and the final restore.
    ASSERT_EQ(v.size(), 22u);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], Both(2621));
    for (std::size_t i = 2; i + 1 < v.size(); ++i) EXPECT_GT(v[i] & 0xFFFF, v[i - 1] & 0xFFFF);
    EXPECT_NEAR(double(v[v.size() - 2] & 0xFFFF) / 65535, 1 - 5.0 / 25, 0.02);
    EXPECT_EQ(v.back(), kFull);
    EXPECT_EQ(GetWaveVolume(), kFull);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Landing", "-Landing"}));
}

// Unequal channels show that each word loses a fifteenth of its own value, 4000 and 2000, with no
// borrow between the halves.
TEST_F(Envelopes, ChannelsMoveOnTheirOwn) {
    ConfigFrm->Values.InitialWaveVolume = 60000u * 65536u + 30000u;
    TakeOffEnvelope off;
    StartEnvelope(off);
    BeginTakeOffSound(off);
    TakeOffVolumeStep(off, 10);
    EXPECT_EQ(off.Right, 60000 - 4000);
    EXPECT_EQ(off.Left, 30000 - 2000);
    EXPECT_EQ(VolumesSet().back(), 56000u * 65536u + 28000u);
}

// Each run goes through a whole take-off and a whole landing.
void WholeScene() {
    TakeOffEnvelope off;
    StartEnvelope(off);
    BeginTakeOffSound(off);
    for (int n = 10; n >= 1; --n) TakeOffVolumeStep(off, n);
    EndTakeOffSound(off);
    LandingEnvelope on;
    StartEnvelope(on);
    BeginLandingSound(on);
    for (int c = 9; c >= 1; --c) LandingVolumeStep(on, c);
    EndLandingSound(on);
}

// The volume moves only when both switches are on: with sound off, the volume switch alone has no
// effect.
TEST_F(Envelopes, SettingsGateEffectsAndVolume) {
    struct {
        bool sound, volume;
        bool effectsPlay, volumeTouched;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (auto c : cases) {
        // Every case needs an empty trace, or plays from an earlier one would count.
        Restart();
        ConfigFrm->Values.SoundEnabled = c.sound;
        ConfigFrm->Values.VolumeEffectsEnabled = c.volume;
        WholeScene();
        bool played = false;
        for (const TraceRecord& r : TraceLog()) played |= r.ev == "sound.play";
        EXPECT_EQ(played, c.effectsPlay) << c.sound << c.volume;
        EXPECT_EQ(!VolumesSet().empty(), c.volumeTouched) << c.sound << c.volume;
    }
}

// The failed attempt is still traced, so ToboHello appears; the later effect and loop do not,
// although the platform would accept them again.
TEST_F(Envelopes, AFailedEffectSilencesTheRestOfTheRun) {
    headless::FailEffects(true);
    PlayEffect("ToboHello");
    EXPECT_FALSE(ConfigFrm->Values.SoundEnabled);
    headless::FailEffects(false);
    PlayEffect("ToboShoot");
    PlayLoop("Hum");
    StopSound("Hum");  // stopping asks the platform whatever the flag says
    EXPECT_EQ(Effects(), (std::vector<std::string>{"ToboHello", "-Hum"}));
}

TEST_F(Envelopes, LoopsAskForLooping) {
    PlayLoop("Hum");
    PlayEffect("ToboHello");
    std::vector<std::string> loops;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "sound.play") loops.push_back(r.Get("loop"));
    EXPECT_EQ(loops, (std::vector<std::string>{"true", "false"}));
}

TEST_F(Envelopes, ALandingSoundThatFailsGivesTheVolumeBackAtOnce) {
    headless::FailEffects(true);
    LandingEnvelope env;
    StartEnvelope(env);
    BeginLandingSound(env);
    EXPECT_FALSE(ConfigFrm->Values.SoundEnabled);
    // Silence is written before the effect is tried, so the failure has to put the full volume
    // back.
    EXPECT_EQ(VolumesSet(), (std::vector<std::uint32_t>{0u, kFull}));
    EXPECT_EQ(GetWaveVolume(), kFull);
    // Nothing after that touches the volume: the steps are silenced.
    LandingVolumeStep(env, 5);
    EndLandingSound(env);
    EXPECT_EQ(VolumesSet().size(), 2u);
}

TEST(MusicFileName, ThemesMapToTheFourFiles) {
    struct {
        // Theme 7 lies past the last file and falls back to the fourth.
        int theme;
        const char* file;
    } cases[] = {{0, "zendrikss.1"}, {1, "zendrikss.2"}, {2, "zendrikss.3"}, {3, "zendrikss.4"}, {7, "zendrikss.4"}};
    for (auto c : cases) EXPECT_EQ(MusicFileName(c.theme), c.file);
}

}  // namespace
