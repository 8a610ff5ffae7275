// Flat-shaded face drawing, detail lines and the flashing lamp.
#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "render3d/ship_model.h"

struct LampState {
    std::int32_t LampColour = 256;
    bool LampRising = true;
};

struct Renderer;

// A canvas that cannot fill a face raises its error to the scene that drew.
void FaceOrientation(Face& face);
void DrawFace(const Renderer& render, Face& face, TCanvas* canvas, std::int32_t threshold);
void FillFace(const Renderer& render, Face& face, TColor colour, TCanvas* canvas);
void DrawFaceDetail(const Renderer& render, TCanvas* canvas, std::int32_t code);
std::int32_t StepLampColour(LampState& lamp, std::int32_t step);
