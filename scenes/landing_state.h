// State of the landing form's scenes (the departure and the landings), shared
// by the form's handlers and the sprite routines.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "scenes/landing_form.h"

// Both scenes.
extern std::int32_t SceneState;  // departure: 0 walking, 1 at the door, 2 dematerialising
extern bool SceneInitPending;    // the next tick of the running scene timer sets the scene up

// The departure.
extern std::int32_t DepartShipY;      // top of the ship; its left edge is always 180
extern std::int32_t DepartCountdown;  // fade divisor, then the end countdown
extern std::int32_t DepartHeroX;      // left edge of the hero work image
extern std::int32_t DepartStopX;      // the hero stops once DepartHeroX exceeds it
extern std::int32_t DepartFrame;      // ImageList1 entry of the hero
extern std::int32_t DepartTicks;      // ticks in the current frame or door action
extern bool DepartStarted;            // the run's first departure tick has happened
extern bool Form2ShownBefore;         // the departure plays on the first show only

// The ship cut-outs being cross-faded.
extern Cutout CutoutCurrent;
extern Cutout CutoutTarget;

// Where the ship's projected origin lies inside a 110 x 170 cut-out.
constexpr int kCutoutWidth = 110, kCutoutHeight = 170;
constexpr int kDrawOffsetX = 56, kDrawOffsetY = 81;
