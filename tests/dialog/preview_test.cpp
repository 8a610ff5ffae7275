// The dialog's turning ship: its fade cycle in and out of the dialog colour,
// and frames that go on behind the "Settings" tab.
#include <algorithm>
#include <cstdlib>

#include "../settings/config_fixture.h"
#include "render3d/palette.h"
#include "settings/preview_state.h"

namespace {

class PreviewTest : public ConfigTest {
protected:
    TConfigFrm* f = nullptr;
    TColor face = 0;
    // Borrowed pointers into f's preview, set in SetUp: each check reads the colours as they are
    // after the latest frame, not a copy.
    const TColor* Palette = nullptr;
    const TColor* TargetPalette = nullptr;
    const TColor* SavedPalette = nullptr;
    std::int32_t PreviewFadeCounter() const { return f->Preview.PreviewFadeCounter; }
    bool PreviewFadeOutNext() const { return f->Preview.PreviewFadeOutNext; }

    void SetUp() override {
        ConfigTest::SetUp();
        f = Load(nullptr);
        f->FormShow();
        Palette = f->Preview.render.palette.Palette;
        TargetPalette = f->Preview.TargetPalette;
        SavedPalette = f->Preview.SavedPalette;
        face = ColorToRGB(clBtnFace);
    }
    void Frames(int n) {
        // Calls the timer handler directly, so exactly n frames run whatever the clock says.
        for (int i = 0; i < n; ++i) f->Timer1Timer();
    }
    bool PaletteIs(const TColor* want) const { return std::equal(Palette, Palette + kPaletteSize, want); }
    bool PaletteAllFace() const {
        return std::all_of(Palette, Palette + kPaletteSize, [&](TColor c) { return c == face; });
    }
    // Pixels of the visible preview that stand out from the dialog colour.
    int ShipPixels() {
        int n = 0;
        TBitmap* p = f->Image2->Picture();
        for (int y = 0; y < 105; ++y)
            for (int x = 0; x < 105; ++x) {
                TColor c = p->ScanLine(y)[x];
                int d = std::abs(GetRValue(c) - GetRValue(face)) + std::abs(GetGValue(c) - GetGValue(face)) +
                        std::abs(GetBValue(c) - GetBValue(face));
                // The three channel differences are summed: 8 + 8 + 8 = 24 still counts as
                // background, 9 + 8 + 8 = 25 as ship.
                if (d > 24) ++n;
            }
        return n;
    }
};

TEST_F(PreviewTest, ShownDialogStartsWithTheShipInvisible) {
    EXPECT_EQ(f->Image1->Canvas()->Pixel(0, 0), face);
    EXPECT_TRUE(PaletteAllFace());
    EXPECT_TRUE(std::equal(TargetPalette, TargetPalette + kPaletteSize, SavedPalette));
    // Without this difference the later checks could not tell a visible ship from an invisible
    // one.
    EXPECT_FALSE(std::equal(SavedPalette, SavedPalette + kPaletteSize, Palette));
    Frames(1);
    EXPECT_EQ(ShipPixels(), 0);
}

TEST_F(PreviewTest, FadesInOverTheFirstHundredFrames) {
    Frames(50);
    int half = ShipPixels();
    EXPECT_FALSE(PaletteIs(SavedPalette));
    Frames(50);
    EXPECT_TRUE(PaletteIs(SavedPalette));
    EXPECT_GT(ShipPixels(), half);
    EXPECT_GT(ShipPixels(), 500);
}

TEST_F(PreviewTest, StaysVisibleUntilTheFadeOutStartsOnFrame203) {
    // 100 frames of fading in and 102 of holding; by the end of the 202nd the counter, direction
    // and target are set for the fade-out, though the palette has not moved yet.
    Frames(202);
    EXPECT_TRUE(PaletteIs(SavedPalette));  // frame 202 still draws it fully visible
    EXPECT_EQ(PreviewFadeCounter(), 100);
    EXPECT_FALSE(PreviewFadeOutNext());
    EXPECT_TRUE(std::all_of(TargetPalette, TargetPalette + kPaletteSize, [&](TColor c) { return c == face; }));
    Frames(1);
    EXPECT_FALSE(PaletteIs(SavedPalette));
    // Frame 203 plus 99 more makes 302, so the fade-out takes 100 frames, as the fade-in did.
    Frames(99);
    EXPECT_TRUE(PaletteAllFace());
    EXPECT_EQ(ShipPixels(), 0);
}

TEST_F(PreviewTest, OneCycleIs404Frames) {
    // Two halves of 202 frames each bring counter, direction and target back to the start of a
    // fade-in.
    Frames(404);
    EXPECT_EQ(PreviewFadeCounter(), 100);
    EXPECT_TRUE(PreviewFadeOutNext());
    EXPECT_TRUE(PaletteAllFace());
    EXPECT_TRUE(std::equal(TargetPalette, TargetPalette + kPaletteSize, SavedPalette));
    Frames(100);
    EXPECT_TRUE(PaletteIs(SavedPalette));
}

TEST_F(PreviewTest, FramesGoOnBehindTheSettingsTab) {
    // SetUp only called the FormShow handler; here the form goes through Show, so that the clock
    // and not Frames drives the timer.
    f->FormHide();
    f->Show();
    f->TabControl1->UserSelect(1);
    EXPECT_FALSE(f->Image2->Visible);
    headless::AdvanceTicks(150);  // 150 frames, 2.3 s
    EXPECT_LT(PreviewFadeCounter(), 0);  // the fade-in is over although nobody saw it
    f->TabControl1->UserSelect(0);
    EXPECT_TRUE(f->Image2->Visible);
    EXPECT_GT(ShipPixels(), 500);
    f->Hide();
    // At 2.3 s for 150 frames, 500 ms would bring about 32 more, so an unchanged counter shows
    // that hiding stopped them.
    std::int32_t stopped = PreviewFadeCounter();
    headless::Advance(500);
    EXPECT_EQ(PreviewFadeCounter(), stopped);
}

}  // namespace
