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

extern Face SideFaces[4][kSideFaceCount];
extern Face EndFaces[2];
extern Segment NoticeLines[kNoticeLineCount];
extern Segment SignStrokes[4][kSignStrokeCount];
extern Face* FaceList[kFaceCount];

void BuildShipModel();
void FaceDepth(Face& face);
void AdjustFaceDepths();
void SortFaces();
