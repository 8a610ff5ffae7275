// Trouble met calmly: a stop from outside, no display, damaged music and
// settings files, a screen that changes size while the saver runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "settings/settings_values.h"
#include "tests/app/process.h"
#include "tests/support/saver_forms.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Position of the first trace line holding text at or after from; npos if none.
std::size_t Find(const std::string& trace, const std::string& text, std::size_t from = 0) {
    return trace.find(text, from);
}

// A saver on the virtual clock that would run for days: only a stop ends it.
std::vector<std::string> EndlessSaver(const fs::path& trace) {
    return {"--headless", "--screen=640x480", "--seed=3", "--run-ms=100000000000", "--trace=" + trace.string(), "/s"};
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheRunAsInputWouldWithMusicStoppedAndVolumeRestored) {
    const int signal = GetParam();
    RunDir dir;
    fs::path trace = dir.path / "trace.jsonl";
    Child run(dir, EndlessSaver(trace));
    // Wait for the flight's music, then stop the run in the middle of it.
    ASSERT_TRUE(WaitFor([&] { return Slurp(trace).find(R"("ev":"music.play")") != std::string::npos || !run.Running(); }))
        << run.Stderr();
    run.Signal(signal);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(10))) << "the signal did not end the run";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();

    std::string log = Slurp(trace);
    std::size_t stop = Find(log, R"("ev":"run.stop","signal":)" + std::to_string(signal) + "}");
    ASSERT_NE(stop, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The close order of a run ended by input, after the stop.
    std::size_t at = stop;
    for (const char* step : {R"("ev":"form.close","form":"Form1")", R"("ev":"form.close","form":"Form2")",
                             R"("ev":"saver.running","on":false)", R"("ev":"form.close","form":"ConfigFrm")",
                             R"("ev":"music.stop")", R"("ev":"form.hide","form":"Form1")",
                             R"("ev":"run.exit","code":0)"}) {
        at = Find(log, step, at);
        ASSERT_NE(at, std::string::npos) << "missing after the stop: " << step << "\n" << log.substr(stop);
    }
    // The volume the run started with is the last one set.
    std::size_t lastVolume = log.rfind(R"("ev":"volume.set")");
    ASSERT_NE(lastVolume, std::string::npos);
    std::string line = log.substr(lastVolume, log.find('\n', lastVolume) - lastVolume);
    EXPECT_NE(line.find(R"("value":4294967295)"), std::string::npos) << line;
    EXPECT_EQ(Find(log, R"("ev":"scene.)", stop), std::string::npos) << "a scene went on after the stop";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return sigabbrev_np(info.param); });

struct DisplayCase {
    const char* name;
    const char* display;  // nullptr: DISPLAY unset
    const char* message;
};

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, SaysSoPlainlyAndEndsWithOne) {
    DisplayCase c = GetParam();
    RunDir dir;
    std::vector<std::pair<std::string, std::string>> env;
    if (c.display) env.push_back({"DISPLAY", c.display});
    Child run(dir, {"/s"}, false, "run", env);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find(c.message), std::string::npos) << run.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplay,
    ::testing::Values(DisplayCase{"Unset", nullptr, "no display: DISPLAY is not set"},
                      DisplayCase{"Unreachable", ":97531", "cannot open the display :97531"}),
    [](const auto& info) { return info.param.name; });

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

TEST(DamagedMusic, TheRunGoesOnWithoutMusic) {
    RunDir dir;
    // The current folder comes first in the music lookup.
    fs::path here = dir.path / "cwd";
    WriteFile(here / "zendrikss.1", "MThd\x00\x00\x00\x06 cut short");
    for (const char* name : {"zendrikss.2", "zendrikss.3", "zendrikss.4"})
        WriteFile(here / name, std::string("RIFF\xff\xff\x00garbage", 14));
    fs::path trace = dir.path / "trace.jsonl";
    fs::path old = fs::current_path();
    fs::current_path(here);
    Child run(dir, {"--headless", "--screen=640x480", "--seed=3", "--run-ms=80000", "--trace=" + trace.string(), "/s"});
    fs::current_path(old);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(60)));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();

    std::string log = Slurp(trace);
    std::size_t failed = Find(log, R"("ok":false)", Find(log, R"("ev":"music.open")"));
    ASSERT_NE(failed, std::string::npos) << "the damaged music was not tried";
    EXPECT_EQ(Find(log, R"("ev":"music.play")"), std::string::npos);
    // A landing and the next flight form still followed.
    std::size_t landing = Find(log, R"("ev":"scene.landing")", failed);
    ASSERT_NE(landing, std::string::npos);
    EXPECT_NE(Find(log, R"("ev":"form.show","form":"Form1")", landing), std::string::npos);
}

// A settings file that went wrong: a cut-off line, binary junk, numbers
// that are no numbers, a header without its bracket.
const std::string kDamagedSettings = std::string(
    "\xEF\xBB\xBF[Tilvane Screen Saver]\r\n"
    "Type=\x01\x02\x03\r\n"
    "Oskel=99999999999\r\n"
    "Color1=0xZZ\r\n"
    "; the user's note\r\n"
    "junk without an equals sign\r\n"
    "\xff\xfe\x00\x00 binary\r\n"
    "[Other section\r\n"
    "Theme=4 ; four\r\n"
    "Mat-Spe", 150);

class DamagedSettings : public ::testing::Test {
protected:
    RunDir dir;
    fs::path ini = dir.path / "config" / "ZendrikSS.ini";
    void SetUp() override { WriteFile(ini, kDamagedSettings); }
};

TEST_F(DamagedSettings, TheSaverRunsOnTheDefaults) {
    fs::path trace = dir.path / "trace.jsonl";
    Child run(dir, {"--headless", "--screen=640x480", "--seed=3", "--run-ms=30000", "--trace=" + trace.string(), "/s"});
    ASSERT_TRUE(run.Wait(std::chrono::seconds(60)));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_NE(Slurp(trace).find(R"("ev":"scene.flight-end")"), std::string::npos);
    EXPECT_EQ(Slurp(ini), kDamagedSettings) << "a saver run changed the settings file";
}

TEST_F(DamagedSettings, TheDefaultsAreUsedAndTheNextSaveKeepsEveryOtherByte) {
    setenv("XDG_CONFIG_HOME", (dir.path / "config").c_str(), 1);
    headless::Start(640, 480, 3);
    CreateSaverForms();
    EXPECT_EQ(ConfigFrm->Type1->ItemIndex, 4);
    EXPECT_EQ(ConfigFrm->Oskel->ItemIndex, 0);
    EXPECT_EQ(ConfigFrm->Shape1->BrushColor.get(), TColor(16777215));
    EXPECT_EQ(ConfigFrm->TrackBar1->Position, 4);

    ConfigFrm->TrackBar1->Position = 2;
    SaveSettings();
    std::string saved = Slurp(ini);
    // Every line that was no setting of ours is still there, byte for byte.
    for (const std::string& kept : {std::string("; the user's note"), std::string("junk without an equals sign"),
                                   std::string("\xff\xfe\x00\x00 binary", 11), std::string("[Other section"),
                                   std::string("Mat-Spe")})
        EXPECT_NE(saved.find(kept), std::string::npos) << "lost: " << kept;
    EXPECT_NE(saved.find("Theme=2"), std::string::npos);
    EXPECT_NE(saved.find("Type=4"), std::string::npos);

    Application->Reset();
    unsetenv("XDG_CONFIG_HOME");
}

TEST(ScreenResize, EveryScenePlaysOnAtTheNewSize) {
    headless::Start(640, 480, 4);
    KeepTraceLog(false);
    CreateSaverForms();
    Application->MainForm->Show();
    const int sizes[][2] = {{800, 600}, {512, 384}, {1024, 768}, {640, 480}};
    int next = 0;
    for (Scene scene : {Scene::Departure, Scene::ConsoleRoom, Scene::Flight, Scene::Landing, Scene::Flight}) {
        ASSERT_TRUE(headless::AdvanceUntil([&] { return RunningScene() == scene; }, 600000))
            << "scene " << int(scene) << " never came after a resize";
        headless::Advance(1500);  // well into the scene
        auto [w, h] = sizes[next++ % 4];
        headless::SetScreenSize(w, h);
        headless::Advance(1000);
        ASSERT_FALSE(Application->Terminated());
        ASSERT_TRUE(headless::OutputWindow());
        EXPECT_EQ(headless::OutputWindow()->Width(), w);
        EXPECT_EQ(headless::OutputWindow()->Height(), h);
        // Leave this scene, so the next one in the list is a new start.
        ASSERT_TRUE(headless::AdvanceUntil([&] { return RunningScene() != scene; }, 600000));
    }
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
    Application->Reset();
}

}  // namespace
