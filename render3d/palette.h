// The colour tables and the one colour-step rule of every fade.
#pragma once
#include "platform/types.h"

constexpr int kPaletteSize = 513;
extern TColor Palette[kPaletteSize];
extern TColor BgColours[256];

void BuildPalette();
void BuildVortexColours();
TColor StepColourToward(TColor colour, TColor target, int n);
