// Flat-shaded face drawing, detail lines and the flashing lamp.
#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "render3d/ship_model.h"

extern std::int32_t LampColour;  // 256
extern bool LampRising;          // true

void FaceOrientation(Face& face);
void DrawFace(Face& face, TCanvas* canvas, std::int32_t threshold);
void FillFace(Face& face, TColor colour, TCanvas* canvas);
void DrawFaceDetail(TCanvas* canvas, std::int32_t code);
std::int32_t StepLampColour(std::int32_t step);
