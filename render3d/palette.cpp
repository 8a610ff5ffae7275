#include "render3d/palette.h"

#include "render3d/renderer.h"

TColor StepColourToward(TColor colour, TColor target, int n)
{
    if (n < 1) n = 1;  // a step count below one would divide by zero: go all the way
    // Integer division truncates toward zero, so no channel passes its target.
    auto step = [n](int c, int t) { return c + (t - c) / n; };
    return RGB(step(GetRValue(colour), GetRValue(target)), step(GetGValue(colour), GetGValue(target)),
               step(GetBValue(colour), GetBValue(target)));
}

void BuildVortexColours(Renderer& render, const BackgroundStyle& style)
{
    TColor C1 = style.C1;
    TColor C2 = style.C2;
    auto& ShadeGrid = render.vortex.ShadeGrid;
    TColor* BgColours = render.palette.BgColours;

    for (int p = 0; p < *style.LoadedVortexSize; ++p)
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

void BuildPalette(Renderer& render, const BackgroundStyle& style, int width, int height)
{
    TColor* Palette = render.palette.Palette;
    for (int k = 0; k < 256; ++k) Palette[k] = RGB(0, 0, k);
    for (int k = 0; k < 256; ++k) Palette[256 + k] = RGB(k, k, k);
    InitStars(render, style, width, height);
}
