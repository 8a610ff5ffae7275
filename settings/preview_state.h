// The dialog preview's own renderer and fade state, kept between shows of the
// dialog.
#pragma once
#include <cstdint>

#include "render3d/renderer.h"

struct PreviewState {
    Renderer render;
    TColor TargetPalette[kPaletteSize]{};
    TColor SavedPalette[kPaletteSize]{};
    std::int32_t PreviewFadeCounter = 100;
    bool PreviewFadeOutNext = true;
};

// One step of the preview's endless fade in and out of the dialog colour,
// toward the dialog colour face.
void PreviewFadeStep(PreviewState& preview, TColor face);
