// Configuration mode shows the dialog as a window of its own, which closes
// cleanly from the window's close box.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/program_icon.h"
#include "platform/resources.h"
#include "../app/process.h"
#include "x11/test_window.h"

namespace {

TEST(DialogWindow, AppearsAndClosesFromItsCloseBox) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    for (const char* name : {"Logo", "Info", "HeadR", "Head4", "Head8"})
        if (!FindResource(name, "BITMAP")) GTEST_SKIP() << "the picture " << name << " is not built in";
    RunDir dir;
    Child run(dir, {"/c"}, true);
    // CloseWindowNamed is polled because the window appears some time after the fork; it returns
    // true once it has found the window and sent the request. Watching Running as well ends the
    // wait early when the child dies, so its stderr is reported at once instead of after the 20
    // second limit.
    ASSERT_TRUE(WaitFor([&] { return CloseWindowNamed("Zendrik Screen Saver Configuration") || !run.Running(); }))
        << run.Stderr();
    ASSERT_TRUE(run.Wait()) << "the dialog did not close";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    // Closing is not OK: nothing was saved.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "config" / "ZendrikSS.ini"));
}

TEST(DialogWindow, CarriesTheProgramIcon) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    for (const char* name : {"Logo", "Info", "HeadR", "Head4", "Head8"})
        if (!FindResource(name, "BITMAP")) GTEST_SKIP() << "the picture " << name << " is not built in";
    const IconPixels want = ProgramIcon();
    ASSERT_EQ(want.width, 48);
    const char* title = "Zendrik Screen Saver Configuration";
    RunDir dir;
    Child run(dir, {"/c"}, true);
    std::vector<std::uint32_t> icon;
    // An empty result covers both a window that is not there yet and one whose icon is not set
    // yet, so both are simply tried again.
    ASSERT_TRUE(WaitFor([&] {
        icon = WindowIconNamed(title);
        return !icon.empty() || !run.Running();
    })) << run.Stderr();
    // The dialog stays open until asked to close, so this has to come before Wait.
    CloseWindowNamed(title);
    ASSERT_TRUE(run.Wait());
    ASSERT_EQ(icon.size(), 2u + 48 * 48) << "the dialog has no 48 x 48 icon";
    ASSERT_EQ(icon[0], 48u);
    ASSERT_EQ(icon[1], 48u);
    // The window manager gets MAINICON's pixels: see-through where its mask
    // is, our colours elsewhere.
    int mismatched = 0;
    for (int i = 0; i < 48 * 48; ++i) {
        const std::uint8_t* p = &want.rgba[std::size_t(i) * 4];
        const std::uint32_t got = icon[2 + i];
        // Where the mask hides a pixel only the alpha byte counts, and its colour may be anything.
        // Elsewhere the RGBA bytes 12 34 56 FF (hex) must arrive as 0xFF123456.
        if (p[3] == 0 ? (got >> 24) != 0 : got != (0xFF000000u | p[0] << 16 | p[1] << 8 | p[2])) ++mismatched;
    }
    EXPECT_EQ(mismatched, 0);
}

}  // namespace
