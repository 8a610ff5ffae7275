// LoadSettings and SaveSettings: the keys, their defaults, the value forms,
// the clamping and the run-time values derived on load.
#include <cstdlib>
#include <sstream>

#include "config_fixture.h"
#include "platform/audio.h"
#include "platform/inifile.h"
#include "platform/runtime.h"

namespace {

const char* const kHead = "[Tilvane Screen Saver]\n";

// The body lands inside the section the settings are read from. Without the header its keys would
// belong to no named section and count as missing.
std::string WithHead(const std::string& body) { return kHead + body; }

TEST_F(ConfigTest, NoFileGivesTheDefaults) {
    TConfigFrm* f = Load(nullptr);
    EXPECT_EQ(f->Oskel->ItemIndex, 0);
    EXPECT_EQ(f->Type1->ItemIndex, 4);
    // Colours are plain integers: the default of Shape2, 0x800000, is the 8388608 that a save
    // writes.
    EXPECT_EQ(f->Shape1->BrushColor, 0xFFFFFFu);
    EXPECT_EQ(f->Shape2->BrushColor, 0x800000u);
    EXPECT_TRUE(f->MusicBox->Checked);
    EXPECT_EQ(f->TrackBar1->Position, 4);
    EXPECT_EQ(f->SpeedBar->Position, 25);  // not the designed 20
    EXPECT_EQ(f->VSizeBar->Position, 30);
    EXPECT_EQ(f->VSizeBar2->Position, 30);
    EXPECT_TRUE(f->Scattered->Checked);
    EXPECT_TRUE(f->IncludeSV->Checked);
    EXPECT_TRUE(f->SoundBox->Checked);
    EXPECT_TRUE(f->VolBox->Checked);
    EXPECT_TRUE(f->Values.SoundEnabled);
    EXPECT_TRUE(f->Values.VolumeEffectsEnabled);
    EXPECT_EQ(f->Values.LoadedVortexSize, 30);
    // Oskel 0 is a random choice between two heroes and Type 4 a random choice among four
    // backgrounds, so only the ranges can be checked.
    EXPECT_TRUE(f->Values.SceneHero == 1 || f->Values.SceneHero == 2);
    EXPECT_TRUE(f->Values.SceneBackground >= 0 && f->Values.SceneBackground <= 3);
    // Loading checked the music box, which enabled the theme controls.
    EXPECT_TRUE(f->TrackBar1->Enabled);
    EXPECT_TRUE(f->TestBtn->Enabled);
    // The Display group shows the controls of "Random".
    EXPECT_TRUE(f->IncludeSV->Visible);
    EXPECT_TRUE(f->Label9->Visible);
    EXPECT_FALSE(f->VSizeBar->Visible);
    EXPECT_FALSE(f->Label2->Visible);
    EXPECT_FALSE(std::filesystem::exists(IniPath()));  // loading writes nothing
}

TEST_F(ConfigTest, SoundOffTurnsVolumeEffectsOffAndNeverReadsTheVolume) {
    // A value unlike the default 0xFFFFFFFF, so that reading the volume by mistake would show in
    // InitialWaveVolume.
    SetWaveVolume32(0x11112222u);
    TConfigFrm* f = Load(WithHead("Sound=0\nVolume=1\n").c_str());
    EXPECT_FALSE(f->Values.SoundEnabled);
    EXPECT_FALSE(f->Values.VolumeEffectsEnabled);
    EXPECT_EQ(f->Values.InitialWaveVolume, 0xFFFFFFFFu);  // its default, not the volume
    // The box keeps the stored Volume=1 although the effects are off for this run; turning the
    // sound off only greys it, and the user's choice is not lost.
    EXPECT_TRUE(f->VolBox->Checked);
    EXPECT_FALSE(f->VolBox->Enabled);
    // The wave volume outlives the form, so it is put back to full for the tests that follow.
    SetWaveVolume32(0xFFFFFFFFu);
}

TEST_F(ConfigTest, VolumeEffectsReadTheStartingVolume) {
    SetWaveVolume32(0x11112222u);
    EXPECT_EQ(Load(nullptr)->Values.InitialWaveVolume, 0x11112222u);
    SetWaveVolume32(0xFFFFFFFFu);
}

TEST_F(ConfigTest, RandomTypeWithoutSolidVortexNeverPicksIt) {
    EXPECT_NE(Load(WithHead("Type=4\nIncludeSV=0\n").c_str())->Values.SceneBackground, 3);
    bool others[3] = {};
    // With three backgrounds drawn evenly, the chance that 400 draws miss one of them is
    // negligible. The draws use the settings that the Load above left in place.
    for (int i = 0; i < 400; ++i) {
        int bg = ChooseSceneBackground();
        // This must be an ASSERT: bg indexes the array on the next line, and a value of 3 would
        // write past its end.
        ASSERT_TRUE(bg >= 0 && bg <= 2) << bg;
        others[bg] = true;
    }
    EXPECT_TRUE(others[0] && others[1] && others[2]);
}

// Index 3 is a second entry that also means a random hero. Loading folds it into index 0, so the
// next save stores 0 and the 3 is gone from the file.
TEST_F(ConfigTest, SecondRandomHeroComesBackAsTheFirst) {
    TConfigFrm* f = Load(WithHead("Oskel=3\n").c_str());
    EXPECT_EQ(f->Oskel->ItemIndex, 0);
    EXPECT_TRUE(f->Values.SceneHero == 1 || f->Values.SceneHero == 2);
    SaveSettings();
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Tilvane Screen Saver", "Oskel", ""), "0");
}

TEST_F(ConfigTest, StoredValuesLoadIntoTheirControls) {
    // Each row carries its own predicate, since one body may touch several controls and derived
    // values. Sizes clamp to 6..60 and the speed has a lower bound of 10, whereas list indices out
    // of range fall back to their defaults: Type=9 gives 4, the default, and not the nearest valid
    // index.
    struct Case {
        const char* body;
        const char* what;
        std::function<bool(TConfigFrm*)> holds;
    } cases[] = {
        {"VortexSize=100\n", "size clamps to 60",
         [](TConfigFrm* f) { return f->VSizeBar->Position == 60 && f->Values.LoadedVortexSize == 60; }},
        {"VortexSize=2\nSolidVortexSize=99\n", "sizes clamp",
         [](TConfigFrm* f) { return f->VSizeBar->Position == 6 && f->VSizeBar2->Position == 60; }},
        {"Mat-Speed=5\nTheme=9\n", "speed and theme clamp",
         [](TConfigFrm* f) { return f->SpeedBar->Position == 10 && f->TrackBar1->Position == 4; }},
        {"Music=7\n", "non-zero is on", [](TConfigFrm* f) { return f->MusicBox->Checked.get(); }},
        {"Music=0\n", "zero is off", [](TConfigFrm* f) { return !f->MusicBox->Checked; }},
        {"Color1=0x0000FF\nColor2=$00FF00\n", "hexadecimal colours",
         [](TConfigFrm* f) { return f->Shape1->BrushColor == 255u && f->Shape2->BrushColor == 0x00FF00u; }},
        {"Type=abc\nTheme=\nMat-Speed=12345678901234567890\nColor1=12abc\n", "garbage is the default",
         [](TConfigFrm* f) {
             // Four ways to be unusable: letters, an empty value, a number too large for an int,
             // and digits followed by text. Each key falls back by itself, and 12abc is not read
             // as 12.
             return f->Type1->ItemIndex == 4 && f->TrackBar1->Position == 4 && f->SpeedBar->Position == 25 &&
                    f->Shape1->BrushColor == 0xFFFFFFu;
         }},
        {"Type=9\nOskel=-1\n", "indices outside the lists are the defaults",
         [](TConfigFrm* f) { return f->Type1->ItemIndex == 4 && f->Oskel->ItemIndex == 0; }},
        {"Type=5\nOskel=4\n", "one past the end too",
         [](TConfigFrm* f) { return f->Type1->ItemIndex == 4 && f->Oskel->ItemIndex == 0; }},
        {"Type=1\nOskel=2\n", "plain indices",
         [](TConfigFrm* f) { return f->Type1->ItemIndex == 1 && f->Values.SceneBackground == 1 && f->Values.SceneHero == 2; }},
        {"Theme=1\nVortexSize=20\nType=0\n", "labels follow their bars",
         [](TConfigFrm* f) { return f->Label5->Caption.get() == "2" && f->Label2->Caption.get() == "20"; }},
        {"Scattered=0\nIncludeSV=0\nSound=0\nVolume=0\n", "booleans off",
         [](TConfigFrm* f) {
             return !f->Scattered->Checked && !f->IncludeSV->Checked && !f->SoundBox->Checked && !f->VolBox->Checked;
         }},
    };
    for (const Case& c : cases) {
        // Every row gets a freshly loaded form, so no control keeps a value from the row before.
        TConfigFrm* f = Load(WithHead(c.body).c_str());
        EXPECT_TRUE(c.holds(f)) << c.what;
    }
}

TEST_F(ConfigTest, FileFormsFollowTheProfileRules) {
    // Section and key names match in any case, blanks around names and values are dropped, and one
    // layer of quotes comes off before the number is parsed, so "0" in quotes switches the music
    // off.
    TConfigFrm* f = Load(
        "; my settings\r\n"
        "[tilvane SCREEN saver]\r\n"
        "  TYPE  =  1  \r\n"
        "type=2\r\n"
        "vortexsize = 44\r\n"
        "Music = \"0\"\r\n");
    EXPECT_EQ(f->Type1->ItemIndex, 1);  // the first of the duplicates
    EXPECT_EQ(f->VSizeBar->Position, 44);
    EXPECT_FALSE(f->MusicBox->Checked);
}

TEST_F(ConfigTest, SaveWritesEveryKeyAndKeepsEverythingElse) {
    // Music and Type stand in the reverse of the saving order and after an unknown key, which
    // shows that existing lines are rewritten in place and not sorted.
    const std::string before =
        "; kept comment\n"
        "[Elsewhere]\n"
        "Mine=yes\n"
        "\n"
        "[Tilvane Screen Saver]\n"
        "Unknown=42\n"
        "Music=7\n"
        "Type=3\n";
    TConfigFrm* f = Load(before.c_str());
    // Changed on the controls and not in the file, so the saved 255 and 0 can only have come from
    // the form.
    f->Shape1->BrushColor = 0x0000FF;
    f->SoundBox->Checked = false;
    SaveSettings();

    const std::string after = ReadText(IniPath());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // everything up to the first known key must be unchanged to the byte.
    EXPECT_EQ(after.rfind("; kept comment\n[Elsewhere]\nMine=yes\n\n[Tilvane Screen Saver]\nUnknown=42\n", 0), 0u)
        << after;
    TIniFile ini(IniPath());
    const char* S = "Tilvane Screen Saver";
    // The values are in the form a save gives them. Colours turn decimal, Music=7 comes back as 1
    // because the check box holds only on or off, and Volume stays 1 although the sound is now
    // off.
    struct { const char* key; const char* want; } keys[] = {
        {"Oskel", "0"},      {"Type", "3"},       {"Color1", "255"},    {"Color2", "8388608"},
        {"Music", "1"},      {"Theme", "4"},      {"Mat-Speed", "25"},  {"VortexSize", "30"},
        {"SolidVortexSize", "30"}, {"Scattered", "1"}, {"IncludeSV", "1"}, {"Sound", "0"},
        {"Volume", "1"},     {"PixelSize", "0"},
    };
    for (auto k : keys) EXPECT_EQ(ini.ReadString(S, k.key, "<none>"), k.want) << k.key;
    // Each key appears once, in the order of the table.
    std::string order;
    // Collects the name before the first "=" of every line. Headers and the comment have no "="
    // and drop out, and a key written twice would show up twice in the list.
    std::istringstream lines(after);
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos) order += line.substr(0, line.find('=')) + " ";
    // Mine, Unknown, Music and Type keep their old places; the missing keys follow the last key of
    // the section in table order.
    EXPECT_EQ(order,
              "Mine Unknown Music Type Oskel Color1 Color2 Theme Mat-Speed VortexSize SolidVortexSize Scattered "
              "IncludeSV Sound Volume PixelSize DesktopPicture ");
    EXPECT_NE(after.find("\nDesktopPicture=\n"), std::string::npos) << after;  // empty: the live snapshot
}

// The two keys with no control: plain values, kept from load to save.
TEST_F(ConfigTest, PixelSizeAndDesktopPictureLoadAsPlainValues) {
    // PixelSize accepts 0 to 4, in decimal or hexadecimal. Anything else loads as 0, and a missing
    // picture loads as the empty string.
    struct Case {
        const char* body;
        int pixelSize;
        const char* picture;
    } cases[] = {
        {"", 0, ""},
        {"PixelSize=1\nDesktopPicture=/home/me/calm.png\n", 1, "/home/me/calm.png"},
        {"PixelSize=4\nDesktopPicture=\"/home/me/My Pictures/a b.bmp\"\n", 4, "/home/me/My Pictures/a b.bmp"},
        {"PixelSize=0x2\n", 2, ""},
        {"PixelSize=5\n", 0, ""},  // out of range: automatic
        {"PixelSize=-1\n", 0, ""},
        {"PixelSize=big\nDesktopPicture=\n", 0, ""},
    };
    for (const Case& c : cases) {
        const SettingsValues& got = Load(WithHead(c.body).c_str())->Settings;
        EXPECT_EQ(got.PixelSize, c.pixelSize) << c.body;
        EXPECT_EQ(got.DesktopPicture, c.picture) << c.body;
    }
}

// A file written by a reader that knows no new keys, and one that has them:
// both save as before, every other key and line kept, the new keys as they were.
TEST_F(ConfigTest, FilesWithAndWithoutTheNewKeysSaveAsBefore) {
    // Every key but the two new ones, already written exactly as a save writes it, so that a load
    // and save must give back the same bytes. Most values differ from the defaults, so a key that
    // failed to load would be saved differently and show up.
    const std::string common =
        "; mine\r\n[Tilvane Screen Saver]\r\nOskel=2\r\nType=1\r\nColor1=255\r\nColor2=8388608\r\nMusic=0\r\n"
        "Theme=3\r\nMat-Speed=40\r\nVortexSize=20\r\nSolidVortexSize=50\r\nScattered=0\r\nIncludeSV=1\r\n"
        "Sound=1\r\nVolume=0\r\n";
    // The third row shows what a rewrite does to a line: the file's spelling "pixelsize" stays
    // while the blanks around the "=" and the value go. The last row keeps 0x2 as text, although
    // it loads as 2.
    struct Case {
        std::string before, after;
    } cases[] = {
        {common, common + "PixelSize=0\r\nDesktopPicture=\r\n"},
        {common + "PixelSize=3\r\nDesktopPicture=/pics/quiet.png\r\n[Other]\r\nX=1\r\n",
         common + "PixelSize=3\r\nDesktopPicture=/pics/quiet.png\r\n[Other]\r\nX=1\r\n"},
        {common + "Unknown=yes\r\npixelsize = 2 \r\n", common + "Unknown=yes\r\npixelsize=2\r\nDesktopPicture=\r\n"},
        // Out of range or garbled: automatic here, and kept for a reader that knows better.
        {common + "PixelSize=9\r\nDesktopPicture=/p.bmp\r\n", common + "PixelSize=9\r\nDesktopPicture=/p.bmp\r\n"},
        {common + "PixelSize=big\r\nDesktopPicture=/missing/file.png\r\n",
         common + "PixelSize=big\r\nDesktopPicture=/missing/file.png\r\n"},
        {common + "PixelSize=0x2\r\nDesktopPicture=\r\n", common + "PixelSize=0x2\r\nDesktopPicture=\r\n"},
    };
    for (const Case& c : cases) {
        Load(c.before.c_str());
        SaveSettings();
        // Compares whole files, so a moved line, a changed line end or a second copy of a key
        // fails as well.
        EXPECT_EQ(ReadText(IniPath()), c.after);
    }
    // A value that changed after loading is written as itself.
    Load((common + "PixelSize=9\r\n").c_str())->Settings.PixelSize = 3;
    // The 9 had loaded as 0. Its text is kept only while the setting still has the value it loaded
    // with, and 3 is a real change, so the 9 is replaced.
    SaveSettings();
    EXPECT_EQ(ReadText(IniPath()), common + "PixelSize=3\r\nDesktopPicture=\r\n");
}

// One save is one replacement: the trace shows one write with every key.
TEST_F(ConfigTest, ASaveReplacesTheFileOnce) {
    WriteText(IniPath(), WithHead("Type=1\n"));
    Load(nullptr);
    // Emptied after loading, so that only the writes of the save are counted.
    ClearTraceLog();
    SaveSettings();
    std::vector<std::string> writes;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "settings.write") writes.push_back(r.Get("keys"));
    // Comparing the whole list checks the number of writes and their keys together; a save that
    // wrote key by key would leave fifteen records. The trace stores the text in quotes, hence the
    // escaped ones here.
    EXPECT_EQ(writes, std::vector<std::string>{"\"Oskel,Type,Color1,Color2,Music,Theme,Mat-Speed,VortexSize,"
                                               "SolidVortexSize,Scattered,IncludeSV,Sound,Volume,PixelSize,"
                                               "DesktopPicture\""});
}

TEST_F(ConfigTest, SaveIntoAFolderThatCannotBeWrittenThrows) {
    WriteText(dir.File("blocked"), "a file where the folder should be");
    // The configuration folder is now an ordinary file, so the settings file cannot be created
    // below it. Unlike taking away permissions, this also stops root.
    setenv("XDG_CONFIG_HOME", dir.File("blocked").c_str(), 1);
    Load(nullptr);
    // Loading from such a path quietly gives the defaults, but a failed save has to reach the
    // caller.
    EXPECT_THROW(SaveSettings(), EIniFileError);
}

}  // namespace
