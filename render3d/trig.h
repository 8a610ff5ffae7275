// Whole-degree sine/cosine table, point rotation and perspective projection,
// with the projection state every scene sets before it draws.
#pragma once
#include <array>
#include <cstdint>

struct Point3 {
    float x, y, z;
};
struct ScreenPoint {
    std::int32_t x, y;
};
struct TrigEntry {
    float sin, cos;
};
struct ProjBox {
    std::int32_t MaxX, MaxY, MinX, MinY;
};

// Built once: the same 361 entries for every scene and every run.
using TrigTableEntries = std::array<TrigEntry, 361>;
extern const TrigTableEntries TrigTable;

// The projection state of whichever scene draws: it sets it on entry.
struct TrigState {
    Point3 ShipPos{0, 0, -256};
    float ModelScale = 0.75f;
    Point3 SpinRate{0, 5, 0};  // degrees per frame
    ScreenPoint ScreenCentre{0, 0};
    ScreenPoint DrawOffset{0, 0};
    ProjBox ProjBounds{0, 0, 0, 0};
};

struct Face;

TrigTableEntries BuildTrigTable();
double DegToRad(double deg);
void RotatePoint(Point3& p, std::int32_t ax, std::int32_t ay, std::int32_t az);
void ProjectPoint(ScreenPoint& out, float x, float y, float z, float posX, float posY, float posZ, float s,
                  std::int32_t offX, std::int32_t offY);
// Widens trig.ProjBounds.
void ProjectPointTracked(TrigState& trig, ScreenPoint& out, float x, float y, float z, float posX, float posY,
                         float posZ, float s);
void ProjectFaceCorners(TrigState& trig, Face& face);
