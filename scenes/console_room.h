// State of the console-room interlude: where the room, the hero, the column
// and the companion are, and which frames show next.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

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

struct ConsoleRoomState {
    bool RoomSetupPending = true;       // the next tick sets the interlude up
    std::int32_t RoomTicks = 0;         // ticks of the current interlude
    RoomPoint RoomPos{0, 0};            // where Room2 lands on Form1
    RoomWalker RoomHero{0, 0, 0, 0};    // in Room2 coordinates
    RotorMotion RotorPos{0, 0, 1};      // the column and its vertical step
    std::int32_t RotorFrame = 0;        // Rotor image shown
    std::int32_t ConsoleFrame = 0;      // Console image shown
    RoomCompanionState RoomCompanion{false, 0, 0, 0, 0};
    // What the last tick drew over the room picture in Room2 (clipped to it),
    // and Form1's change count once Room2 was on it.
    std::vector<TRect> RoomDrawn;
    unsigned long long FormChangesAfterRoom = 0;
};
