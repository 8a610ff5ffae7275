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

extern const StarPictureTable StarPicture[2];  // hero 1 (415 points), hero 2 (491)

struct StarState {
    Star Stars[600]{};
    std::int32_t PictureCount = 0;
    bool PictureShown = false;
    std::int32_t HoldFrames = 0;
    float StarSpeed = 3;
    Point3 SpinStep{1, -1, 1};
    bool NewSpins = true;
    bool StarsReset = true;
};

struct Renderer;
struct BackgroundStyle;
struct BackgroundTarget;

// width and height: the client size of the flight form.
void InitStars(Renderer& render, const BackgroundStyle& style, int width, int height);
void LoadStarPicture(StarState& stars, const StarPictureTable& table);
void DrawStars(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
               std::int32_t T, std::int32_t R, std::int32_t B);
