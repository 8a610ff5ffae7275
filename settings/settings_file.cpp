// The settings file: moves the thirteen values between ZendrikSS.ini and the
// dialog's controls, and derives the run-time values once per start.
#include <cstdlib>

#include "platform/audio.h"
#include "platform/inifile.h"
#include "platform/runtime.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

std::int32_t SceneBackground = 0;
std::int32_t SceneHero = 1;
bool SoundEnabled = false;
bool VolumeEffectsEnabled = false;
std::uint32_t InitialWaveVolume = 0xFFFFFFFFu;
std::int32_t LoadedVortexSize = 30;

namespace {

const char* const kSettingsFile = "ZendrikSS.ini";
const char* const kSection = "Tilvane Screen Saver";

// A stored index that names no entry of the list falls back to the default,
// so no scene ever works with "no selection".
int ListIndex(const TIniFile& ini, const char* key, const TComboBox* list, int def) {
    int v = ini.ReadInteger(kSection, key, def);
    return v >= 0 && v < int(list->Items.size()) ? v : def;
}

}  // namespace

int ChooseSceneBackground() {
    int type = ConfigFrm->Type1->ItemIndex;
    if (type != 4) return type;
    int v = rand() % 4;
    while (v == 3 && !ConfigFrm->IncludeSV->Checked) v = rand() % 4;
    return v;
}

int ChooseSceneHero() {
    int hero = ConfigFrm->Oskel->ItemIndex;
    if (hero != 0) return hero;
    return rand() % 2 + 1;
}

void LoadSettings() {
    TConfigFrm* f = ConfigFrm;
    TIniFile ini(SettingsFilePath(kSettingsFile));
    srand(TimeSeed());

    f->Oskel->ItemIndex = ListIndex(ini, "Oskel", f->Oskel, 0);
    f->Type1->ItemIndex = ListIndex(ini, "Type", f->Type1, 4);
    f->Shape1->BrushColor = TColor(ini.ReadInteger(kSection, "Color1", 16777215));
    f->Shape2->BrushColor = TColor(ini.ReadInteger(kSection, "Color2", 8388608));
    f->MusicBox->Checked = ini.ReadInteger(kSection, "Music", 1) != 0;
    f->TrackBar1->Position = ini.ReadInteger(kSection, "Theme", 4);
    f->SpeedBar->Position = ini.ReadInteger(kSection, "Mat-Speed", 25);
    f->VSizeBar->Position = ini.ReadInteger(kSection, "VortexSize", 30);
    LoadedVortexSize = f->VSizeBar->Position;
    f->VSizeBar2->Position = ini.ReadInteger(kSection, "SolidVortexSize", 30);
    f->Scattered->Checked = ini.ReadBool(kSection, "Scattered", true);
    f->IncludeSV->Checked = ini.ReadBool(kSection, "IncludeSV", true);
    f->SoundBox->Checked = ini.ReadBool(kSection, "Sound", true);
    SoundEnabled = f->SoundBox->Checked;
    f->VolBox->Checked = ini.ReadBool(kSection, "Volume", true);
    VolumeEffectsEnabled = f->VolBox->Checked;

    if (!SoundEnabled) VolumeEffectsEnabled = false;
    if (VolumeEffectsEnabled) InitialWaveVolume = GetWaveVolume();

    SceneBackground = ChooseSceneBackground();
    // The second "Random" entry comes back as the first.
    if (f->Oskel->ItemIndex > 2) f->Oskel->ItemIndex = 0;
    SceneHero = ChooseSceneHero();

    f->UpdateTypeControls();
}

void SaveSettings() {
    TConfigFrm* f = ConfigFrm;
    TIniFile ini(SettingsFilePath(kSettingsFile));
    ini.WriteInteger(kSection, "Oskel", f->Oskel->ItemIndex);
    ini.WriteInteger(kSection, "Type", f->Type1->ItemIndex);
    ini.WriteInteger(kSection, "Color1", int(f->Shape1->BrushColor.get()));
    ini.WriteInteger(kSection, "Color2", int(f->Shape2->BrushColor.get()));
    ini.WriteBool(kSection, "Music", f->MusicBox->Checked);
    ini.WriteInteger(kSection, "Theme", f->TrackBar1->Position);
    ini.WriteInteger(kSection, "Mat-Speed", f->SpeedBar->Position);
    ini.WriteInteger(kSection, "VortexSize", f->VSizeBar->Position);
    ini.WriteInteger(kSection, "SolidVortexSize", f->VSizeBar2->Position);
    ini.WriteBool(kSection, "Scattered", f->Scattered->Checked);
    ini.WriteBool(kSection, "IncludeSV", f->IncludeSV->Checked);
    ini.WriteBool(kSection, "Sound", f->SoundBox->Checked);
    ini.WriteBool(kSection, "Volume", f->VolBox->Checked);
}
