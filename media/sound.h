// Sound effects, the wave-volume envelopes of take-off and landing, and the
// flight's music.
#pragma once
#include <cstdint>
#include <string>

// One effect at a time. A failing effect clears SoundEnabled for the rest of
// the run, which also silences every envelope step.
void PlayEffect(const std::string& name);
void PlayLoop(const std::string& name);
void StopSound(const std::string& name);  // not gated: always asks to stop
// With sound on, gets the scenes' effects ready in the background, so that
// none of them stalls a scene while it is decoded at its first play.
void PrepareEffects();

// Volume values: left word low, right word high. Touched only with volume
// effects on.
void SetWaveVolume(std::uint32_t volume);
void RestoreWaveVolume();

// The caller's envelope state. At each scene start: Started false, Right and
// Left the high and low words of InitialWaveVolume, CurRight and CurLeft 0
// (StartEnvelope does exactly that).
struct TakeOffEnvelope {
    bool Started = false;
    std::uint16_t Right = 0, Left = 0;  // lowered during a take-off
};
struct LandingEnvelope : TakeOffEnvelope {
    std::uint16_t CurRight = 0, CurLeft = 0;  // rise toward Right/Left during a landing
};
void StartEnvelope(TakeOffEnvelope& env);
void StartEnvelope(LandingEnvelope& env);

void BeginTakeOffSound(TakeOffEnvelope& env);
void TakeOffVolumeStep(TakeOffEnvelope& env, int n);  // n: the take-off counter, above 0
void EndTakeOffSound(TakeOffEnvelope& env);           // the tick where the counter is -5
void BeginLandingSound(LandingEnvelope& env);
void LandingVolumeStep(LandingEnvelope& env, int c);  // c: the counter after its decrement, 1 or more
void EndLandingSound(LandingEnvelope& env);           // the tick where it reached 0 or less

class TMediaPlayer;

// "zendrikss.1" .. "zendrikss.4" for themes 0..3 (any other value: the last).
std::string MusicFileName(int theme);
// Opens theme 0..3 on the player (4: one of the four at random) as a MIDI
// sequence and plays it with a completion notice. False when the player
// reports an error; throws when the file cannot be opened (missing,
// unreadable, no device).
bool PlayMusicTheme(TMediaPlayer& player, int theme);
// The flight's music: with music on, the chosen theme on the flight form's
// player. False when the theme could not be opened: the caller unchecks the
// music box.
bool StartMusic(TMediaPlayer& player, bool musicOn, int theme);
void StopMusic(TMediaPlayer& player);
