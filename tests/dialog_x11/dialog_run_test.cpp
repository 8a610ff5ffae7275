// The settings dialog of the real program on a real display: both tabs as
// pictures, a user's clicks and keys through xdotool, OK writing them to the
// settings file, a second run loading them, Escape leaving the file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../app/process.h"
#include "platform/resources.h"
#include "x11/display_hold.h"

namespace {

const char* const kTitle = "Zendrik Screen Saver Configuration";

// Places in the dialog's client area: the tab control at (8, 8) holds the
// group boxes, which hold their controls.
constexpr int kSettingsTabX = 90, kSettingsTabY = 18;
constexpr int kTypeX = 8 + 152 + 16 + 40, kTypeY = 8 + 32 + 24 + 10;
constexpr int kThemeLeftX = 8 + 288 + 8 + 6, kThemeY = 8 + 32 + 64 + 25;
constexpr int kSoundBoxX = 8 + 288 + 8 + 8, kSoundBoxY = 8 + 184 - 2 + 8;
constexpr int kShape1X = 8 + 152 + 40 + 8, kShape2X = 8 + 152 + 64 + 8, kShapeY = 8 + 32 + 72 + 8;
constexpr int kTestX = 8 + 288 + 24 + 37, kTestY = 8 + 32 + 104 + 12;
constexpr int kOkX = 280 + 36, kOkY = 264 + 12;
constexpr int kCancelX = 360 + 36, kCancelY = 264 + 12;

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

int VisibleWindows() {
    std::string list = Output("xdotool search --onlyvisible --maxdepth 1 --classname '.*' 2>/dev/null");
    return list.empty() ? 0 : int(std::count(list.begin(), list.end(), '\n')) + 1;
}

std::map<std::string, std::string> ReadSettings(const std::filesystem::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    return keys;
}

class DialogRun : public ::testing::Test {
protected:
    RunDir dir;
    std::filesystem::path shots = std::filesystem::path(ZENDRIK_BINARY_DIR) / "test-output" / "dialog_x11";
    std::string window;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        if (Output("command -v xdotool").empty() || Output("command -v import").empty())
            GTEST_SKIP() << "needs xdotool and ImageMagick's import";
        ASSERT_TRUE(HoldDisplay()) << "cannot connect to " << display;
        for (const char* name : {"Logo", "Info", "HeadR", "Head4", "Head8"})
            if (!FindResource(name, "BITMAP")) GTEST_SKIP() << "the picture " << name << " is not built in";
        std::filesystem::create_directories(shots);
    }

    std::filesystem::path Ini() const { return dir.path / "config" / "ZendrikSS.ini"; }

    // Waits for the dialog of this run to be on the screen, then gives it
    // the keyboard focus as a window manager would: there is none here, and
    // a window that closed before may have left the display with no focus.
    bool WaitForDialog(Child& run) {
        bool shown = WaitFor([&] {
            window = Output(std::string("xdotool search --onlyvisible --name '^") + kTitle + "$' 2>/dev/null");
            if (auto nl = window.find('\n'); nl != std::string::npos) window.resize(nl);
            return !window.empty() || !run.Running();
        }) && !window.empty();
        if (shown) std::system(("xdotool windowfocus --sync " + window + " > /dev/null 2>&1").c_str());
        return shown;
    }
    void Click(int x, int y) {
        std::system(("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                     std::to_string(y) + " click 1")
                        .c_str());
    }
    // Keys go to the focused dialog, or to a list it opened.
    void Keys(const std::string& keys) { std::system(("xdotool key --delay 30 " + keys).c_str()); }
    // Lets the program handle what was sent, then photographs the screen.
    void Shoot(const std::string& name) {
        std::system("sleep 0.5");
        std::system(("import -window root " + (shots / name).string()).c_str());
    }
    void ChooseType(const std::string& keysFromRandom) {
        int before = VisibleWindows();
        Click(kTypeX, kTypeY);
        ASSERT_TRUE(WaitFor([&] { return VisibleWindows() > before; })) << "the type list did not open";
        Keys(keysFromRandom);
        ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == before; })) << "the type list did not close";
    }
};

TEST_F(DialogRun, OkSavesTheUsersChangesAndTheNextRunLoadsThem) {
    {
        Child run(dir, {"/c"}, true, "first");
        ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
        EXPECT_EQ(Output("xdotool getwindowgeometry " + window + " | grep Geometry"), "  Geometry: 441x296");
        Shoot("about.png");
        Click(kSettingsTabX, kSettingsTabY);
        Shoot("settings.png");
        ChooseType("Up Up Up Up Return");  // from "Random" up to "Vortex"
        Click(kThemeLeftX, kThemeY);        // the theme slider to its left end
        Click(kSoundBoxX, kSoundBoxY);      // "Sounds" off
        Shoot("settings_changed.png");
        Click(kOkX, kOkY);
        ASSERT_TRUE(run.Wait()) << "OK did not close the dialog";
        EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    }
    auto saved = ReadSettings(Ini());
    EXPECT_EQ(saved["Type"], "0");
    EXPECT_EQ(saved["Theme"], "0");
    EXPECT_EQ(saved["Sound"], "0");
    EXPECT_EQ(saved["Volume"], "1");  // disabled, but its mark is kept
    EXPECT_EQ(saved["Music"], "1");
    EXPECT_EQ(saved["Oskel"], "0");

    {
        // OK at once writes back what the run loaded.
        Child run(dir, {}, true, "second");
        ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
        Click(kSettingsTabX, kSettingsTabY);
        Shoot("settings_loaded.png");
        Click(kOkX, kOkY);
        ASSERT_TRUE(run.Wait()) << "OK did not close the dialog";
        EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    }
    EXPECT_EQ(ReadSettings(Ini()), saved);
}

TEST_F(DialogRun, EscapeClosesWithoutSaving) {
    const std::string before = "[Tilvane Screen Saver]\r\n; kept as it is\r\nType=1\r\nSound=1\r\n";
    {
        std::ofstream(Ini(), std::ios::binary) << before;
    }
    Child run(dir, {"/c"}, true);
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    Click(kSettingsTabX, kSettingsTabY);
    Click(kSoundBoxX, kSoundBoxY);
    Keys("Escape");
    ASSERT_TRUE(run.Wait()) << "Escape did not close the dialog";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_EQ(Slurp(Ini()), before);
}

// A person holds the button down a moment: the dialog's loop runs between
// the press and the release, and the box still changes.
TEST_F(DialogRun, AHeldClickTogglesACheckBox) {
    Child run(dir, {"/c"}, true);
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    Click(kSettingsTabX, kSettingsTabY);
    std::system(("xdotool mousemove --window " + window + " " + std::to_string(kSoundBoxX) + " " +
                 std::to_string(kSoundBoxY) + " mousedown 1 sleep 0.3 mouseup 1")
                    .c_str());
    Click(kOkX, kOkY);
    ASSERT_TRUE(run.Wait()) << "OK did not close the dialog";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_EQ(ReadSettings(Ini())["Sound"], "0");
}

TEST_F(DialogRun, FailedSaveReportsTheErrorAndKeepsTheDialogOpen) {
    std::filesystem::remove_all(dir.path / "config");
    std::ofstream(dir.path / "config") << "a file where the settings folder should be";
    Child run(dir, {"/c"}, true);
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    int before = VisibleWindows();
    Click(kOkX, kOkY);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() > before || !run.Running(); }));
    Shoot("save_failed.png");
    ASSERT_TRUE(run.Running()) << "the dialog closed although nothing was saved";
    EXPECT_NE(run.Stderr().find("ZendrikSS.ini"), std::string::npos) << run.Stderr();
    Keys("Return");  // closes the error box
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == before; }));
    Click(kCancelX, kCancelY);
    ASSERT_TRUE(run.Wait()) << "Cancel did not close the dialog";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
}

// A read-only settings file is a failed save, whoever runs the dialog: the
// error box comes up and the file stays as it was.
TEST_F(DialogRun, AReadOnlySettingsFileIsAFailedSave) {
    const std::string before = "[Tilvane Screen Saver]\r\nType=1\r\n";
    {
        std::ofstream(Ini(), std::ios::binary) << before;
    }
    std::filesystem::permissions(Ini(), std::filesystem::perms(0444));
    Child run(dir, {"/c"}, true);
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    int windows = VisibleWindows();
    Click(kOkX, kOkY);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() > windows || !run.Running(); }));
    Shoot("save_read_only.png");
    ASSERT_TRUE(run.Running()) << "the dialog closed although nothing was saved";
    EXPECT_NE(run.Stderr().find("the file is read-only"), std::string::npos) << run.Stderr();
    Keys("Return");  // closes the error box
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == windows; }));
    Click(kCancelX, kCancelY);
    ASSERT_TRUE(run.Wait()) << "Cancel did not close the dialog";
    EXPECT_EQ(Slurp(Ini()), before);
}

TEST_F(DialogRun, ColourShapesOpenTheChooserAndCancelChangesNothing) {
    {
        std::ofstream(Ini()) << "[Tilvane Screen Saver]\nType=0\n";
    }
    Child run(dir, {"/c"}, true);
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    Click(kSettingsTabX, kSettingsTabY);
    const int before = VisibleWindows();
    Click(kShape1X, kShapeY);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() > before; })) << "no colour chooser";
    Shoot("colour_chooser.png");
    Keys("Return");  // accepts the colour it opened on: black, the first time
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == before; }));
    Click(kShape2X, kShapeY);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() > before; })) << "no colour chooser";
    Keys("Escape");  // cancelled: the second colour stays
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == before; }));
    Click(kOkX, kOkY);
    ASSERT_TRUE(run.Wait()) << "OK did not close the dialog";
    auto saved = ReadSettings(Ini());
    EXPECT_EQ(saved["Color1"], "0");
    EXPECT_EQ(saved["Color2"], "8388608");
}

// The last bytes the disk audio driver wrote hold sound.
bool Sounding(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() < 8192) return false;
    std::string tail(8192, '\0');
    in.seekg(-8192, std::ios::end);
    in.read(tail.data(), 8192);
    return std::any_of(tail.begin(), tail.end(), [](char b) { return b != 0; });
}

TEST_F(DialogRun, TestButtonPlaysTheMusicAndStopsIt) {
    if (!std::filesystem::exists(std::filesystem::path(ZENDRIKSS_EXE).parent_path() / "zendrikss.1"))
        GTEST_SKIP() << "the music files are not built beside the program";
    const auto audio = dir.path / "audio.raw";
    Child run(dir, {"/c"}, true, "music", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}});
    ASSERT_TRUE(WaitForDialog(run)) << run.Stderr();
    Click(kSettingsTabX, kSettingsTabY);
    EXPECT_FALSE(Sounding(audio));
    Click(kTestX, kTestY);
    ASSERT_TRUE(WaitFor([&] { return Sounding(audio); })) << run.Stderr();
    Shoot("music_playing.png");
    Click(kTestX, kTestY);
    EXPECT_TRUE(WaitFor([&] { return !Sounding(audio); })) << "the music did not stop";
    Click(kCancelX, kCancelY);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
}

}  // namespace
