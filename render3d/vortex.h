// The ring tunnel and the filled tunnel, and the background pixel routine.
#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "platform/types.h"
#include "render3d/trig.h"

struct CirclePoint {
    float x, y;
};

struct VortexState {
    Point3 RingTemplate[60]{};
    Point3 RingPos[20]{};
    CirclePoint CircleTable[360]{};
    ScreenPoint PrevRing[20][60]{};
    std::int32_t ShadeGrid[60][21]{};
    std::int32_t RingShade[60][20]{};
    std::int32_t VortexPhase = 0;
    std::int32_t TargetRing = 0;
    std::int32_t FlightSteps = 0;
    bool VortexStarted = false;
    TColor SolidBandColour[60][20]{};  // each band of the Solid Vortex as last drawn
    bool SolidBandsDrawn = false;      // false until the rings' first frame
    PolygonList SolidBands;            // a frame's bands, drawn together
};

struct Renderer;
struct BackgroundStyle;
struct BackgroundTarget;

void BuildVortexRings(VortexState& vortex, const BackgroundStyle& style);
void BuildCircleTable(VortexState& vortex);
void DrawVortex(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
                std::int32_t T, std::int32_t R, std::int32_t B);
void StepVortexShades(VortexState& vortex, const BackgroundStyle& style);
void DrawSolidVortex(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
                     std::int32_t T, std::int32_t R, std::int32_t B);
// Inside the frame box the pixel goes into the frame image, elsewhere onto
// the form.
void PlotBackgroundPixel(const BackgroundTarget& target, std::int32_t x, std::int32_t y, TColor colour,
                         std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B);
