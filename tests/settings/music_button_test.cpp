// The dialog's music Test button on the music player the flight form hands it.
#include <unistd.h>

#include <set>

#include "config_fixture.h"
#include "media/sound.h"

namespace {

// A Standard MIDI File with one note held for about twenty seconds.
void WriteTune(const std::string& path) {
    // One format 0 track at 96 ticks to the quarter note. The delta 0x9E 0x00 is 30 * 128 = 3840
    // ticks, or 40 quarters, which last 20 seconds at the default tempo of half a second each. The
    // 13 in the track header counts the bytes after it, so it must change with the events.
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                   'M', 'T', 'r', 'k', 0, 0, 0, 13,
                                   0x00, 0x90, 0x3C, 0x40,        // note on
                                   0x9E, 0x00, 0x80, 0x3C, 0x00,  // 3840 ticks later, note off
                                   0x00, 0xFF, 0x2F, 0x00};       // end of track
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class MusicTest : public ConfigTest {
protected:
    std::string oldDir;
    // The player is handed bare names such as "zendrikss.3", so the tunes are found only with
    // their folder as the working directory.
    void SetUp() override {
        ConfigTest::SetUp();
        oldDir = std::filesystem::current_path().string();
        std::filesystem::create_directory(dir.path / "music");
        for (int i = 1; i <= 4; ++i) WriteTune(dir.File("music/zendrikss." + std::to_string(i)));
        std::filesystem::current_path(dir.path / "music");
    }
    // Steps back out of the temporary folder before the base class tears down, and clears the
    // failure switch here so that a test that sets it cannot spoil the next one.
    void TearDown() override {
        std::filesystem::current_path(oldDir);
        headless::FailMusic(false);
        ConfigTest::TearDown();
    }
    TMediaPlayer* Player() { return &player; }

    // The dialog as the flight form leaves it: with its player to test on.
    TConfigFrm* Load(const char* text) {
        // The qualified name is needed: this Load hides the base one and would otherwise call
        // itself.
        TConfigFrm* f = ConfigTest::Load(text);
        f->MusicPlayer = &player;
        f->PlayTheme = PlayMusicTheme;
        return f;
    }

private:
    TMediaPlayer player{nullptr};
};


TEST_F(MusicTest, TestPlaysTheChosenThemeAndStopsIt) {
    TConfigFrm* f = Load(WithText("Theme=2\n"));
    f->TestBtn->Click();
    EXPECT_EQ(f->TestBtn->Caption.get(), "Stop");
    EXPECT_EQ(Player()->Mode(), mpPlaying);
    // Stored themes count from 0 and the files from 1, so Theme=2 plays file 3.
    EXPECT_EQ(Player()->FileName, "zendrikss.3");
    EXPECT_EQ(Player()->DeviceType, dtSequencer);
    EXPECT_TRUE(Player()->Notify);
    f->TestBtn->Click();
    EXPECT_EQ(f->TestBtn->Caption.get(), "Test");
    EXPECT_NE(Player()->Mode(), mpPlaying);
}

TEST_F(MusicTest, UncheckingMusicStopsThePlayerAndDisablesTheTest) {
    TConfigFrm* f = Load(nullptr);
    f->TestBtn->Click();
    ASSERT_EQ(Player()->Mode(), mpPlaying);
    f->MusicBox->UserToggle();
    EXPECT_NE(Player()->Mode(), mpPlaying);
    EXPECT_EQ(f->TestBtn->Caption.get(), "Test");
    for (TControl* c : std::initializer_list<TControl*>{f->TrackBar1, f->Label5, f->Label7, f->TestBtn})
        EXPECT_FALSE(c->Enabled) << c->Name;
}

TEST_F(MusicTest, ClosingTheDialogStopsTheMusic) {
    TConfigFrm* f = Load(nullptr);
    f->TestBtn->Click();
    ASSERT_EQ(Player()->Mode(), mpPlaying);
    f->FormClose();
    EXPECT_NE(Player()->Mode(), mpPlaying);
    EXPECT_EQ(f->WindowState, wsMinimized);
}

TEST_F(MusicTest, RandomThemeMayDifferFromClickToClick) {
    TConfigFrm* f = Load(WithText("Theme=4\n"));
    std::set<std::string> played;
    // Themes 0 to 3 name the four files and 4 draws one of them. Forty draws make a run of one
    // single file practically impossible.
    for (int i = 0; i < 40; ++i) {
        f->TestBtn->Click();
        played.insert(Player()->FileName);
        // Stops the tune, so that the next click starts a new one with a new draw.
        f->TestBtn->Click();
    }
    EXPECT_GT(played.size(), 1u);
    for (const std::string& name : played) EXPECT_EQ(name.rfind("zendrikss.", 0), 0u) << name;
}

TEST_F(MusicTest, MusicThatCannotOpenUnchecksTheMusicBox) {
    TConfigFrm* f = Load(nullptr);
    // Set after loading, so the music box is still checked when the click meets the failure.
    headless::FailMusic(true);
    f->TestBtn->Click();
    EXPECT_EQ(f->TestBtn->Caption.get(), "Test");
    EXPECT_FALSE(f->MusicBox->Checked);
    EXPECT_FALSE(f->TestBtn->Enabled);
}

}  // namespace
