// Hack mode: the saver drawn into a window that a screen saver framework
// made, or onto the root window, and ended by the framework's SIGTERM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/graphics.h"
#include "../app/process.h"
#include "x11/framework_window.h"

namespace {

// An empty DISPLAY counts as none, so the tests skip in that case too.
bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Red and blue are equal, so the value reads the same in 0x00BBGGRR and 0x00RRGGBB order.
constexpr std::uint32_t kWindowColour = 0x00FF00FF;  // magenta: nothing of ours

// A desktop picture with a pattern no scene draws: bands of distinct colours.
void PaintDesktopPicture(TBitmap& picture) {
    // Bands are 8 pixels wide, red stepping with x and blue with y: (17, 9) gets RGB(42, 90, 31).
    // A 640 x 480 picture has 80 by 60 bands, fewer than the 200 after which the colours would
    // repeat, so each band is unique.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.ScanLine(y)[x] = RGB(40 + (x / 8) % 200, 90, 30 + (y / 8) % 200);
}

// Pixels of the top left corner (the ship stands elsewhere) show the picture.
template <class Read>
bool ShowsDesktop(Read read, const TBitmap& picture) {
    // Samples 5 rows by 6 columns, 30 points, because each read is a request to the X server. All
    // must match, and since neighbouring bands differ, a picture shifted by a whole band fails.
    for (int y = 2; y < 40; y += 9)
        for (int x = 2; x < 60; x += 11)
            if (read(x, y) != picture.ScanLine(y)[x]) return false;
    return true;
}

// Files and arguments for one run of the saver. The order of the members matters: desktop and
// trace are built from dir.path, so dir must be declared before them. The picture is on disk once
// the constructor returns, so a Child started afterwards can read it.
struct HackRun {
    RunDir dir;
    TBitmap picture{640, 480, clBlack};
    std::filesystem::path desktop = dir.path / "desktop.png", trace = dir.path / "trace.jsonl";
    HackRun() {
        PaintDesktopPicture(picture);
        SaveBitmapPNG(picture, desktop.string());
    }
    std::vector<std::string> Args(std::vector<std::string> more) {
        more.push_back("--desktop=" + desktop.string());
        more.push_back("--trace=" + trace.string());
        return more;
    }
    // The framework ends its hack with SIGTERM; the run closes as on input.
    void EndWithSigterm(Child& run) {
        // Checked first so that a run that died by itself isn't taken for one ended by the signal.
        // A failed ASSERT leaves only this helper, not the test, which is why callers make it
        // their last step.
        ASSERT_TRUE(run.Running()) << run.Stderr();
        run.Signal(SIGTERM);
        ASSERT_TRUE(run.Wait(std::chrono::seconds(10))) << "SIGTERM did not end the run";
        // Exit code 0 shows that the saver handled the signal; a process killed by SIGTERM would
        // have no normal exit code.
        EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
        // Read only after the process has ended, when the closing records have been written.
        std::string log = Slurp(trace);
        EXPECT_NE(log.find(R"("ev":"run.stop","signal":15)"), std::string::npos) << log.substr(0, 2000);
        EXPECT_NE(log.find(R"("ev":"form.close","form":"Form2")"), std::string::npos);
    }
};

// One way of telling the saver its window: the id in hex or decimal, given in XSCREENSAVER_WINDOW
// or as --window-id.
struct WindowCase {
    const char* name;
    bool hex, fromEnvironment;
};

// GoogleTest finds this by its signature and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class ForeignWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ForeignWindow, DrawsTheSaverSizedToTheWindow) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WindowCase c = GetParam();
    // Declared before the Child, so it is destroyed after it and the window outlasts the process
    // drawing into it.
    auto window = FrameworkWindow::Create(400, 300, kWindowColour);
    ASSERT_TRUE(window);
    char id[32];
    std::snprintf(id, sizeof id, c.hex ? "0x%lx" : "%lu", window->Id());
    HackRun hack;
    std::vector<std::string> args;
    // Set in the test's own environment for the child to inherit, and removed right after the
    // start so that later runs don't pick it up.
    if (c.fromEnvironment) setenv("XSCREENSAVER_WINDOW", id, 1);
    else args.push_back(std::string("--window-id=") + id);
    Child run(hack.dir, hack.Args(args), true);
    unsetenv("XSCREENSAVER_WINDOW");

    auto read = [&](int x, int y) { return window->Pixel(x, y); };
    // Also stops waiting when the process dies, so a crash shows up at once with its stderr
    // instead of as a timeout; the next check tells the two apart.
    ASSERT_TRUE(WaitFor([&] { return ShowsDesktop(read, hack.picture) || !run.Running(); })) << run.Stderr();
    ASSERT_TRUE(run.Running()) << run.Stderr();
    // Sized to the window: the trace says so, and the desktop is cut to it.
    EXPECT_NE(Slurp(hack.trace).find(R"("ev":"screen.size","width":400,"height":300)"), std::string::npos);
    hack.EndWithSigterm(run);
}

INSTANTIATE_TEST_SUITE_P(HowTheWindowIsNamed, ForeignWindow,
                         ::testing::Values(WindowCase{"Decimal", false, false}, WindowCase{"Hex", true, false},
                                           WindowCase{"Environment", true, true}),
                         [](const auto& info) { return info.param.name; });

// The parameterised cases run under the prefix HowTheWindowIsNamed/, so the plain tests of this
// name form a suite of their own.
TEST(ForeignWindow, FollowsTheWindowWhenItIsResized) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    auto window = FrameworkWindow::Create(300, 200, kWindowColour);
    ASSERT_TRUE(window);
    HackRun hack;
    Child run(hack.dir, hack.Args({"--window-id=" + std::to_string(window->Id())}), true);
    auto read = [&](int x, int y) { return window->Pixel(x, y); };
    ASSERT_TRUE(WaitFor([&] { return ShowsDesktop(read, hack.picture) || !run.Running(); })) << run.Stderr();

    window->Resize(480, 360);
    // The part the window gained is ours to draw too.
    ASSERT_TRUE(WaitFor([&] { return window->Pixel(450, 330) != kWindowColour || !run.Running(); },
                        std::chrono::seconds(10)))
        << run.Stderr();
    EXPECT_NE(Slurp(hack.trace).find(R"("ev":"screen.size","width":480,"height":360)"), std::string::npos);
    hack.EndWithSigterm(run);
}

TEST(RootWindow, DrawsTheSaverOnTheRoot) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    HackRun hack;
    Child run(hack.dir, hack.Args({"--root"}), true);
    // RootPixel has the same (x, y) shape as the window's reader, so the desktop check works on it
    // unchanged.
    ASSERT_TRUE(WaitFor([&] { return ShowsDesktop(RootPixel, hack.picture) || !run.Running(); })) << run.Stderr();
    hack.EndWithSigterm(run);
}

TEST(ForeignWindow, NoSuchWindowEndsWithAMessage) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    RunDir dir;
    // X resource ids leave their top three bits zero, so this id can't belong to a real window on
    // any server.
    Child run(dir, {"--window-id=0x7ffffff0"}, true);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find("there is no window 0x7ffffff0"), std::string::npos) << run.Stderr();
}

}  // namespace
