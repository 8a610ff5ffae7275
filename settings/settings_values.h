// Run-time values derived from the settings when they are loaded.
#pragma once
#include <cstdint>
#include <string>

extern std::int32_t SceneBackground;     // 0 Vortex, 1 Starfield, 2 Space, 3 Solid Vortex
extern std::int32_t SceneHero;           // 1 "Fourth", 2 "Eighth"
extern bool SoundEnabled;
extern bool VolumeEffectsEnabled;
extern std::uint32_t InitialWaveVolume;  // left word low, right word high
extern std::int32_t LoadedVortexSize;

// The stored settings the dialog has no control for. LoadSettings fills them,
// SaveSettings writes them back as they are.
struct SettingsValues {
    std::int32_t PixelSize = 0;  // "PixelSize": 0 automatic, else 1 to 4
    std::string DesktopPicture;  // "DesktopPicture": empty for the live snapshot, else a picture file
};
extern SettingsValues Settings;

// Between "ZendrikSS.ini" (SettingsFilePath) and the dialog's controls and
// Settings. A file that cannot be read gives the defaults, with a line on
// stderr saying why; SaveSettings throws EIniFileError and changes nothing.
void LoadSettings();
void SaveSettings();
// Reads only PixelSize and DesktopPicture and hands them to the platform.
void LoadScreenSettings();
int ChooseSceneBackground();  // the background choice rule
int ChooseSceneHero();        // the hero choice rule
