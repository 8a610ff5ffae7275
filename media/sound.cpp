// Sound effects over the platform's effect player, the program's output
// volume, and the music on the player it is given.
#include "media/sound.h"

#include <cstdlib>
#include <exception>

#include "platform/audio.h"
#include "settings/config_form.h"

namespace {

// Plays effects by resource name, shapes the output volume around take-off and landing, and runs
// the music on a player passed in. Every effect start goes through one gate on SoundEnabled, which
// a failed start clears, so later starts and envelope steps return early. StartEnvelope must come
// first in a scene: it splits InitialWaveVolume into the two channels that the steps work from.
// Begin then sets Started, without which the step and End calls do nothing.
void Effect(const std::string& name, unsigned extra) {
    if (!ConfigFrm->Values.SoundEnabled) return;
    if (!PlaySound(name, SND_RESOURCE | SND_NODEFAULT | SND_ASYNC | extra)) ConfigFrm->Values.SoundEnabled = false;
}

// Multiplying by 65536 moves the right channel into the high word: right 0x8000 and left 0x4000
// give 0x80004000.
std::uint32_t Volume(std::uint16_t right, std::uint16_t left) {
    return std::uint32_t(right) * 65536u + left;
}

}  // namespace

void PlayEffect(const std::string& name) { Effect(name, 0); }

void PlayLoop(const std::string& name) { Effect(name, SND_LOOP); }

void StopSound(const std::string& name) { PlaySound(name, SND_PURGE); }

void PrepareEffects() {
    if (!ConfigFrm->Values.SoundEnabled) return;
    for (const char* name : {"TakeOff", "Landing", "ToboShoot", "ToboHello", "Vorrik1", "Vorrik2", "Vorrik3"})
        PrepareSound(name);
}

void SetWaveVolume(std::uint32_t volume) {
    if (ConfigFrm->Values.VolumeEffectsEnabled) SetWaveVolume32(volume);
}

void RestoreWaveVolume() { SetWaveVolume(ConfigFrm->Values.InitialWaveVolume); }

void StartEnvelope(TakeOffEnvelope& env) {
    env.Started = false;
    env.Right = std::uint16_t(ConfigFrm->Values.InitialWaveVolume >> 16);
    env.Left = std::uint16_t(ConfigFrm->Values.InitialWaveVolume & 0xFFFF);
}

void StartEnvelope(LandingEnvelope& env) {
    StartEnvelope(static_cast<TakeOffEnvelope&>(env));
    env.CurRight = 0;
    env.CurLeft = 0;
}

void BeginTakeOffSound(TakeOffEnvelope& env) {
    if (!ConfigFrm->Values.SoundEnabled || env.Started) return;
    env.Started = true;
    SetWaveVolume(ConfigFrm->Values.InitialWaveVolume);
    PlayEffect("TakeOff");
}

// Takes a share of what is left, so the fall slows as the volume drops: at n = 5, 1000 loses 1000
// / 10 and becomes 900. Whole-number division stops the fall once the value is below n + 5. The
// divisor needs n above -5.
void TakeOffVolumeStep(TakeOffEnvelope& env, int n) {
    if (!ConfigFrm->Values.SoundEnabled || !env.Started) return;
    env.Right = std::uint16_t(env.Right - env.Right / (n + 5));
    env.Left = std::uint16_t(env.Left - env.Left / (n + 5));
    SetWaveVolume(Volume(env.Right, env.Left));
}

void EndTakeOffSound(TakeOffEnvelope& env) {
    if (ConfigFrm->Values.SoundEnabled && env.Started) StopSound("TakeOff");
}

void BeginLandingSound(LandingEnvelope& env) {
    if (!ConfigFrm->Values.SoundEnabled || env.Started) return;
    env.Started = true;
    // Muted before the effect starts, so that it fades in from silence through LandingVolumeStep.
    SetWaveVolume(0);
    PlayEffect("Landing");
    // The envelope steps stop with the effect, so a silenced output would
    // otherwise stay silent until something else restores it.
    if (!ConfigFrm->Values.SoundEnabled) RestoreWaveVolume();
}

// Closes part of the gap to the target, a larger part as c falls: from 0 toward 1000, c = 5 adds
// 1000 / 10 = 100, while c = 1 would add 1000 / 6 = 166. The division can leave a remainder, which
// EndLandingSound covers by restoring the full volume.
void LandingVolumeStep(LandingEnvelope& env, int c) {
    if (!ConfigFrm->Values.SoundEnabled || !env.Started) return;
    env.CurRight = std::uint16_t(env.CurRight + (env.Right - env.CurRight) / (c + 5));
    env.CurLeft = std::uint16_t(env.CurLeft + (env.Left - env.CurLeft) / (c + 5));
    SetWaveVolume(Volume(env.CurRight, env.CurLeft));
}

void EndLandingSound(LandingEnvelope& env) {
    if (!ConfigFrm->Values.SoundEnabled || !env.Started) return;
    StopSound("Landing");
    RestoreWaveVolume();
    // Makes a repeated call return early and lets BeginLandingSound start again.
    env.Started = false;
}

std::string MusicFileName(int theme) {
    switch (theme) {
    case 0: return "zendrikss.1";
    case 1: return "zendrikss.2";
    case 2: return "zendrikss.3";
    default: return "zendrikss.4";
    }
}

bool PlayMusicTheme(TMediaPlayer& player, int theme) {
    if (theme == 4) theme = rand() % 4;
    player.FileName = MusicFileName(theme);
    player.DeviceType = dtSequencer;
    player.Open();
    if (player.Error() != 0) return false;
    player.Notify = true;
    player.Play();
    return true;
}

// Music switched off counts as success, so the caller does not take it for a theme that failed to
// open.
bool StartMusic(TMediaPlayer& player, bool musicOn, int theme) {
    if (!musicOn) return true;
    try {
        PlayMusicTheme(player, theme);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void StopMusic(TMediaPlayer& player) {
    if (player.Mode() != mpPlaying) return;
    player.Stop();
    player.Close();
}
