// The ring tunnel and the filled tunnel, and the background pixel routine.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "render3d/trig.h"

struct CirclePoint {
    float x, y;
};

extern Point3 RingTemplate[60];
extern Point3 RingPos[20];
extern CirclePoint CircleTable[360];
extern ScreenPoint PrevRing[20][60];
extern std::int32_t ShadeGrid[60][21];
extern std::int32_t RingShade[60][20];
extern std::int32_t VortexPhase;
extern std::int32_t TargetRing;
extern std::int32_t FlightSteps;
extern bool VortexStarted;
extern TColor SolidBandColour[60][20];  // each band of the Solid Vortex as last drawn
extern bool SolidBandsDrawn;            // false until the flight's first frame

void BuildVortexRings();
void BuildCircleTable();
void DrawVortex(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B);
void StepVortexShades();
void DrawSolidVortex(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B);
void PlotBackgroundPixel(std::int32_t x, std::int32_t y, TColor colour, std::int32_t L, std::int32_t T, std::int32_t R,
                         std::int32_t B);
