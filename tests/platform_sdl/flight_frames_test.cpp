// Seeded flights of each point background on the real display: after every
// frame the window shows exactly what a redraw of the whole form would, at
// the screen's own resolution and enlarged two and four times (by the X
// server). Only the pixels that changed since the last frame are sent, so a
// changed pixel left out would stay stale on the screen here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/x11/root_capture.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "tests/support/screen_readback.h"

namespace {

using testscreen::Differences;

// background ("Type": 0 Vortex, 1 Starfield, 2 Space), pixel size
class FlightFrames : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(platform::x11::HoldDisplayConnection());
        RunOptions options;
        options.pixelSize = std::get<1>(GetParam());
        options.seed = 5;
        testscreen::RestartPlatform(options);
    }
    void TearDown() override {
        Application->Reset();
        StopPlatform();
    }
};

TEST_P(FlightFrames, TheWindowShowsTheWholeFormAfterEveryFrame) {
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
    ConfigFrm->MusicBox->Checked = false;
    ConfigFrm->Type1->ItemIndex = std::get<0>(GetParam());
    srand(5);
    Form2->Timer1->Enabled = false;
    Form2->Timer2->Enabled = false;
    Form1->Show();
    ASSERT_EQ(testscreen::FirstFrame([] { return platform::ScreenPicture(*Form1); }), "") << "the first frame";
    // Through the fade-in (the background over the ship) into the cruise.
    for (int frame = 0; frame < 140 && Form1->Visible(); ++frame) {
        Form1->Timer1Timer();
        platform::PresentChanges();
        auto screen = platform::x11::CaptureRoot();
        ASSERT_TRUE(screen);
        ASSERT_EQ(Differences(*screen, *platform::ScreenPicture(*Form1)), "") << "frame " << frame;
    }
    // Enlarged, the frames went through the X server's enlargement.
    EXPECT_EQ(testscreen::LastTraced("present.output", "enlarged"),
              std::get<1>(GetParam()) > 1 ? "\"by the server\"" : "\"here\"");
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    static const char* const names[] = {"Vortex", "Starfield", "Space"};
    return std::string(names[std::get<0>(info.param)]) + "_s" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(PointBackgrounds, FlightFrames,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(1, 2, 4)), CaseName);

}  // namespace
