// State of the landing form's scenes (the departure and the landings), shared
// by the form's handlers and the sprite routines.
#pragma once
#include <cstdint>

#include "media/sound.h"
#include "platform/types.h"
#include "scenes/landing_form.h"

// Both scenes.
extern std::int32_t SceneState;  // departure: 0 walking, 1 at the door, 2 dematerialising;
                                 // landing: 3, 1, 5, 4, 6, 2 (see landing.cpp)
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
// Working take-off volume; its Started flag says the take-off sound was started.
extern TakeOffEnvelope TakeOffVolume;
inline bool& DepartSoundStarted = TakeOffVolume.Started;

// The landings.
extern std::int32_t ShipX, ShipY;     // top-left of the ship's 110 x 170 rectangle
extern std::int32_t SceneCountdown;   // fade divisor in states 3 and 2, tick counter in 1, 5, 4
// Initial and working words; Started: the current scene sound has been started.
extern LandingEnvelope LandingVolume;
inline bool& SceneSoundStarted = LandingVolume.Started;
extern std::int32_t HeroX;            // left edge of the hero work image
extern std::int32_t PeepFrame;        // ImageList2 entry of the peeping hero
extern std::int32_t PeepOffset;       // x of the peeping picture inside the work image

// The visitor and the companion.
extern std::int32_t MonsterKind;      // 0, 1 armoured robots, 2 squat soldier, 3 second hero
extern bool CompanionScene;           // the companion comes out and shoots the visitor
extern bool MonsterHit;               // the shot has struck
extern TRect MonsterRect;             // the visitor on the screen
extern std::int32_t MonsterFrame;     // ImageList3 entry drawn, 0..3
extern std::int32_t MonsterTicks;     // advances spent in the current walking frame
extern std::int32_t MonsterParity;    // counts the 20 ms ticks

// The ship cut-outs being cross-faded.
extern Cutout CutoutCurrent;
extern Cutout CutoutTarget;

constexpr int kCutoutWidth = 110, kCutoutHeight = 170;
// Where the ship's projected origin lies inside a cut-out.
constexpr int kDrawOffsetX = 56, kDrawOffsetY = 81;
