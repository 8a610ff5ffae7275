// The values the settings give a run, and the settings file's operations.
// The settings store, TConfigFrm, owns the values (ConfigFrm->Values and
// ConfigFrm->Settings), so a new store starts from the defaults.
#pragma once
#include <cstdint>
#include <string>

// Run-time values derived from the settings when they are loaded.
struct RunTimeValues {
    std::int32_t SceneBackground = 0;  // 0 Vortex, 1 Starfield, 2 Space, 3 Solid Vortex
    std::int32_t SceneHero = 1;        // 1 "Fourth", 2 "Eighth"
    bool SoundEnabled = false;
    bool VolumeEffectsEnabled = false;
    std::uint32_t InitialWaveVolume = 0xFFFFFFFFu;  // left word low, right word high
    std::int32_t LoadedVortexSize = 30;
};

// The stored settings the dialog has no control for. LoadSettings fills them,
// SaveSettings writes them back as they are.
struct SettingsValues {
    std::int32_t PixelSize = 0;  // "PixelSize": 0 automatic, else 1 to 4
    std::string PixelSizeText;   // "PixelSize" as the file had it, "" when it had none
    std::string DesktopPicture;  // "DesktopPicture": empty for the live snapshot, else a picture file
};

// Between "ZendrikSS.ini" (SettingsFilePath) and the dialog's controls and
// the store's values. A file that cannot be read gives the defaults, with a line on
// stderr saying why; SaveSettings throws EIniFileError and changes nothing.
void LoadSettings();
void SaveSettings();
// Reads only PixelSize and DesktopPicture and hands them to the platform.
void LoadScreenSettings();
int ChooseSceneBackground();  // the background choice rule
int ChooseSceneHero();        // the hero choice rule
