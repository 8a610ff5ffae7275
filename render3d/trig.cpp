#include "render3d/trig.h"

#include <cmath>

#include "render3d/ship_model.h"

namespace {

// A point at or behind the eye has no image. Such a divisor is treated as a
// point a hair in front of the eye, which lands far off any screen.
constexpr long double kNearestDivisor = -1e-6L;
// Projected coordinates saturate here: far off every screen, and small enough
// that polygon arithmetic on them cannot overflow.
constexpr long double kCoordinateLimit = 1 << 20;

long double Divisor(float z, float posZ, float s)
{
    long double d = (long double)posZ - (long double)z * s;
    return d < 0 ? d : kNearestDivisor;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The x87 store that truncates whatever the rounding mode (SSE3 and later).
const bool kTruncatingStore = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse3") != 0;
}();
#endif

// Conversion toward zero, as everywhere in the renderer. A direct long
// double to int conversion switches the x87 rounding mode twice, which costs
// more than the whole projection. The truncating store needs no switch; on
// processors without it, going through double truncates with one
// instruction: rounding to double may carry v up (or down, below zero) to
// the next whole number, which the comparison takes back, so the result is
// exactly v's integer part. Inlined, v stays in its register.
[[gnu::always_inline]] inline std::int32_t Truncate(long double v)
{
    if (std::isnan(v)) return 0;
    if (v > kCoordinateLimit) return std::int32_t(kCoordinateLimit);
    if (v < -kCoordinateLimit) return -std::int32_t(kCoordinateLimit);
#if defined(__GNUC__) && defined(__x86_64__)
    if (kTruncatingStore) {
        std::int32_t i;
        asm("fisttpl %0" : "=m"(i) : "t"(v) : "st");
        return i;
    }
#endif
    std::int32_t i = std::int32_t(double(v));
    if (v >= 0 && (long double)i > v) --i;
    else if (v < 0 && (long double)i < v) ++i;
    return i;
}

// Table index of a whole-degree angle. Callers pass 0..360; anything else
// is taken modulo a full turn instead of reading outside the table.
int TrigIndex(std::int32_t a)
{
    if (a >= 0 && a <= 360) return a;
    return int((a % 360 + 360) % 360);
}

}  // namespace

double DegToRad(double deg)
{
    return double((long double)deg * 3.141592654 * (1.0L / 180.0L));
}

TrigTableEntries BuildTrigTable()
{
    TrigTableEntries table;
    for (int i = 0; i <= 360; ++i) {
        table[i].sin = float(std::sin(DegToRad(i)));
        table[i].cos = float(std::cos(DegToRad(i)));
    }
    return table;
}

const TrigTableEntries TrigTable = BuildTrigTable();

void RotatePoint(Point3& p, std::int32_t ax, std::int32_t ay, std::int32_t az)
{
    // About X always: angle 0 is an exact identity (sin 0 = 0, cos 0 = 1).
    long double s = TrigTable[TrigIndex(ax)].sin, c = TrigTable[TrigIndex(ax)].cos;
    float y1 = float(c * p.y - s * p.z);
    float z1 = float(s * p.y + c * p.z);
    p.y = y1;
    p.z = z1;
    if (ay > 0) {
        s = TrigTable[TrigIndex(ay)].sin;
        c = TrigTable[TrigIndex(ay)].cos;
        float x2 = float(c * p.x + s * p.z);
        float z2 = float(-s * p.x + c * p.z);
        p.x = x2;
        p.z = z2;
    }
    if (az > 0) {
        s = TrigTable[TrigIndex(az)].sin;
        c = TrigTable[TrigIndex(az)].cos;
        float x3 = float(c * p.x - s * p.y);
        float y3 = float(s * p.x + c * p.y);
        p.x = x3;
        p.y = y3;
    }
}

void ProjectPoint(ScreenPoint& out, float x, float y, float z, float posX, float posY, float posZ, float s,
                  std::int32_t offX, std::int32_t offY)
{
    long double d = Divisor(z, posZ, s);
    out.x = Truncate(((long double)x * s + posX) * 512 / d) + offX;
    out.y = Truncate(((long double)y * s + posY) * 512 / d) + offY;
}

void ProjectPointTracked(TrigState& trig, ScreenPoint& out, float x, float y, float z, float posX, float posY,
                         float posZ, float s)
{
    ProjBox& ProjBounds = trig.ProjBounds;
    long double d = Divisor(z, posZ, s);
    std::int32_t X = Truncate(((long double)x * s + posX) * 512 / d);
    std::int32_t Y = Truncate(((long double)y * s + posY) * 512 / d);
    if (X > ProjBounds.MaxX) ProjBounds.MaxX = X;
    if (Y > ProjBounds.MaxY) ProjBounds.MaxY = Y;
    if (X < ProjBounds.MinX) ProjBounds.MinX = X;
    if (Y < ProjBounds.MinY) ProjBounds.MinY = Y;
    out.x = X;
    out.y = Y;
}

void ProjectFaceCorners(TrigState& trig, Face& face)
{
    const Point3& ShipPos = trig.ShipPos;
    for (int k = 0; k < 4; ++k) {
        const Point3& c = face.corners[k];
        ProjectPointTracked(trig, face.screenCorners[k], c.x, c.y, c.z, ShipPos.x, ShipPos.y, ShipPos.z,
                            trig.ModelScale);
    }
}
