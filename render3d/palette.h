// The colour tables and the one colour-step rule of every fade.
#pragma once
#include <cstdint>

#include "platform/types.h"

constexpr int kPaletteSize = 513;

struct PaletteState {
    TColor Palette[kPaletteSize]{};
    TColor BgColours[256]{};
};

struct Renderer;
struct BackgroundStyle;

// width and height: the client size of the flight form, where the stars go.
void BuildPalette(Renderer& render, const BackgroundStyle& style, int width, int height);
void BuildVortexColours(Renderer& render, const BackgroundStyle& style);
TColor StepColourToward(TColor colour, TColor target, int n);
