// The flight's music on the headless player: which file each show opens,
// what a missing file or device does, and the end-of-music notice.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "media/sound.h"
#include "tests/flight/flight_fixture.h"
#include "tests/support/sound_files.h"

using namespace flighttest;
namespace fs = std::filesystem;

namespace {

// Music files by bare name in a folder of their own, made the current one.
class FlightMusic : public SaverForms {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zendrik_music_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        saved_ = fs::current_path();
        fs::current_path(dir_);
        Fresh();
    }
    // All four themes in place, new forms, music on.
    void Fresh() {
        for (int theme = 0; theme < 4; ++theme) WriteTheme(theme);
        StartForms();
        ConfigFrm->MusicBox->Checked = true;
        ClearTraceLog();
    }
    void TearDown() override {
        SaverForms::TearDown();
        fs::current_path(saved_);
        fs::remove_all(dir_);
    }
    void WriteTheme(int theme) {
        const auto tune = testsound::ShortTune();
        std::ofstream(dir_ / MusicFileName(theme), std::ios::binary)
            .write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    }
    // "ev file" for every music event, in order.
    static std::vector<std::string> MusicEvents() {
        std::vector<std::string> out;
        for (const TraceRecord& r : TraceLog())
            if (r.ev.rfind("music.", 0) == 0) {
                std::string file = r.Get("file");
                out.push_back(r.ev + " " + file.substr(1, file.size() - 2) + (r.Get("ok") == "false" ? " failed" : ""));
            }
        return out;
    }
    fs::path dir_, saved_;
};

TEST_F(FlightMusic, EachThemeOpensItsFileAndPlaysIt) {
    for (int theme = 0; theme < 4; ++theme) {
        ConfigFrm->TrackBar1->Position = theme;
        ClearTraceLog();
        StartFlight(0);
        const std::string file = "zendrikss." + std::to_string(theme + 1);
        EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"music.open " + file, "music.play " + file}));
        EXPECT_EQ(Form1->MediaPlayer1->DeviceType, dtSequencer);
        Form1->Hide();
    }
}

TEST_F(FlightMusic, RandomThemePicksAllFourOverManyFlights) {
    ConfigFrm->TrackBar1->Position = 4;
    std::set<std::string> opened;
    for (int show = 0; show < 40; ++show) {
        StartFlight(0);
        opened.insert(Form1->MediaPlayer1->FileName);
        Form1->Hide();
        headless::Advance(1000);
    }
    EXPECT_EQ(opened, (std::set<std::string>{"zendrikss.1", "zendrikss.2", "zendrikss.3", "zendrikss.4"}));
}

TEST_F(FlightMusic, UncheckedMusicNeverOpensThePlayer) {
    ConfigFrm->MusicBox->Checked = false;
    StartFlight(0);
    for (int n = 0; n < 50; ++n) Frame();
    Form1->Hide();
    EXPECT_TRUE(MusicEvents().empty());
}

TEST_F(FlightMusic, HidingTheFlightStopsAndClosesTheMusic) {
    ConfigFrm->TrackBar1->Position = 1;
    StartFlight(0);
    Frame();
    Form1->Hide();
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"music.open zendrikss.2", "music.play zendrikss.2",
                                                       "music.stop zendrikss.2", "music.close zendrikss.2"}));
    EXPECT_FALSE(Form1->Timer1->Enabled);
}

TEST_F(FlightMusic, MusicThatCannotOpenTurnsMusicOffAndTheFlightGoesOn) {
    struct {
        const char* what;
        bool removeFile, noDevice;
    } cases[] = {{"missing file", true, false}, {"no MIDI device", false, true}};
    for (auto c : cases) {
        Fresh();
        if (c.removeFile) fs::remove(dir_ / "zendrikss.3");
        headless::FailMusic(c.noDevice);
        ConfigFrm->TrackBar1->Position = 2;
        StartFlight(0);
        EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"music.open zendrikss.3 failed"})) << c.what;
        EXPECT_FALSE(ConfigFrm->MusicBox->Checked) << c.what;
        for (int n = 0; n < 120; ++n) Frame();
        EXPECT_TRUE(Form1->Visible());
        EXPECT_TRUE(Form1->flight.Cruising) << "the flight went on";

        // Off for the rest of the run, even once the file is back.
        headless::FailMusic(false);
        WriteTheme(2);
        Form1->Hide();
        StartFlight(0);
        EXPECT_EQ(MusicEvents().size(), 1u) << c.what;
    }
}

TEST_F(FlightMusic, EndOfTheTuneResetsTheTestButtonAndNothingRestarts) {
    ConfigFrm->TrackBar1->Position = 0;
    StartFlight(0);
    ConfigFrm->TestBtn->Caption = "Stop";
    for (int n = 0; n < 150; ++n) Frame();  // the tune lasts a second
    EXPECT_EQ(ConfigFrm->TestBtn->Caption.get(), "Test");
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"music.open zendrikss.1", "music.play zendrikss.1",
                                                       "music.notify zendrikss.1"}));
    // A track that ended leaves the player open but not playing: hiding
    // the flight then has nothing to stop.
    Form1->Hide();
    EXPECT_EQ(MusicEvents().size(), 3u);
}

}  // namespace
