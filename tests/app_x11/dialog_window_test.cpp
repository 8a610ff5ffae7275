// Configuration mode shows the dialog as a window of its own, which closes
// cleanly from the window's close box.
#include <gtest/gtest.h>

#include <cstdlib>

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
    ASSERT_TRUE(WaitFor([&] { return CloseWindowNamed("Zendrik Screen Saver Configuration") || !run.Running(); }))
        << run.Stderr();
    ASSERT_TRUE(run.Wait()) << "the dialog did not close";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    // Closing is not OK: nothing was saved.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "config" / "ZendrikSS.ini"));
}

}  // namespace
