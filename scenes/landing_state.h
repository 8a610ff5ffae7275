// State of the landing form's scenes (the departure and the landings), one
// object per routine group, owned by the landing form.
#pragma once
#include <cstdint>

#include "media/sound.h"
#include "platform/types.h"

// The departure's states.
enum DepartStep : std::int32_t {
    DepartWalking = 0,
    DepartAtDoor = 1,  // reach, open, walk on
    DepartDematerialising = 2,
};

// The landing's states, in the numbers a landing's run goes through them:
// 3, 1, 5, 4, 6, 2.
enum LandingStep : std::int32_t {
    LandingNotSetUp = 0,  // handed over, set up by the next tick
    LandingWaitingAtDoor = 1,
    LandingDematerialising = 2,
    LandingMaterialising = 3,
    LandingGlancingOrShooting = 4,
    LandingPeepingOut = 5,
    LandingWithdrawing = 6,
};

struct DepartureState {
    std::int32_t DepartShipY = 0;      // top of the ship; its left edge is always 180
    std::int32_t DepartCountdown = 0;  // fade divisor, then the end countdown
    std::int32_t DepartHeroX = -80;    // left edge of the hero work image
    std::int32_t DepartStopX = 120;    // the hero stops once DepartHeroX exceeds it
    std::int32_t DepartFrame = 0;      // ImageList1 entry of the hero
    std::int32_t DepartTicks = 0;      // ticks in the current frame or door action
    bool DepartStarted = false;        // the run's first departure tick has happened
    // Working take-off volume; its Started flag says the take-off sound was started.
    TakeOffEnvelope TakeOffVolume;
};

struct LandingState {
    std::int32_t ShipX = 0, ShipY = 0;  // top-left of the ship's 110 x 170 rectangle
    // The landing's three counters: the cross-fade's divisor while the ship
    // materialises and dematerialises (then the end countdown), the ticks it
    // waits at the closed door, and the ticks of peeping out and glancing.
    std::int32_t FadeCountdown = 0;
    std::int32_t DoorCountdown = 0;
    std::int32_t GlanceCountdown = 0;
    // Initial and working words; Started: the current scene sound has been started.
    LandingEnvelope LandingVolume;
    std::int32_t HeroX = 0;         // left edge of the hero work image
    std::int32_t PeepFrame = 0;     // ImageList2 entry of the peeping hero
    std::int32_t PeepOffset = -50;  // x of the peeping picture inside the work image
};

// The visitor and the companion.
struct MonsterState {
    std::int32_t MonsterKind = 0;    // 0, 1 armoured robots, 2 squat soldier, 3 second hero
    bool CompanionScene = false;     // the companion comes out and shoots the visitor
    bool MonsterHit = false;         // the shot has struck
    TRect MonsterRect{};             // the visitor on the screen
    std::int32_t MonsterFrame = 0;   // ImageList3 entry drawn, 0..3
    std::int32_t MonsterTicks = 0;   // advances spent in the current walking frame
    std::int32_t MonsterParity = 0;  // counts the 20 ms ticks
    // What the visitor's work image (Image5) holds: the frame drawn over the
    // desktop at rect, while the two canvases' change counts are these.
    struct {
        bool made = false;
        TRect rect{};
        std::int32_t frame = 0;
        unsigned long long desktopChanges = 0, workChanges = 0;
    } VisitorPicture;
};

constexpr int kCutoutWidth = 110, kCutoutHeight = 170;
using Cutout = TColor[kCutoutWidth][kCutoutHeight];  // [column][row]
// Where the ship's projected origin lies inside a cut-out.
constexpr int kDrawOffsetX = 56, kDrawOffsetY = 81;
