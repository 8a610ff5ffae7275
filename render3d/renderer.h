// The renderer's whole state, one object per set of scenes that share it,
// and what the backgrounds are told about the scene they draw for.
#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "render3d/faces.h"
#include "render3d/palette.h"
#include "render3d/ship_model.h"
#include "render3d/stars.h"
#include "render3d/trig.h"
#include "render3d/vortex.h"

struct Renderer {
    TrigState trig;
    ShipModel ship;
    LampState lamp;
    PaletteState palette;
    VortexState vortex;
    StarState stars;
};

// The settings and flight values the tables and backgrounds read, taken by
// the scene at the moment of the call.
struct BackgroundStyle {
    std::int32_t SceneBackground = 0;  // 0 Vortex, 1 Starfield, 2 Space, 3 Solid Vortex
    std::int32_t SpaceMode = 0;
    std::int32_t SceneHero = 1;
    bool Cruising = false;
    TColor C1 = clWhite, C2 = 0x800000;   // the two vortex colours
    std::int32_t VortexSize = 30;         // points per ring of the Vortex
    std::int32_t SolidVortexSize = 30;    // and of the Solid Vortex
    bool Scattered = false;               // the Solid Vortex's rings jitter
    // Points per ring in force: the building of the rings sets it.
    std::int32_t* LoadedVortexSize = nullptr;
    // The time seed the stars are placed with (the run's clock, read by the scene).
    unsigned StarSeed = 0;
};

// Where a background draws: the form, the frame image that covers the frame
// box on it, and the screen-sized composition surface of the Solid Vortex.
struct BackgroundTarget {
    TCanvas* Form = nullptr;
    TCanvas* Frame = nullptr;
    std::int32_t FrameWidth = 0, FrameHeight = 0;  // the frame image's size
    TCanvas* BG = nullptr;
    std::int32_t ScreenWidth = 0, ScreenHeight = 0;
};

// A frame's background pixels, gathered and then set in the order they came
// (PlotBackgroundPixel's rule for each), and after them the old ones blacked
// on the form. Set together, the scattered pixels' cache misses overlap.
class BackgroundPlot {
public:
    static constexpr int kMaxPixels = 20 * 60;  // the most any background plots
    BackgroundPlot(const BackgroundTarget& target, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B)
        : target_(target), L_(L), T_(T), R_(R), B_(B) {}
    void Plot(std::int32_t x, std::int32_t y, TColor colour);
    void EraseOnForm(std::int32_t x, std::int32_t y);
    void Finish();  // the plotted pixels, then the erased ones

private:
    const BackgroundTarget& target_;
    std::int32_t L_, T_, R_, B_;
    PixelSet onFrame_[kMaxPixels], onForm_[kMaxPixels], erased_[kMaxPixels];
    int frameCount_ = 0, formCount_ = 0, erasedCount_ = 0;
};
