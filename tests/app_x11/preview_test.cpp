// Preview mode against a real X11 window (under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics.h"
#include "platform/resources.h"
#include "../app/process.h"
#include "x11/test_window.h"

namespace {

// An empty DISPLAY counts as none, just like an unset one.
bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// True when every sampled pixel of the window shows the picture.
bool ShowsPicture(TestWindow& window, const TBitmap& picture) {
    for (int y = 0; y < picture.Height(); y += 7)
        for (int x = 0; x < picture.Width(); x += 9)
            if (window.Pixel(x, y) != picture.ScanLine(y)[x]) return false;
    return true;
}

class Preview : public ::testing::TestWithParam<bool> {};

// Runs once with the window destroyed and once with it only unmapped; the preview must end with
// code 0 in both cases.
TEST_P(Preview, PaintsThePictureUntilTheWindowGoes) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (!FindResource("PrevPic", "BITMAP")) GTEST_SKIP() << "the preview picture is not built in";
    TBitmap picture;
    picture.LoadFromResourceName("PrevPic");
    // The extra 20 pixels each way leave a strip to the right and below that the picture must not
    // reach. The check at (width + 5, height + 5) relies on it still having the black background.
    auto window = TestWindow::Create(picture.Width() + 20, picture.Height() + 20);
    ASSERT_TRUE(window);
    window->Map();
    // If the bare window already matched, the wait below would succeed without the preview having
    // painted.
    ASSERT_FALSE(ShowsPicture(*window, picture));

    RunDir dir;
    Child run(dir, {"/p", std::to_string(window->Id())}, true);
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(*window, picture) || !run.Running(); })) << run.Stderr();
    // The wait also ends when the child exits, so this tells a painted window from a run that died
    // early.
    ASSERT_TRUE(run.Running()) << run.Stderr();
    EXPECT_EQ(window->Pixel(picture.Width() + 5, picture.Height() + 5), 0u);  // unscaled, at (0, 0)

    bool destroy = GetParam();
    if (destroy) window->Destroy();
    else window->Unmap();
    ASSERT_TRUE(run.Wait(std::chrono::seconds(5))) << "the preview did not notice its window going";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
}

INSTANTIATE_TEST_SUITE_P(WindowGoes, Preview, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Destroyed" : "Unmapped"; });

TEST(PreviewWindow, NoSuchWindowEndsWithAMessage) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    RunDir dir;
    // Headless keeps the error box on stderr, so no message box waits for a click.
    Child run(dir, {"/p", "99999999", "--headless"}, true);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find("There is no window 99999999"), std::string::npos) << run.Stderr();
}

// Child removes DISPLAY by default, so this needs no X server. It also shows that the number is
// checked before the display is opened, as the message is about "abc" and not about the display.
TEST(PreviewWindow, NotANumberEndsWithAMessage) {
    RunDir dir;
    Child run(dir, {"/p", "abc"});
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find("\"abc\" is not a window number"), std::string::npos) << run.Stderr();
}

// The number is well formed here, so the run gets as far as opening the display and fails there.
TEST(PreviewWindow, WithoutADisplayEndsWithAMessage) {
    RunDir dir;
    Child run(dir, {"/p", "1234"});
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find("display"), std::string::npos) << run.Stderr();
}

}  // namespace
