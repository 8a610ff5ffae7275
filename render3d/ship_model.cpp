#include "render3d/ship_model.h"

namespace {

constexpr Face Quad(Point3 c0, Point3 c1, Point3 c2, Point3 c3, float divisor, std::int32_t base)
{
    return Face{{c0, c1, c2, c3}, 0, {}, 0, base, divisor, 0};
}

constexpr Segment Line(Point3 p0, Point3 p1)
{
    return Segment{p0, p1, {}, {}};
}

// One side of the ship, its front facing -z. The corner order makes every
// face's normal point out of the ship. A divisor of 0 stands for 2.
const Face StaticSideFaces[kSideFaceCount] = {
    Quad({-43, -80, -43}, {-35, -80, -35}, {35, -80, -35}, {43, -80, -43}, 2.5f, 0),          // plinth top
    Quad({-43, -85, -43}, {-43, -80, -43}, {43, -80, -43}, {43, -85, -43}, 0, 0),             // plinth front
    Quad({-39, -80, -39}, {-39, 64, -39}, {-31, 64, -39}, {-31, -80, -39}, 4.6875f, 0),       // post -x, front
    Quad({-31, -80, -39}, {-31, 64, -39}, {-31, 64, -35}, {-31, -80, -35}, 4.6875f, 0),       // post -x, inner
    Quad({31, -80, -35}, {31, 64, -35}, {31, 64, -39}, {31, -80, -39}, 4.6875f, 0),           // post +x, inner
    Quad({31, -80, -39}, {31, 64, -39}, {39, 64, -39}, {39, -80, -39}, 4.6875f, 0),           // post +x, front
    Quad({-39, 64, -39}, {-39, 64, -31}, {-31, 64, -31}, {-31, 64, -39}, 0.3f, 0),            // post -x, top
    Quad({-35, 46, -35}, {-35, 66, -35}, {35, 66, -35}, {35, 46, -35}, 5.5f, 0),              // wall behind sign
    Quad({-35, 60, -43}, {-35, 60, -35}, {35, 60, -35}, {35, 60, -43}, 2.5f, 0),              // sign box top
    Quad({35, 50, -43}, {35, 50, -35}, {-35, 50, -35}, {-35, 50, -43}, 2.5f, 0),              // sign box bottom
    Quad({-35, 50, -39}, {-35, 60, -39}, {-35, 60, -43}, {-35, 50, -43}, 0.17f, 0),           // sign box end -x
    Quad({35, 50, -43}, {35, 60, -43}, {35, 60, -39}, {35, 50, -39}, 0.17f, 0),               // sign box end +x
    Quad({-35, 50, -43}, {-35, 60, -43}, {35, 60, -43}, {35, 50, -43}, 2.75f, 0),             // sign box front
    Quad({-27, 52, -43.1f}, {-27, 58, -43.1f}, {27, 58, -43.1f}, {27, 52, -43.1f}, 0, 0),     // sign board
    Quad({-31, 66, -31}, {-31, 70, -31}, {31, 70, -31}, {31, 66, -31}, 1, 0),                 // roof band
    Quad({-35, 66, -35}, {-31, 66, -31}, {31, 66, -31}, {35, 66, -35}, 1, 0),                 // roof ledge
    Quad({-31, 70, -31}, {-7, 72, -7}, {7, 72, -7}, {31, 70, -31}, 1.5f, 0),                  // roof slope
    Quad({-31, -80, -35}, {-31, 46, -35}, {31, 46, -35}, {31, -80, -35}, 31.25f, 0),          // front wall
    Quad({-1, -80, -35}, {-1, 46, -35}, {1, 46, -35}, {1, -80, -35}, 1, 0),                   // door strip
    Quad({-25, -74, -35.1f}, {-25, -50, -35.1f}, {-7, -50, -35.1f}, {-7, -74, -35.1f}, 0, 0), // door panels
    Quad({-25, -44, -35.1f}, {-25, -20, -35.1f}, {-7, -20, -35.1f}, {-7, -44, -35.1f}, 0, 0),
    Quad({-25, -14, -35.1f}, {-25, 10, -35.1f}, {-7, 10, -35.1f}, {-7, -14, -35.1f}, 0, 0),
    Quad({-25, 16, -35.1f}, {-25, 40, -35.1f}, {-7, 40, -35.1f}, {-7, 16, -35.1f}, 0, 0),
    Quad({7, -74, -35.1f}, {7, -50, -35.1f}, {25, -50, -35.1f}, {25, -74, -35.1f}, 0, 0),
    Quad({7, -44, -35.1f}, {7, -20, -35.1f}, {25, -20, -35.1f}, {25, -44, -35.1f}, 0, 0),
    Quad({7, -14, -35.1f}, {7, 10, -35.1f}, {25, 10, -35.1f}, {25, -14, -35.1f}, 0, 0),       // carries the notice
    Quad({7, 16, -35.1f}, {7, 40, -35.1f}, {25, 40, -35.1f}, {25, 16, -35.1f}, 0, 0),
    Quad({-23, 18, -35.2f}, {-23, 27, -35.2f}, {-19, 27, -35.2f}, {-19, 18, -35.2f}, 0.16f, 256),  // panes
    Quad({-18, 18, -35.2f}, {-18, 27, -35.2f}, {-14, 27, -35.2f}, {-14, 18, -35.2f}, 0.16f, 256),
    Quad({-13, 18, -35.2f}, {-13, 27, -35.2f}, {-9, 27, -35.2f}, {-9, 18, -35.2f}, 0.16f, 256),     // detail pen
    Quad({-23, 29, -35.2f}, {-23, 38, -35.2f}, {-19, 38, -35.2f}, {-19, 29, -35.2f}, 0.16f, 256),
    Quad({-18, 29, -35.2f}, {-18, 38, -35.2f}, {-14, 38, -35.2f}, {-14, 29, -35.2f}, 0.16f, 256),
    Quad({-13, 29, -35.2f}, {-13, 38, -35.2f}, {-9, 38, -35.2f}, {-9, 29, -35.2f}, 0.16f, 256),
    Quad({9, 18, -35.2f}, {9, 27, -35.2f}, {13, 27, -35.2f}, {13, 18, -35.2f}, 0.16f, 256),
    Quad({14, 18, -35.2f}, {14, 27, -35.2f}, {18, 27, -35.2f}, {18, 18, -35.2f}, 0.16f, 256),
    Quad({19, 18, -35.2f}, {19, 27, -35.2f}, {23, 27, -35.2f}, {23, 18, -35.2f}, 0.16f, 256),
    Quad({9, 29, -35.2f}, {9, 38, -35.2f}, {13, 38, -35.2f}, {13, 29, -35.2f}, 0.16f, 256),
    Quad({14, 29, -35.2f}, {14, 38, -35.2f}, {18, 38, -35.2f}, {18, 29, -35.2f}, 0.16f, 256),
    Quad({19, 29, -35.2f}, {19, 38, -35.2f}, {23, 38, -35.2f}, {23, 29, -35.2f}, 0.16f, 256),
    Quad({-7, 72, -7}, {-7, 76, -7}, {7, 76, -7}, {7, 72, -7}, 0.22f, 0),                     // lamp base
    Quad({-7, 76, -7}, {-5, 76, -5}, {5, 76, -5}, {7, 76, -7}, 0.08f, 0),                     // lamp base top
    Quad({-5, 84, -5}, {-5, 86, -5}, {5, 86, -5}, {5, 84, -5}, 0.08f, 0),                     // lamp cap band
    Quad({-5, 76, -5}, {-5, 84, -5}, {5, 84, -5}, {5, 76, -5}, 0.32f, 3),                     // lamp glass
};

const Face StaticEndFaces[2] = {
    Quad({43, -85, -43}, {43, -85, 43}, {-43, -85, 43}, {-43, -85, -43}, 31.25f, 0),  // underside
    Quad({-5, 86, -5}, {-5, 86, 5}, {5, 86, 5}, {5, 86, -5}, 0.4f, 0),                // lamp top
};

// The notice on the door panel: five lines of "text".
const Segment StaticNoticeLines[kNoticeLineCount] = {
    Line({10, 6, -35.1f}, {22, 6, -35.1f}),
    Line({13, 2, -35.1f}, {19, 2, -35.1f}),
    Line({10, -2, -35.1f}, {22, -2, -35.1f}),
    Line({12, -6, -35.1f}, {20, -6, -35.1f}),
    Line({10, -10, -35.1f}, {22, -10, -35.1f}),
};

// The sign "WAYFINDER" in a straight-stroke capital font, four units high on
// the board (y 53..57). Model x grows to the left on screen, so each letter
// is laid out from its screen-left edge L toward smaller x: a point u units
// right of L sits at x = L - u.
constexpr float kSignZ = -43.1f;
constexpr Segment Stroke(float L, float u0, float v0, float u1, float v1)
{
    return Line({L - u0, 53 + v0, kSignZ}, {L - u1, 53 + v1, kSignZ});
}

// Screen-left edges: W, A, Y 4 wide, F, N, D, E, R 3 wide, I a bare stem,
// 1.75 between letters; the word spans x = 20.5 .. -20.5.
constexpr float W_ = 20.5f, A_ = 14.75f, Y_ = 9.0f, F_ = 3.25f, I_ = -1.5f, N_ = -3.25f, D_ = -8.0f,
                E_ = -12.75f, R_ = -17.5f;

const Segment StaticSignStrokes[kSignStrokeCount] = {
    // W
    Stroke(W_, 0, 4, 1, 0), Stroke(W_, 1, 0, 2, 3), Stroke(W_, 2, 3, 3, 0), Stroke(W_, 3, 0, 4, 4),
    // A
    Stroke(A_, 0, 0, 2, 4), Stroke(A_, 2, 4, 4, 0), Stroke(A_, 0.75f, 1.5f, 3.25f, 1.5f),
    // Y
    Stroke(Y_, 0, 4, 2, 2), Stroke(Y_, 4, 4, 2, 2), Stroke(Y_, 2, 2, 2, 0),
    // F
    Stroke(F_, 0, 0, 0, 4), Stroke(F_, 0, 4, 3, 4), Stroke(F_, 0, 2, 2.25f, 2),
    // I
    Stroke(I_, 0, 0, 0, 4),
    // N
    Stroke(N_, 0, 0, 0, 4), Stroke(N_, 0, 4, 3, 0), Stroke(N_, 3, 0, 3, 4),
    // D
    Stroke(D_, 0, 0, 0, 4), Stroke(D_, 0, 4, 1.75f, 4), Stroke(D_, 1.75f, 4, 3, 2), Stroke(D_, 3, 2, 1.75f, 0),
    Stroke(D_, 1.75f, 0, 0, 0),
    // E
    Stroke(E_, 0, 0, 0, 4), Stroke(E_, 0, 4, 3, 4), Stroke(E_, 0, 2, 2.25f, 2), Stroke(E_, 0, 0, 3, 0),
    // R
    Stroke(R_, 0, 0, 0, 4), Stroke(R_, 0, 4, 3, 4), Stroke(R_, 3, 4, 3, 2), Stroke(R_, 3, 2, 0, 2),
    Stroke(R_, 1.25f, 2, 3, 0),
};

}  // namespace

void BuildShipModel(ShipModel& ship)
{
    auto& [SideFaces, EndFaces, NoticeLines, SignStrokes, FaceList] = ship;
    for (int i = 0; i < 2; ++i) EndFaces[i] = StaticEndFaces[i];
    for (int i = 0; i < kNoticeLineCount; ++i) NoticeLines[i] = StaticNoticeLines[i];
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSignStrokeCount; ++i) SignStrokes[s][i] = StaticSignStrokes[i];
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i) {
            Face& f = SideFaces[s][i];
            f = StaticSideFaces[i];
            if (f.shadeDivisor == 0.0f) f.shadeDivisor = 2.0f;
            f.detail = 0;
        }

    SideFaces[0][25].detail = 1;
    for (int s = 0; s < 4; ++s) SideFaces[s][13].detail = 2 + s;

    for (int i = 0; i < kSideFaceCount; ++i)
        for (int k = 0; k < 4; ++k) {
            RotatePoint(SideFaces[1][i].corners[k], 0, 90, 0);
            RotatePoint(SideFaces[2][i].corners[k], 0, 180, 0);
            RotatePoint(SideFaces[3][i].corners[k], 0, 270, 0);
        }
    for (int s = 1; s < 4; ++s)
        for (Segment& g : SignStrokes[s]) {
            RotatePoint(g.p0, 0, 90 * s, 0);
            RotatePoint(g.p1, 0, 90 * s, 0);
        }

    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < kSideFaceCount; ++i) FaceList[s * kSideFaceCount + i] = &SideFaces[s][i];
    FaceList[172] = &EndFaces[0];
    FaceList[173] = &EndFaces[1];
}

void FaceDepth(Face& face)
{
    const Point3* c = face.corners;
    face.depth = float(((long double)c[0].z + c[1].z + c[2].z + c[3].z) * 0.25L);
}

void AdjustFaceDepths(ShipModel& ship)
{
    // Corrections that keep touching and coplanar faces of each side in a
    // stable order; the orientations are those of the last drawing.
    auto less = [](float d) { return float(d - 0.001); };
    auto more = [](float d) { return float(d + 0.001); };
    for (Face* F : ship.SideFaces) {
        for (int n = 18; n <= 38; ++n) F[n].depth = less(F[n].depth);
        if (F[4].depth > F[7].depth && F[7].orientation > 0) F[4].depth = less(F[7].depth);
        if (F[3].depth > F[7].depth && F[7].orientation > 0) F[3].depth = less(F[7].depth);
        if (F[5].depth > F[4].depth) F[5].depth = less(F[4].depth);
        if (F[2].depth > F[3].depth) F[2].depth = less(F[3].depth);
        if (F[7].orientation < 100) {
            // The inner sides of the corner posts go to the back of the list.
            F[3].depth = 500;
            F[4].depth = 500;
        }
        F[10].depth = F[2].depth >= 0 ? more(F[2].depth) : less(F[2].depth);
        F[11].depth = F[5].depth >= 0 ? more(F[5].depth) : less(F[5].depth);
        F[12].depth = F[10].depth >= F[11].depth ? less(F[11].depth) : less(F[10].depth);
        F[13].depth = less(F[12].depth);
    }
}

void SortFaces(ShipModel& ship)
{
    Face** FaceList = ship.FaceList;
    for (int k = 0; k < kFaceCount; ++k) FaceDepth(*FaceList[k]);
    AdjustFaceDepths(ship);
    // Farthest first, ties kept in the order they had: the list stays almost
    // sorted from frame to frame, so insertion moves only the few faces that
    // changed places. It ends as a bubble sort that never swaps ties would;
    // that holds for depths that compare, so a list holding a NaN takes the
    // bubble sort itself.
    bool comparable = true;
    for (int k = 0; k < kFaceCount; ++k) comparable = comparable && FaceList[k]->depth == FaceList[k]->depth;
    if (comparable) {
        for (int i = 1; i < kFaceCount; ++i) {
            Face* f = FaceList[i];
            int j = i;
            for (; j > 0 && FaceList[j - 1]->depth < f->depth; --j) FaceList[j] = FaceList[j - 1];
            FaceList[j] = f;
        }
        return;
    }
    for (int i = 0; i <= 172; ++i) {
        bool swapped = false;
        for (int j = 0; j <= 172 - i; ++j) {
            if (FaceList[j]->depth < FaceList[j + 1]->depth) {
                Face* t = FaceList[j];
                FaceList[j] = FaceList[j + 1];
                FaceList[j + 1] = t;
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}
