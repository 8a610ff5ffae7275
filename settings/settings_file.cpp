// The settings file: moves the stored values between ZendrikSS.ini and the
// dialog's controls, and derives the run-time values once per start.
#include <cstdio>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/inifile.h"
#include "platform/pixel_scale.h"
#include "platform/runtime.h"
#include "render3d/renderer.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

const char* const kSettingsFile = "ZendrikSS.ini";
const char* const kSection = "Tilvane Screen Saver";

// A stored index that names no entry of the list falls back to the default,
// so no scene ever works with "no selection".
int InList(int v, const TComboBox* list, int def) { return v >= 0 && v < int(list->Items.size()) ? v : def; }

// The stored "PixelSize": 1 to 4; anything else, or nothing, is automatic (0).
int PixelSizeFrom(const std::string& text) {
    int v = 0;
    return ParseIniInteger(text, v) && v >= 1 && v <= 4 ? v : 0;
}

// One key of the file: how it is read and written, its default, and where
// its value lives. Integer and boolean keys go through get and set (set does
// what loading that control entails); text keys through a member of the
// store's Settings. A kept integer is both: its text as stored, which a save
// writes back as it stood while the value is still the one it was read as
// (fromText), so a value this reader takes as the default stays in the file.
struct SettingKey {
    const char* name;
    enum Form { Integer, Boolean, Text, KeptInteger } form;
    int def;
    int (*get)(const TConfigFrm& f);
    void (*set)(TConfigFrm& f, int v);
    std::string SettingsValues::*text;
    int (*fromText)(const std::string& text) = nullptr;
};

// Every stored key, in the order both loading and saving take them.
const SettingKey kKeys[] = {
    {"Oskel", SettingKey::Integer, 0, [](const TConfigFrm& f) { return int(f.Oskel->ItemIndex); },
     [](TConfigFrm& f, int v) { f.Oskel->ItemIndex = InList(v, f.Oskel, 0); }, nullptr},
    {"Type", SettingKey::Integer, 4, [](const TConfigFrm& f) { return int(f.Type1->ItemIndex); },
     [](TConfigFrm& f, int v) { f.Type1->ItemIndex = InList(v, f.Type1, 4); }, nullptr},
    {"Color1", SettingKey::Integer, 16777215, [](const TConfigFrm& f) { return int(f.Shape1->BrushColor.get()); },
     [](TConfigFrm& f, int v) { f.Shape1->BrushColor = TColor(v); }, nullptr},
    {"Color2", SettingKey::Integer, 8388608, [](const TConfigFrm& f) { return int(f.Shape2->BrushColor.get()); },
     [](TConfigFrm& f, int v) { f.Shape2->BrushColor = TColor(v); }, nullptr},
    {"Music", SettingKey::Boolean, 1, [](const TConfigFrm& f) { return int(f.MusicBox->Checked.get()); },
     [](TConfigFrm& f, int v) { f.MusicBox->Checked = v != 0; }, nullptr},
    {"Theme", SettingKey::Integer, 4, [](const TConfigFrm& f) { return int(f.TrackBar1->Position); },
     [](TConfigFrm& f, int v) { f.TrackBar1->Position = v; }, nullptr},
    {"Mat-Speed", SettingKey::Integer, 25, [](const TConfigFrm& f) { return int(f.SpeedBar->Position); },
     [](TConfigFrm& f, int v) { f.SpeedBar->Position = v; }, nullptr},
    {"VortexSize", SettingKey::Integer, 30, [](const TConfigFrm& f) { return int(f.VSizeBar->Position); },
     [](TConfigFrm& f, int v) {
         f.VSizeBar->Position = v;
         f.Values.LoadedVortexSize = f.VSizeBar->Position;
     },
     nullptr},
    {"SolidVortexSize", SettingKey::Integer, 30, [](const TConfigFrm& f) { return int(f.VSizeBar2->Position); },
     [](TConfigFrm& f, int v) { f.VSizeBar2->Position = v; }, nullptr},
    {"Scattered", SettingKey::Boolean, 1, [](const TConfigFrm& f) { return int(f.Scattered->Checked.get()); },
     [](TConfigFrm& f, int v) { f.Scattered->Checked = v != 0; }, nullptr},
    {"IncludeSV", SettingKey::Boolean, 1, [](const TConfigFrm& f) { return int(f.IncludeSV->Checked.get()); },
     [](TConfigFrm& f, int v) { f.IncludeSV->Checked = v != 0; }, nullptr},
    {"Sound", SettingKey::Boolean, 1, [](const TConfigFrm& f) { return int(f.SoundBox->Checked.get()); },
     [](TConfigFrm& f, int v) {
         f.SoundBox->Checked = v != 0;
         f.Values.SoundEnabled = f.SoundBox->Checked;
     },
     nullptr},
    {"Volume", SettingKey::Boolean, 1, [](const TConfigFrm& f) { return int(f.VolBox->Checked.get()); },
     [](TConfigFrm& f, int v) {
         f.VolBox->Checked = v != 0;
         f.Values.VolumeEffectsEnabled = f.VolBox->Checked;
     },
     nullptr},
    // Keys with no control: kept as they are from load to save.
    {"PixelSize", SettingKey::KeptInteger, 0, [](const TConfigFrm& f) { return int(f.Settings.PixelSize); },
     [](TConfigFrm& f, int v) { f.Settings.PixelSize = v; }, &SettingsValues::PixelSizeText, PixelSizeFrom},
    {"DesktopPicture", SettingKey::Text, 0, nullptr, nullptr, &SettingsValues::DesktopPicture},
};

void LoadKey(const TMemIniFile& ini, const SettingKey& k, TConfigFrm& f) {
    switch (k.form) {
    case SettingKey::Integer: k.set(f, ini.ReadInteger(kSection, k.name, k.def)); break;
    case SettingKey::Boolean: k.set(f, ini.ReadBool(kSection, k.name, k.def != 0)); break;
    case SettingKey::Text: f.Settings.*k.text = ini.ReadString(kSection, k.name, ""); break;
    case SettingKey::KeptInteger:
        f.Settings.*k.text = ini.ReadString(kSection, k.name, "");
        k.set(f, k.fromText(f.Settings.*k.text));
        break;
    }
}

void SaveKey(TMemIniFile& ini, const SettingKey& k, const TConfigFrm& f) {
    switch (k.form) {
    case SettingKey::Integer: ini.WriteInteger(kSection, k.name, k.get(f)); break;
    case SettingKey::Boolean: ini.WriteBool(kSection, k.name, k.get(f) != 0); break;
    case SettingKey::Text: ini.WriteString(kSection, k.name, f.Settings.*k.text); break;
    case SettingKey::KeptInteger: {
        const std::string& text = f.Settings.*k.text;
        if (!text.empty() && k.fromText(text) == k.get(f)) ini.WriteString(kSection, k.name, text);
        else ini.WriteInteger(kSection, k.name, k.get(f));
        break;
    }
    }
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
    TMemIniFile ini(SettingsFilePath(kSettingsFile));
    if (!ini.ReadProblem().empty()) {
        // Not an error for the saver: it runs on the defaults, and says why.
        std::fprintf(stderr, "zendrikss: not reading the settings file %s: %s; using the defaults\n",
                     ini.FileName().c_str(), ini.ReadProblem().c_str());
        TraceEvent("settings.read", {F("file", ini.FileName()), F("ok", false), F("error", ini.ReadProblem())});
    }
    srand(TimeSeed());

    for (const SettingKey& k : kKeys) LoadKey(ini, k, *f);

    RunTimeValues& V = f->Values;
    if (!V.SoundEnabled) V.VolumeEffectsEnabled = false;
    if (V.VolumeEffectsEnabled) V.InitialWaveVolume = GetWaveVolume();

    V.SceneBackground = ChooseSceneBackground();
    // The second "Random" entry comes back as the first.
    if (f->Oskel->ItemIndex > 2) f->Oskel->ItemIndex = 0;
    V.SceneHero = ChooseSceneHero();

    f->UpdateTypeControls();
}

BackgroundStyle TConfigFrm::BackgroundSettings() {
    BackgroundStyle style;
    style.SceneBackground = Values.SceneBackground;
    style.SceneHero = Values.SceneHero;
    style.C1 = Shape1->BrushColor;
    style.C2 = Shape2->BrushColor;
    style.VortexSize = VSizeBar->Position;
    style.SolidVortexSize = VSizeBar2->Position;
    style.Scattered = Scattered->Checked;
    style.LoadedVortexSize = &Values.LoadedVortexSize;
    style.StarSeed = TimeSeed();
    return style;
}

// The screen's two keys are needed before any form exists: the first form
// takes the screen's logical size and the desktop as it is created.
void LoadScreenSettings() {
    TMemIniFile ini(SettingsFilePath(kSettingsFile));
    platform::UseStoredScreenSettings(PixelSizeFrom(ini.ReadString(kSection, "PixelSize", "")),
                                      ini.ReadString(kSection, "DesktopPicture", ""));
}

// All keys in one replacement of the file: a save that fails leaves the old
// file whole.
void SaveSettings() {
    TMemIniFile ini(SettingsFilePath(kSettingsFile));
    for (const SettingKey& k : kKeys) SaveKey(ini, k, *ConfigFrm);
    ini.UpdateFile();
}
