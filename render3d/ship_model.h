// The ship: 174 quadrilaterals built from one stored side, detail lines, and
// the far-to-near depth sort.
#pragma once
#include <cstdint>

#include "render3d/trig.h"

struct Face {
    Point3 corners[4];
    float depth;
    ScreenPoint screenCorners[4];
    float orientation;
    std::int32_t paletteBase;  // 0 blue ramp, 256 grey ramp, 3 lamp
    float shadeDivisor;
    std::int32_t detail;       // 0 none, 1 notice, 2..5 sign of side 0..3
};

struct Segment {
    Point3 p0, p1;
    ScreenPoint s0, s1;
};

constexpr int kSideFaceCount = 43;
constexpr int kFaceCount = 174;
constexpr int kNoticeLineCount = 5;
constexpr int kSignStrokeCount = 31;

// The model as the scenes turn it, and its draw order. FaceList points into
// the faces of this very object, so it is never copied.
struct ShipModel {
    Face SideFaces[4][kSideFaceCount]{};
    Face EndFaces[2]{};
    Segment NoticeLines[kNoticeLineCount]{};
    Segment SignStrokes[4][kSignStrokeCount]{};
    Face* FaceList[kFaceCount]{};

    ShipModel() = default;
    ShipModel(const ShipModel&) = delete;
    ShipModel& operator=(const ShipModel&) = delete;
};

void BuildShipModel(ShipModel& ship);
void FaceDepth(Face& face);
void AdjustFaceDepths(ShipModel& ship);
void SortFaces(ShipModel& ship);
