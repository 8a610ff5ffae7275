// State of the console-room interlude: where the room, the hero, the column
// and the companion are, and which frames show next.
#pragma once
#include <cstdint>

struct RoomPoint {
    std::int32_t x, y;
};
struct RoomWalker {
    std::int32_t x, y, frame, frameTicks;
};
struct RotorMotion {
    std::int32_t x, y, step;
};
struct RoomCompanionState {
    bool shown;
    std::int32_t x, y, step, image;
};

extern bool RoomSetupPending;           // the next tick sets the interlude up
extern std::int32_t RoomTicks;          // ticks of the current interlude
extern RoomPoint RoomPos;               // where Room2 lands on Form1
extern RoomWalker RoomHero;             // in Room2 coordinates
extern RotorMotion RotorPos;            // the column and its vertical step
extern std::int32_t RotorFrame;         // Rotor image shown
extern std::int32_t ConsoleFrame;       // Console image shown
extern RoomCompanionState RoomCompanion;
