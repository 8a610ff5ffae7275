// Whole-degree sine/cosine table, point rotation and perspective projection,
// with the projection state every scene sets before it draws.
#pragma once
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

extern TrigEntry TrigTable[361];
extern bool TrigReady;
extern Point3 ShipPos;        // (0, 0, -256)
extern float ModelScale;      // 0.75
extern Point3 SpinRate;       // (0, 5, 0) degrees per frame
extern ScreenPoint ScreenCentre;
extern ScreenPoint DrawOffset;
extern ProjBox ProjBounds;    // all 0

struct Face;

void BuildTrigTable();
double DegToRad(double deg);
void RotatePoint(Point3& p, std::int32_t ax, std::int32_t ay, std::int32_t az);
void ProjectPoint(ScreenPoint& out, float x, float y, float z, float posX, float posY, float posZ, float s,
                  std::int32_t offX, std::int32_t offY);
void ProjectPointTracked(ScreenPoint& out, float x, float y, float z, float posX, float posY, float posZ, float s);
void ProjectFaceCorners(Face& face);
