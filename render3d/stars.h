// The Starfield (with its gathering dot portrait) and Space backgrounds.
#pragma once
#include <cstdint>

#include "render3d/trig.h"

struct Star {
    float x, y, z;
    std::int32_t sx, sy;
    std::int32_t px, py;
    std::int32_t colourIndex;
};

struct StarPictureTable {
    const std::int32_t (*points)[2];
    int count;
};

extern Star Stars[600];
extern const StarPictureTable StarPicture[2];  // hero 1 (415 points), hero 2 (491)
extern std::int32_t PictureCount;
extern bool PictureShown;
extern std::int32_t HoldFrames;
extern float StarSpeed;
extern Point3 SpinStep;
extern bool NewSpins;
extern bool StarsReset;

void InitStars();
void LoadStarPicture(const StarPictureTable& table);
void DrawStars(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B);
