#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "render3d/trig.h"

namespace {

class Trig : public ::testing::Test {
protected:
    TrigState trig;
    ProjBox& ProjBounds = trig.ProjBounds;
};

TEST_F(Trig, TableHoldsWholeDegreesUpToAndIncluding360)
{
    const TrigTableEntries built = BuildTrigTable();
    for (int i = 0; i <= 360; ++i) {
        EXPECT_EQ(built[i].sin, TrigTable[i].sin) << i;
        EXPECT_EQ(built[i].cos, TrigTable[i].cos) << i;
    }
    EXPECT_EQ(TrigTable[0].sin, 0.0f);
    EXPECT_EQ(TrigTable[0].cos, 1.0f);
    EXPECT_NEAR(TrigTable[90].sin, 1.0f, 1e-7);
    EXPECT_NEAR(TrigTable[30].sin, 0.5f, 1e-7);
    // The decimal pi constant leaves 360 a hair short of a full turn.
    EXPECT_NEAR(TrigTable[360].sin, 0.0f, 1e-8);
    EXPECT_NE(TrigTable[360].sin, 0.0f);
    EXPECT_EQ(TrigTable[360].cos, 1.0f);
}

TEST_F(Trig, DegToRadUsesTheTenDigitPi)
{
    EXPECT_DOUBLE_EQ(DegToRad(180), 3.141592654);
    EXPECT_DOUBLE_EQ(DegToRad(90), 3.141592654 / 2);
}

TEST_F(Trig, RotatePointTurnsOnlyByPositiveYAndZAngles)
{
    struct {
        Point3 p;
        int ax, ay, az;
        Point3 want;
    } cases[] = {
        {{1.5f, -2.25f, 7}, 0, 0, 0, {1.5f, -2.25f, 7}},     // identity
        {{1.5f, -2.25f, 7}, 0, -90, 0, {1.5f, -2.25f, 7}},   // negative Y skipped
        {{1.5f, -2.25f, 7}, 0, 0, -90, {1.5f, -2.25f, 7}},   // negative Z skipped
        {{1, 0, 0}, 0, 90, 0, {0, 0, -1}},
        {{0, 0, 1}, 0, 90, 0, {1, 0, 0}},
        {{1, 0, 0}, 0, 0, 90, {0, 1, 0}},
        {{0, 1, 0}, 90, 0, 0, {0, 0, 1}},
        {{3, -4, 5}, 0, 360, 0, {3, -4, 5}},                 // 360 behaves like 0
        {{3, -4, 5}, 360, 0, 360, {3, -4, 5}},
        // X, then Y, then Z, each on the result of the one before.
        {{0, 1, 0}, 90, 90, 0, {1, 0, 0}},
        {{0, 1, 0}, 90, 90, 90, {0, 1, 0}},
        // Out of the table's range: taken modulo a full turn.
        {{0, 1, 0}, -270, 0, 0, {0, 0, 1}},
        {{1, 0, 0}, 0, 450, 0, {0, 0, -1}},
    };
    for (auto& c : cases) {
        Point3 p = c.p;
        RotatePoint(p, c.ax, c.ay, c.az);
        EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(p.y, c.want.y, 1e-5) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(p.z, c.want.z, 1e-5) << c.ax << " " << c.ay << " " << c.az;
    }
}

TEST_F(Trig, ZeroAnglesAreExact)
{
    Point3 p{-43.1f, 0.17f, 1e-3f};
    RotatePoint(p, 0, 0, 0);
    EXPECT_EQ(p.x, -43.1f);
    EXPECT_EQ(p.y, 0.17f);
    EXPECT_EQ(p.z, 1e-3f);
}

TEST_F(Trig, ProjectionIsPointMirroredAndTruncatesTowardZero)
{
    struct {
        Point3 p, pos;
        float s;
        int offX, offY;
        ScreenPoint want;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -256}, 0.75f, 400, 300, {400, 300}},
        {{10, 0, 0}, {0, 0, -256}, 0.75f, 400, 300, {385, 300}},  // larger x lands left
        {{0, 10, 0}, {0, 0, -256}, 0.75f, 400, 300, {400, 285}},  // larger y lands higher
        // 2.9 and -2.9 both lose their fraction: -2 and 2, not -3 and 3.
        {{2.9f, -2.9f, 0}, {0, 0, -512}, 1.0f, 0, 0, {-2, 2}},
        {{-2.9f, 2.9f, 0}, {0, 0, -512}, 1.0f, 0, 0, {2, -2}},
        // Depth goes through the scale: d = -256 - 256 * 0.5 = -384.
        {{3, 0, 256}, {0, 0, -256}, 0.5f, 0, 0, {-2, 0}},
    };
    for (auto& c : cases) {
        ScreenPoint out;
        ProjectPoint(out, c.p.x, c.p.y, c.p.z, c.pos.x, c.pos.y, c.pos.z, c.s, c.offX, c.offY);
        EXPECT_EQ(out.x, c.want.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(out.y, c.want.y) << c.p.x << "," << c.p.y;
    }
}

// Over many points, near whole numbers too, the projection is the integer
// part of the exact extended quotient.
TEST_F(Trig, ProjectionIsTheIntegerPartOfTheExtendedQuotient)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-400, 400), depth(-900, -1);
    for (int i = 0; i < 200000; ++i) {
        const float x = i % 3 == 0 ? float(int(coord(rng))) : coord(rng), y = coord(rng), posZ = depth(rng);
        const float s = i % 2 ? 1.0f : 0.1f;
        ScreenPoint out;
        ProjectPoint(out, x, y, 0, 0, 0, posZ, s, 7, -3);
        const long double d = (long double)posZ;
        auto want = [&](float v) {
            const long double q = ((long double)v * s) * 512 / d;
            return std::int32_t(std::clamp<long double>(truncl(q), -(1 << 20), 1 << 20));
        };
        ASSERT_EQ(out.x, want(x) + 7) << x << " / " << posZ;
        ASSERT_EQ(out.y, want(y) - 3) << y << " / " << posZ;
    }
}

TEST_F(Trig, DivisorAtOrBehindTheEyeNeverDivides)
{
    // Not a case the scenes produce; the point is pushed far off every screen.
    ScreenPoint out{};
    ProjectPoint(out, 1, -1, 0, 0, 0, 0, 1, 0, 0);
    EXPECT_LT(out.x, -100000);
    EXPECT_GT(out.y, 100000);
    ProjectPoint(out, 0, 0, 0, 0, 0, 10, 1, 5, 6);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 6);
}

TEST_F(Trig, TrackedProjectionWidensBoundsThatAlwaysHoldTheOrigin)
{
    ScreenPoint out;
    ProjectPointTracked(trig, out, -10, -10, 0, 0, 0, -256, 1);  // screen (20, 20)
    ProjectPointTracked(trig, out, -20, -5, 0, 0, 0, -256, 1);   // screen (40, 10)
    EXPECT_EQ(out.x, 40);
    EXPECT_EQ(out.y, 10);
    EXPECT_EQ(ProjBounds.MaxX, 40);
    EXPECT_EQ(ProjBounds.MaxY, 20);
    EXPECT_EQ(ProjBounds.MinX, 0);
    EXPECT_EQ(ProjBounds.MinY, 0);

    ProjectPointTracked(trig, out, 10, 30, 0, 0, 0, -256, 1);  // screen (-20, -60)
    EXPECT_EQ(ProjBounds.MinX, -20);
    EXPECT_EQ(ProjBounds.MinY, -60);
    EXPECT_EQ(ProjBounds.MaxX, 40);
}

}  // namespace
