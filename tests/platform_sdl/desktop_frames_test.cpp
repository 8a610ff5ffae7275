// A seeded departure and landing on the real display, enlarged two and four
// times: after every frame the window shows exactly what a redraw of the
// whole form would, the desktop at the screen's own resolution where the
// form shows its snapshot and the drawn pixels enlarged. The desktop has a
// colour of its own in every screen pixel, so a block enlarged where the
// sharp desktop belongs, or the other way round, shows; and only what
// changed since the last frame is sent, so a pixel left out stays stale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/runtime.h"
#include "platform/x11/root_capture.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "tests/support/screen_readback.h"

namespace {

using testscreen::Differences;

class DesktopFrames : public ::testing::TestWithParam<int> {
protected:
    std::string desktopFile;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(platform::x11::HoldDisplayConnection());
        const auto root = platform::x11::CaptureRoot();
        ASSERT_TRUE(root);
        const int w = root->Width(), h = root->Height();
        // Every pixel its own colour, and none the average of its block.
        TBitmap desktop(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                desktop.ScanLine(y)[x] = RGB((x * 29 + y * 7) & 0xFF, (x * 3 + y * 41) & 0xFF, ((x ^ y) * 13) & 0xFF);
        desktopFile = testing::TempDir() + "zendrik-desktop-frames-" + std::to_string(getpid()) + ".png";
        SaveBitmapPNG(desktop, desktopFile);
        RunOptions options;
        options.pixelSize = GetParam();
        options.seed = 5;
        options.desktopFile = desktopFile;
        testscreen::RestartPlatform(options);
    }
    void TearDown() override {
        Application->Reset();
        Form2 = nullptr;
        Form1 = nullptr;
        ConfigFrm = nullptr;
        StopPlatform();
        if (!desktopFile.empty()) std::remove(desktopFile.c_str());
    }

    // Ticks the scene until the form hides, checking the window after each
    // frame; the number of frames, or -1 after a difference.
    int Frames(TTimer* timer, int most) {
        int frame = 0;
        for (; frame < most && Form2->Visible(); ++frame) {
            timer->OnTimer();
            platform::PresentChanges();
            if (!Form2->Visible()) break;
            auto screen = platform::x11::CaptureRoot();
            EXPECT_TRUE(screen);
            if (!screen) return -1;
            const std::string differences = Differences(*screen, *platform::ScreenPicture(*Form2));
            EXPECT_EQ(differences, "") << "frame " << frame;
            if (!differences.empty()) return -1;
        }
        return frame;
    }
};

TEST_P(DesktopFrames, TheWindowShowsTheWholeFormAfterEveryFrame) {
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
    ConfigFrm->MusicBox->Checked = false;
    ConfigFrm->Values.SoundEnabled = false;
    ConfigFrm->SpeedBar->Position = 10;
    Form2->Timer1->Enabled = false;
    Form2->Timer2->Enabled = false;
    Form2->Show();  // the departure
    Form2->Timer1->Enabled = false;
    srand(5);
    ASSERT_TRUE(platform::SharpDesktopOf(Form2, GetParam()).reduced) << "the form shows no sharp desktop";
    ASSERT_EQ(testscreen::FirstFrame([] { return platform::ScreenPicture(*Form2); }), "") << "the first frame";
    const int departure = Frames(Form2->Timer1, 1500);
    ASSERT_GT(departure, 50) << "the departure";
    ASSERT_FALSE(Form2->Visible()) << "the departure did not end";

    // As from a flight's end.
    Form1->Timer1->Enabled = false;
    Form1->Timer2->Enabled = false;
    BeginLanding(Form2);
    Form2->Timer2->Enabled = false;
    srand(7);
    const int landing = Frames(Form2->Timer2, 3000);
    ASSERT_GT(landing, 50) << "the landing";
    EXPECT_FALSE(Form2->Visible()) << "the landing did not end";

    // The drawn pixels went through the X server's enlargement.
    EXPECT_EQ(testscreen::LastTraced("present.output", "enlarged"), "\"by the server\"");
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, DesktopFrames, ::testing::Values(2, 4),
                         [](const auto& info) { return "s" + std::to_string(info.param); });

}  // namespace
