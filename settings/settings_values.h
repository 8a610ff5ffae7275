// Run-time values derived from the settings when they are loaded.
#pragma once
#include <cstdint>

extern std::int32_t SceneBackground;     // 0 Vortex, 1 Starfield, 2 Space, 3 Solid Vortex
extern std::int32_t SceneHero;           // 1 "Fourth", 2 "Eighth"
extern bool SoundEnabled;
extern bool VolumeEffectsEnabled;
extern std::uint32_t InitialWaveVolume;  // left word low, right word high
extern std::int32_t LoadedVortexSize;

void LoadSettings();
void SaveSettings();
int ChooseSceneBackground();  // the background choice rule
int ChooseSceneHero();        // the hero choice rule
