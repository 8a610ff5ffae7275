// The Solid Vortex's picture lives on the form while nothing else draws
// there: every frame must still be the frame that drawing the tunnel on BG
// and copying all of BG onto the form would give, across resizes, the
// repaint of a new show and the console room.
#include <cstdint>
#include <vector>

#include "flight_fixture.h"

using namespace flighttest;

namespace {

// The nearest ring spans about 1000 pixels each way from the centre at
// least: on a screen this wide the tunnel leaves the ends of the screen
// as they were in some frames, so what was there before counts.
constexpr int kW = 2400, kH = 200;

std::uint64_t Fingerprint(const TBitmap& bmp) {
    std::uint64_t h = 1469598103934665603ull ^ std::uint64_t(bmp.Width()) << 32 ^ std::uint64_t(bmp.Height());
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) h = (h ^ bmp.ScanLine(y)[x]) * 1099511628211ull;
    return h;
}

class SolidPicture : public SaverForms {
protected:
    void SetUp() override {}

    // One seeded run of the same story; after every tick the form's
    // picture. With touchEveryTick something writes a pixel of the form
    // over with its own colour after each tick (a change that changes
    // nothing), so no frame may leave the picture to the form alone.
    std::vector<std::uint64_t> Run(bool touchEveryTick, int* framesAheadOfBG = nullptr) {
        StartForms(kW, kH, 5);
        ConfigFrm->Scattered->Checked = true;  // the jittered tunnel
        std::vector<std::uint64_t> frames;
        auto tick = [&] {
            Frame();
            if (touchEveryTick) Form1->Canvas()->SetPixel(1, 1, Form1->Canvas()->Pixel(1, 1));
            frames.push_back(Fingerprint(*Form1->Surface()));
            if (framesAheadOfBG && Form1->BG->HasPicture() && Fingerprint(*Form1->BG->Picture()) != frames.back())
                ++*framesAheadOfBG;
        };
        StartFlight(3);
        for (int n = 0; n < 30; ++n) tick();
        headless::SetScreenSize(kW - 40, kH - 30);  // smaller than BG
        for (int n = 0; n < 10; ++n) tick();
        headless::SetScreenSize(kW, kH);  // back: the new part of the form starts black
        for (int n = 0; n < 10; ++n) tick();
        // A landing's end: the form hides and shows again (a repaint), and
        // the console room draws on it before the next flight.
        Form1->Timer1->Enabled = false;
        Form1->Hide();
        Form2->Timer1->Enabled = false;
        Form2->Timer2->Enabled = false;
        Form1->Show();
        Form1->Timer2->Enabled = true;
        for (int n = 0; n < 40; ++n) tick();
        Form1->Timer2->Enabled = false;
        Form1->Timer1->Enabled = true;
        for (int n = 0; n < 30; ++n) tick();
        return frames;
    }
};

TEST_F(SolidPicture, EveryFrameIsTheFrameOfTheWholePictureCopy) {
    int ahead = 0;
    const auto direct = Run(false, &ahead);
    Application->Reset();
    const auto copied = Run(true);
    ASSERT_EQ(direct.size(), copied.size());
    for (std::size_t i = 0; i < direct.size(); ++i) ASSERT_EQ(direct[i], copied[i]) << "the picture after tick " << i;
    // The run without touches really left BG behind the form.
    EXPECT_GT(ahead, 50);
}

}  // namespace
