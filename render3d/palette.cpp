#include "render3d/palette.h"

#include "render3d/stars.h"
#include "render3d/vortex.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

TColor Palette[kPaletteSize];
TColor BgColours[256];

TColor StepColourToward(TColor colour, TColor target, int n)
{
    if (n < 1) n = 1;  // a step count below one would divide by zero: go all the way
    // Integer division truncates toward zero, so no channel passes its target.
    auto step = [n](int c, int t) { return c + (t - c) / n; };
    return RGB(step(GetRValue(colour), GetRValue(target)), step(GetGValue(colour), GetGValue(target)),
               step(GetBValue(colour), GetBValue(target)));
}

void BuildVortexColours()
{
    TColor C1 = ConfigFrm->Shape1->BrushColor;
    TColor C2 = ConfigFrm->Shape2->BrushColor;

    for (int p = 0; p < LoadedVortexSize; ++p)
        for (int c = 0; c <= 20; ++c) ShadeGrid[p][c] = 255;

    // Eight runs of 32 steps; each starts afresh from its own colour, which
    // itself is never stored.
    const TColor from[8] = {C1, C2, clBlack, C1, C2, clBlack, C1, C2};
    const TColor toward[8] = {C2, clBlack, C1, C2, clBlack, C1, C2, clBlack};
    for (int r = 0; r < 8; ++r) {
        TColor cur = from[r];
        for (int j = 0; j < 32; ++j) {
            cur = StepColourToward(cur, toward[r], 33 - j);
            BgColours[32 * r + j] = cur;
        }
    }
}

void BuildPalette()
{
    for (int k = 0; k < 256; ++k) Palette[k] = RGB(0, 0, k);
    for (int k = 0; k < 256; ++k) Palette[256 + k] = RGB(k, k, k);
    InitStars();
}
