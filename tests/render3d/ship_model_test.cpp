/*
 * Builds the ship model in memory, turns it, sorts its faces and checks shape, list order and
 * depths, with no form or canvas involved. BuildShipModel sets the upright pose and the order of
 * FaceList. SortFaces then works out the depths and reorders that list in place, starting from the
 * order the last call left, so state carries over between frames. It also reads the orientation of
 * face 7 on each side, which is not computed here, so tests that depend on it set it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "render3d/ship_model.h"
#include "render3d/trig.h"

namespace {

class ShipModelTest : public ::testing::Test {
protected:
    // Stands before the references, which are bound to its arrays.
    ShipModel ship;
    Face (&SideFaces)[4][kSideFaceCount] = ship.SideFaces;
    Face (&EndFaces)[2] = ship.EndFaces;
    Segment (&SignStrokes)[4][kSignStrokeCount] = ship.SignStrokes;
    Face* (&FaceList)[kFaceCount] = ship.FaceList;

    void SetUp() override
    {
        ::BuildShipModel(ship);
    }
    void SortFaces() { ::SortFaces(ship); }
    void BuildShipModel() { ::BuildShipModel(ship); }

    void TurnEverything(int ax, int ay, int az)
    {
        // The list points at every face once, whatever order a sort left it in, so each corner is
        // turned exactly once. The sign strokes are not in the list and are turned separately.
        for (Face* f : FaceList)
            for (Point3& c : f->corners) RotatePoint(c, ax, ay, az);
        for (auto& side : SignStrokes)
            for (Segment& g : side) {
                RotatePoint(g.p0, ax, ay, az);
                RotatePoint(g.p1, ax, ay, az);
            }
    }
    void SetWallOrientation(float o)
    {
        // Face 7 is the wall whose orientation decides where SortFaces puts the inner post sides,
        // faces 3 and 4.
        for (auto& side : SideFaces) side[7].orientation = o;
    }
};

TEST_F(ShipModelTest, BuildListsSidesThenUndersideThenLampTop)
{
    // Four sides of 43 faces fill places 0 to 171, so the two end faces follow at 172 and 173.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i) EXPECT_EQ(FaceList[43 * s + i], &SideFaces[s][i]);
    EXPECT_EQ(FaceList[172], &EndFaces[0]);
    EXPECT_EQ(FaceList[173], &EndFaces[1]);
}

TEST_F(ShipModelTest, SidesAreSideZeroTurnedAboutTheVerticalAxis)
{
    // The plinth front, z = -43 on side 0, on each side's own plane.
    struct {
        int side;
        char axis;
        float plane;
    } cases[] = {{0, 'z', -43}, {1, 'x', -43}, {2, 'z', 43}, {3, 'x', 43}};
    for (auto c : cases)
        for (const Point3& p : SideFaces[c.side][1].corners)
            EXPECT_NEAR(c.axis == 'x' ? p.x : p.z, c.plane, 1e-4) << "side " << c.side;
    // Heights never change with the turn.
    for (int s = 1; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(SideFaces[s][i].corners[k].y, SideFaces[0][i].corners[k].y);
}

TEST_F(ShipModelTest, BuildFillsDivisorsAndDetailCodes)
{
    for (int i : {1, 13, 19, 20, 21, 22, 23, 24, 25, 26}) EXPECT_EQ(SideFaces[0][i].shadeDivisor, 2.0f) << i;
    EXPECT_EQ(SideFaces[3][17].shadeDivisor, 31.25f);
    EXPECT_EQ(SideFaces[2][42].paletteBase, 3);
    EXPECT_EQ(SideFaces[1][29].paletteBase, 256);

    // Side and face number to detail code. Every face not listed must carry 0, or DrawFace would
    // draw lines on it.
    std::map<std::pair<int, int>, int> details{{{0, 25}, 1}, {{0, 13}, 2}, {{1, 13}, 3}, {{2, 13}, 4}, {{3, 13}, 5}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i) {
            auto it = details.find({s, i});
            EXPECT_EQ(SideFaces[s][i].detail, it == details.end() ? 0 : it->second) << s << "/" << i;
        }
    EXPECT_EQ(EndFaces[0].detail, 0);
}

TEST_F(ShipModelTest, SecondBuildRestoresTheUprightPoseExactly)
{
    Face upright[4][kSideFaceCount];
    // The four sides lie one after another in memory, so they are copied as one flat run before
    // anything is turned.
    std::copy(&SideFaces[0][0], &SideFaces[0][0] + 4 * kSideFaceCount, &upright[0][0]);
    Segment sign[kSignStrokeCount];
    std::copy(SignStrokes[3], SignStrokes[3] + kSignStrokeCount, sign);

    // Forty turns leave rounding in the corners and a shuffled list. Turning back could not remove
    // the rounding, so the exact comparisons hold only if the build writes the pose anew.
    for (int frame = 0; frame < 40; ++frame) {
        TurnEverything(7, 5, 3);
        SortFaces();
    }
    BuildShipModel();
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i)
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(SideFaces[s][i].corners[k].x, upright[s][i].corners[k].x);
                EXPECT_EQ(SideFaces[s][i].corners[k].y, upright[s][i].corners[k].y);
                EXPECT_EQ(SideFaces[s][i].corners[k].z, upright[s][i].corners[k].z);
            }
    for (int i = 0; i < kSignStrokeCount; ++i) EXPECT_EQ(SignStrokes[3][i].p0.x, sign[i].p0.x);
    EXPECT_EQ(FaceList[0], &SideFaces[0][0]);
}

TEST_F(ShipModelTest, SignHas31StrokesOnTheBoardReadingFromLargeX)
{
    // The limits start outside the board's range of -22 to 22, so the first point replaces both.
    float maxX = -100, minX = 100;
    for (const Segment& g : SignStrokes[0]) {
        for (const Point3& p : {g.p0, g.p1}) {
            EXPECT_GE(p.x, -22);
            EXPECT_LE(p.x, 22);
            EXPECT_GE(p.y, 53);
            EXPECT_LE(p.y, 57);
            EXPECT_EQ(p.z, -43.1f);
            maxX = std::max(maxX, p.x);
            minX = std::min(minX, p.x);
        }
        // Lines leave out their end point, so a stroke of no length would not show.
        EXPECT_TRUE(g.p0.x != g.p1.x || g.p0.y != g.p1.y) << "a stroke of no length";
    }
    EXPECT_FLOAT_EQ(maxX + minX, 0);  // centred
    // The word starts with W: its first stroke begins at the top of the largest x.
    EXPECT_EQ(SignStrokes[0][0].p0.x, maxX);
    EXPECT_EQ(SignStrokes[0][0].p0.y, 57);
}

TEST_F(ShipModelTest, SortOrdersFarToNear)
{
    // Turned about three axes, so that the order to be checked is not the one the build made.
    TurnEverything(20, 35, 10);
    // Well above the limit of 100, so the inner post sides keep their own depths.
    SetWallOrientation(1000);
    SortFaces();
    for (int i = 0; i + 1 < kFaceCount; ++i) EXPECT_GE(FaceList[i]->depth, FaceList[i + 1]->depth) << i;
}

TEST_F(ShipModelTest, EqualDepthsKeepTheirOrder)
{
    // Upright, many faces share a depth: the sort must never swap them.
    SetWallOrientation(1000);
    std::map<const Face*, int> before;
    // Remembers the place of each face before the sort; tied neighbours must still stand in that
    // order afterwards.
    for (int i = 0; i < kFaceCount; ++i) before[FaceList[i]] = i;
    SortFaces();
    int ties = 0;
    for (int i = 0; i + 1 < kFaceCount; ++i)
        if (FaceList[i]->depth == FaceList[i + 1]->depth) {
            ++ties;
            EXPECT_LT(before[FaceList[i]], before[FaceList[i + 1]]) << i;
        }
    // Guards the test itself: without ties the loop above would pass and prove nothing.
    EXPECT_GT(ties, 10);
}

// Frame after frame of a tumbling ship the list is the one a bubble sort
// that never swaps ties makes from the last frame's list.
TEST_F(ShipModelTest, TumblingListIsTheBubbleSortOfTheLastOne)
{
    for (int frame = 0; frame < 300; ++frame) {
        TurnEverything(1, 5, 359);
        Face* want[kFaceCount];
        // Copied before the sort, which changes the list in place. Only the pointers are copied,
        // so the faces in want carry the new depths once SortFaces has run.
        std::copy(FaceList, FaceList + kFaceCount, want);
        SortFaces();
        // The depths the sort just set, sorted again the old way from the old list.
        for (int i = 0; i < kFaceCount; ++i)
            for (int j = 0; j + 1 < kFaceCount - i; ++j)
                if (want[j]->depth < want[j + 1]->depth) std::swap(want[j], want[j + 1]);
        // Stops at the first difference, since later frames start from this frame's list.
        for (int i = 0; i < kFaceCount; ++i) ASSERT_EQ(FaceList[i], want[i]) << "frame " << frame << ", place " << i;
    }
}

TEST_F(ShipModelTest, PostInnerSidesGoToTheBackWhenTheWallIsSeenEdgeOn)
{
    // Just under the limit of 100, so the wall counts as seen edge-on.
    SetWallOrientation(99.9f);
    SortFaces();
    for (auto& side : SideFaces) {
        EXPECT_EQ(side[3].depth, 500);
        EXPECT_EQ(side[4].depth, 500);
    }
    // Two inner sides on each of four sides make eight faces. Depth 500 is beyond the rest of the
    // ship, so they fill the first eight places and are drawn first.
    for (int i = 0; i < 8; ++i) {
        const Face* f = FaceList[i];
        bool inner = false;
        for (auto& side : SideFaces) inner |= f == &side[3] || f == &side[4];
        EXPECT_TRUE(inner) << i;
    }

    // Exactly 100 is no longer edge-on, so the depths are ordinary ones again.
    SetWallOrientation(100);
    SortFaces();
    for (auto& side : SideFaces) EXPECT_LT(side[3].depth, 100);
}

TEST_F(ShipModelTest, DepthCorrectionsFollowTheirChain)
{
    SetWallOrientation(150);
    SortFaces();
    // The sum is made in double and then rounded to float, as the exact comparisons below need;
    // float arithmetic could differ in the last bit.
    auto less = [](float d) { return float(d - 0.001); };
    auto more = [](float d) { return float(d + 0.001); };
    for (int s = 0; s < 4; ++s) {
        Face* F = SideFaces[s];
        // A copy, so FaceDepth gives the uncorrected depth without disturbing the sorted face.
        Face raw = F[20];
        FaceDepth(raw);
        EXPECT_EQ(F[20].depth, less(raw.depth));
        EXPECT_LE(F[5].depth, F[4].depth);
        EXPECT_LE(F[2].depth, F[3].depth);
        // The step goes away from zero: a depth of 5 becomes 5.001 and one of -5 becomes -5.001.
        EXPECT_EQ(F[10].depth, F[2].depth >= 0 ? more(F[2].depth) : less(F[2].depth));
        EXPECT_EQ(F[11].depth, F[5].depth >= 0 ? more(F[5].depth) : less(F[5].depth));
        // A smaller depth is nearer and drawn later. Face 12 lies just in front of the nearer of
        // 10 and 11, and face 13 just in front of 12, so each one relies on the correction before
        // it.
        EXPECT_EQ(F[12].depth, less(std::min(F[10].depth, F[11].depth)));
        EXPECT_EQ(F[13].depth, less(F[12].depth));
    }
    // Side 2 faces the far end: its post sides are pulled in front of the wall.
    EXPECT_EQ(SideFaces[2][3].depth, less(SideFaces[2][7].depth));
    EXPECT_EQ(SideFaces[2][4].depth, less(SideFaces[2][7].depth));
    EXPECT_EQ(SideFaces[2][2].depth, less(SideFaces[2][3].depth));
}

TEST_F(ShipModelTest, FaceDepthIsTheMeanCornerDepth)
{
    Face f = SideFaces[0][16];  // roof slope: z -31, -7, -7, -31
    FaceDepth(f);
    // The four corners add up to -76, and a quarter of that is -19.
    EXPECT_EQ(f.depth, -19.0f);
}

}  // namespace
