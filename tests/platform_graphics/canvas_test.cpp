/*
 * Checks what drawing on a bitmap's canvas changes, pixel by pixel, and what it tells its
 * listeners. Small cases are written as rows of characters, one per pixel, and painted and read
 * back with Paint and ToArt. Where a table would not be enough, random input is drawn twice, once
 * by the operation under test and once by a slow rule in whole numbers or by simpler calls, and
 * the two bitmaps must agree. Later tests attach a DirtySink, which is given the rectangles that
 * changed, or a ChangeWatch, which is called before a change, and compare what they hear with the
 * pixels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>

#include "pixel_art.h"

namespace {

// The strings of want give the size of the canvas as well as its pixels: a dot is the white
// ground, # the pen and o the brush.
struct PolygonCase {
    const char* what;
    std::vector<TPoint> corners;
    Art want;
};

TEST(CanvasPolygon, FillsInteriorAndOutlinesClosedFigure) {
    const PolygonCase cases[] = {
        {"axis-aligned square: outline covers all four sides, corners included",
         {{1, 1}, {5, 1}, {5, 4}, {1, 4}},
         {"........",
          ".#####..",
          ".#ooo#..",
          ".#ooo#..",
          ".#####..",
          "........"}},
        {"diamond: the fill stays inside the outline on every row",
         {{4, 0}, {8, 4}, {4, 8}, {0, 4}},
         {"....#....",
          "...#o#...",
          "..#ooo#..",
          ".#ooooo#.",
          "#ooooooo#",
          ".#ooooo#.",
          "..#ooo#..",
          "...#o#...",
          "....#...."}},
        {"self-crossing bow tie: alternate rule fills the two triangles",
         {{0, 0}, {6, 0}, {0, 4}, {6, 4}},
         {"#######",
          ".##o##.",
          "...#...",
          ".##o##.",
          "#######"}},
        {"edge-on face (all corners on a line): just the line",
         {{1, 1}, {5, 1}, {5, 1}, {1, 1}},
         {"........",
          ".#####..",
          "........"}},
        {"partly off the canvas: the visible part only",
         {{-3, -3}, {3, -3}, {3, 2}, {-3, 2}},
         {"ooo#..",
          "ooo#..",
          "####..",
          "......"}},
    };
    for (const auto& c : cases) {
        TBitmap bmp(int(c.want[0].size()), int(c.want.size()));
        bmp.Canvas()->Pen.Color = clBlack;
        bmp.Canvas()->Brush.Color = clRed;
        bmp.Canvas()->Polygon(c.corners.data(), int(c.corners.size()));
        EXPECT_EQ(ToArt(bmp), c.want) << c.what;
    }
}

TEST(CanvasPolygon, SurvivesCornersFarOffTheCanvas) {
    TBitmap bmp(16, 16);
    // The halves keep each corner within int and make the width 2147483647, the largest int, so a
    // product of two such differences needs 64 bits. All four edges lie outside the canvas, so its
    // 16 by 16 pixels are fill and none is outline.
    const TPoint far[] = {{INT_MIN / 2, -5}, {INT_MAX / 2, -5}, {INT_MAX / 2, 1000000}, {INT_MIN / 2, 1000000}};
    bmp.Canvas()->Brush.Color = clRed;
    bmp.Canvas()->Polygon(far);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(bmp.Canvas()->Pixel(x, y), clRed) << x << "," << y;
}

struct LineCase {
    const char* what;
    std::vector<TPoint> path;  // MoveTo the first, LineTo the rest
    Art want;
};

// Along the longer axis one pixel is set at each step, and the other coordinate is rounded to the
// nearest. Shallow, (0,0) to (5,2): after 0 to 4 steps y is 0, 0.4, 0.8, 1.2 and 1.6, hence 0, 0,
// 1, 1, 2; step 5, the end point, is left out.
TEST(CanvasLine, LeavesOutTheEndPoint) {
    const LineCase cases[] = {
        {"horizontal", {{0, 0}, {4, 0}}, {"####..", "......", "......"}},
        {"vertical", {{1, 0}, {1, 3}}, {".#....", ".#....", ".#....", "......"}},
        {"diagonal", {{0, 0}, {3, 3}}, {"#.....", ".#....", "..#...", "......"}},
        {"shallow", {{0, 0}, {5, 2}}, {"##....", "..##..", "....#.", "......"}},
        {"right to left", {{5, 1}, {1, 1}}, {"......", "..####", "......"}},
        {"pen position carries on", {{0, 0}, {2, 0}, {2, 2}}, {"###...", "..#...", "......"}},
        {"zero length draws nothing", {{2, 1}, {2, 1}}, {"......", "......"}},
        {"starts off the canvas", {{-2, 1}, {3, 1}}, {"......", "###...", "......"}},
        {"ends far off the canvas", {{1, 0}, {1000000000, 0}}, {".#####", "......"}},
    };
    for (const auto& c : cases) {
        TBitmap bmp(int(c.want[0].size()), int(c.want.size()));
        TCanvas* cv = bmp.Canvas();
        cv->Pen.Color = clBlack;
        cv->MoveTo(c.path[0].x, c.path[0].y);
        // Each LineTo starts where the last one ended and so draws the corner that one left out,
        // which is why the bend at (2,0) has no gap.
        for (std::size_t i = 1; i < c.path.size(); ++i) cv->LineTo(c.path[i].x, c.path[i].y);
        EXPECT_EQ(ToArt(bmp), c.want) << c.what;
    }
}

// A rectangle covers Left to Right - 1 and Top to Bottom - 1: Rect(1, 1, 4, 3) fills columns 1 to
// 3 of rows 1 and 2.
TEST(CanvasFillRect, LeavesOutRightAndBottomEdgesAndClips) {
    struct { TRect r; Art want; } cases[] = {
        {Rect(1, 1, 4, 3), {"......", ".ooo..", ".ooo..", "......"}},
        {Rect(-2, -2, 2, 2), {"oo....", "oo....", "......", "......"}},
        {Rect(4, 2, 99, 99), {"......", "......", "....oo", "....oo"}},
        {Rect(3, 3, 1, 1), {"......", "......", "......", "......"}},  // inverted: nothing
    };
    for (const auto& c : cases) {
        TBitmap bmp(6, 4);
        bmp.Canvas()->Brush.Color = clRed;
        bmp.Canvas()->FillRect(c.r);
        EXPECT_EQ(ToArt(bmp), c.want);
    }
}

TEST(CanvasFillRect, LongRowsKeepTheirEdgesInEveryColour) {
    // 0x123456 has three different bytes, so a fill that put them in the wrong order or position
    // would show.
    for (TColor colour : {clRed, clBlack, TColor(0x123456)}) {
        TBitmap bmp(700, 3);
        bmp.Canvas()->Brush.Color = colour;
        bmp.Canvas()->FillRect(Rect(5, 1, 690, 2));
        int filled = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 700; ++x) {
                const bool inside = y == 1 && x >= 5 && x < 690;
                ASSERT_EQ(bmp.ScanLine(y)[x], inside ? colour : clWhite) << x << "," << y;
                filled += inside;
            }
        EXPECT_EQ(filled, 685);
    }
}

// A row is filled in stores of several pixels, some lined up with the
// memory and some not: whatever its start and length, exactly its pixels
// change.
TEST(CanvasFillRect, EveryStartAndLengthFillsExactlyItsPixels) {
    // Every length up to 40, then longer ones, mostly around powers of two, where the number of
    // whole stores changes.
    std::vector<int> lengths;
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    for (int n : {63, 64, 65, 127, 255, 256, 257, 511, 1000, 1023, 1024, 1025, 1100}) lengths.push_back(n);
    for (TColor colour : {clRed, TColor(0x123456)})
        for (int start = 0; start < 17; ++start)
            for (int n : lengths) {
                // The longest fill ends at 16 + 1100 = 1116, inside the 1200 columns, so clipping
                // never hides pixels written past the end.
                TBitmap bmp(1200, 1);
                bmp.Canvas()->Brush.Color = colour;
                bmp.Canvas()->FillRect(Rect(start, 0, start + n, 1));
                for (int x = 0; x < 1200; ++x)
                    ASSERT_EQ(bmp.ScanLine(0)[x], x >= start && x < start + n ? colour : clWhite)
                        << "from " << start << ", " << n << " pixels, at " << x;
            }
}

TEST(CanvasPixels, OffCanvasSetIsIgnoredAndGetIsBlack) {
    TBitmap bmp(3, 2);  // white
    TCanvas* cv = bmp.Canvas();
    // 3 and 2 are the first column and row outside; INT_MIN and INT_MAX would overflow an index
    // worked out before the bounds check.
    for (TPoint p : {TPoint{-1, 0}, TPoint{3, 0}, TPoint{0, -1}, TPoint{0, 2}, TPoint{INT_MIN, INT_MAX}}) {
        cv->SetPixel(p.x, p.y, clRed);
        EXPECT_EQ(cv->Pixel(p.x, p.y), clBlack);
    }
    EXPECT_EQ(ToArt(bmp), (Art{"...", "..."}));
    cv->SetPixel(2, 1, clRed);
    EXPECT_EQ(cv->Pixel(2, 1), clRed);
}

TEST(CanvasPixels, SystemColoursAreResolvedWhenPainted) {
    TBitmap bmp(2, 1);
    bmp.Canvas()->SetPixel(0, 0, clBtnFace);
    bmp.Canvas()->Brush.Color = clBackground;
    bmp.Canvas()->FillRect(Rect(1, 0, 2, 1));
    // A system colour is a number with clSystemFlag set that stands for a colour; what the bitmap
    // stores must be the plain RGB value.
    EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(bmp.Canvas()->Pixel(1, 0), ColorToRGB(clBackground));
    EXPECT_EQ(ColorToRGB(clBtnFace) & clSystemFlag, 0u);
    EXPECT_EQ(ColorToRGB(clBackground) & clSystemFlag, 0u);
    EXPECT_NE(ColorToRGB(clBtnFace), ColorToRGB(clBackground));
}

// Each pixel has its own letter, so a result shows where each pixel came from. The letter o is
// missing, as it stands for the brush colour in these pictures.
const Art kLetters = {"abcd", "efgh", "ijkl", "mnpq"};

TEST(CanvasCopyRect, ClipsOnSourceAndDestination) {
    TBitmap src, dst;
    Paint(src, kLetters);
    Paint(dst, {".....", ".....", ".....", ".....", "....."});
    // The block's first column lies left of the source, its top row above the
    // destination and its third column right of it.
    dst.Canvas()->CopyRect(Rect(3, -1, 7, 3), src.Canvas(), Rect(-1, 0, 3, 4));
    // Of the block, source column 0 alone lands on the canvas, in column 4: column -1 does not
    // exist, so column 3 keeps its dots, and column 1 would land in column 5. Source rows 1 to 3
    // land in rows 0 to 2.
    EXPECT_EQ(ToArt(dst), (Art{"....e", "....i", "....m", ".....", "....."}));
}

TEST(CanvasCopyRect, UsesTheSmallerSizeAndCopiesWithinOneCanvas) {
    TBitmap bmp;
    Paint(bmp, kLetters);
    // Three rows are copied, the smaller of 3 and 9. Source and destination overlap: copying from
    // the top down without a buffer would overwrite row 1 before it is read and repeat "abcd" in
    // every row.
    bmp.Canvas()->CopyRect(Rect(0, 1, 4, 4), bmp.Canvas(), Rect(0, 0, 4, 9));  // scroll down a row
    EXPECT_EQ(ToArt(bmp), (Art{"abcd", "abcd", "efgh", "ijkl"}));
    Paint(bmp, kLetters);
    // 2 by 2 pixels are copied, starting at (1,1); without a buffer the rows must now go from the
    // top down.
    bmp.Canvas()->CopyRect(Rect(0, 0, 2, 2), bmp.Canvas(), Rect(1, 1, 4, 4));  // up and left
    EXPECT_EQ(ToArt(bmp), (Art{"fgcd", "jkgh", "ijkl", "mnpq"}));
}

TEST(CanvasCopyRect, CopiesWholeRowsBetweenEquallyWideBitmaps) {
    TBitmap src, dst;
    Paint(src, kLetters);
    Paint(dst, {"....", "....", "....", "....", "...."});
    // The destination has room for rows 2 to 4 and the source has only rows 1 to 3 left, so both
    // limits come to three.
    dst.Canvas()->CopyRect(Rect(0, 2, 4, 9), src.Canvas(), Rect(0, 1, 4, 8));  // clipped to three rows
    EXPECT_EQ(ToArt(dst), (Art{"....", "....", "efgh", "ijkl", "mnpq"}));
}

TEST(CanvasDraw, PlacesTheWholeBitmapOpaquelyAndClipped) {
    TBitmap src, dst;
    Paint(src, kLetters);
    Paint(dst, {".....", ".....", ".....", ".....", "....."});
    // Source column 0 falls left of the canvas and source row 3 below it, so three columns and
    // three rows remain.
    dst.Canvas()->Draw(-1, 2, &src);
    EXPECT_EQ(ToArt(dst), (Art{".....", ".....", "bcd..", "fgh..", "jkl.."}));
    dst.Canvas()->Draw(5, 0, &src);  // entirely off: nothing
    dst.Canvas()->Draw(-10, -10, &src);
    EXPECT_EQ(ToArt(dst), (Art{".....", ".....", "bcd..", "fgh..", "jkl.."}));
}

TEST(CanvasErrors, MissingArgumentsRaiseGraphicErrors) {
    TBitmap bmp(4, 4);
    EXPECT_THROW(bmp.Canvas()->Draw(0, 0, nullptr), EGraphicError);
    EXPECT_THROW(bmp.Canvas()->CopyRect(Rect(0, 0, 1, 1), nullptr, Rect(0, 0, 1, 1)), EGraphicError);
    EXPECT_THROW(bmp.Canvas()->Polygon(nullptr, 4), EGraphicError);
    EXPECT_THROW(TBitmap(-1, 3), EGraphicError);
    // 100000 times 100000 is 10,000,000,000 pixels, more than 32 bits hold, so a product taken in
    // that width could pass for a smaller size.
    EXPECT_THROW(bmp.SetSize(100000, 100000), EGraphicError);
}

// Random lines, most from far off the canvas across it or past it: the pixels
// are those of the stepping rule, followed here step by step along the major
// axis (the minor coordinate moves at each half step it passes), in whole
// numbers.
TEST(CanvasLine, FarEndsGiveThePixelsOfEveryStep) {
    std::mt19937 random(20261221);
    auto coord = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    constexpr int W = 40, H = 30;
    for (int line = 0; line < 400; ++line) {
        // A quarter of the lines end within 60 pixels of the canvas, a quarter within 5000, the
        // rest within 3,000,000.
        const int reach = line % 4 == 0 ? 60 : line % 4 == 1 ? 5000 : 3000000;
        const TPoint a{coord(-reach, W + reach), coord(-reach, H + reach)};
        const TPoint b{coord(-reach, W + reach), coord(-reach, H + reach)};
        TBitmap got(W, H, clBlack), want(W, H, clBlack);
        got.Canvas()->Pen.Color = clBlue;
        got.Canvas()->MoveTo(a.x, a.y);
        got.Canvas()->LineTo(b.x, b.y);

        const long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
        // With equal lengths x is the major axis, and either choice gives the same pixels.
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
        // Two equal ends give steps 0; the loop then skips every m before it reaches the division
        // by 2 * steps.
        const long long steps = std::llabs(major), sm = major < 0 ? -1 : 1, sn = minor < 0 ? -1 : 1;
        // Only the steps that can reach the canvas along the major axis.
        const long long m0 = xMajor ? a.x : a.y, len = xMajor ? W : H;
        for (long long m = 0; m < len; ++m) {
            // The number of steps from the start to position m, negative where m lies behind the
            // start; i == steps is the end point, which a line leaves out.
            const long long i = (m - m0) * sm;
            if (i < 0 || i >= steps) continue;
            // Adding steps and dividing by 2 * steps rounds to the nearest, a half counting as
            // passed, away from the start. With a minor length of 2 over 5 steps, i = 2 gives (8 +
            // 5) / 10 = 1.
            const long long n = (xMajor ? a.y : a.x) + sn * ((2 * i * std::llabs(minor) + steps) / (2 * steps));
            const long long x = xMajor ? m : n, y = xMajor ? n : m;
            if (x >= 0 && x < W && y >= 0 && y < H) want.ScanLine(int(y))[x] = clBlue;
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(got.ScanLine(y)[x], want.ScanLine(y)[x])
                    << "line " << line << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") at " << x << ","
                    << y;
    }
}

// Random figures, convex or not, crossing themselves and the canvas edges,
// some with corners far off: the interior is exactly the pixels whose point
// lies inside by the even-odd rule (a crossing at or left of the pixel
// counts), worked out here pixel by pixel in whole numbers.
TEST(CanvasPolygon, FillIsTheEvenOddRuleForRandomFigures) {
    std::mt19937 random(20261220);
    auto coord = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    constexpr int W = 40, H = 30;
    for (int figure = 0; figure < 600; ++figure) {
        const int count = coord(3, 7);
        std::vector<TPoint> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(figure % 10 == 0 ? TPoint{coord(-3000000, 3000000), coord(-2000000, 2000000)}
                                           : TPoint{coord(-15, W + 15), coord(-15, H + 15)});
        TBitmap got(W, H, clBlack), want(W, H, clBlack);
        got.Canvas()->Brush.Color = clRed;
        got.Canvas()->Pen.Color = clBlue;
        got.Canvas()->Polygon(pts.data(), count);

        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int crossings = 0;
                for (int i = 0; i < count; ++i) {
                    TPoint a = pts[i], b = pts[(i + 1) % count];
                    // An edge along a row has no single crossing with it; the edges next to it
                    // settle the count.
                    if (a.y == b.y) continue;
                    // With a above b the difference in y is positive, and the comparison below can
                    // multiply by it without turning the sign round.
                    if (a.y > b.y) std::swap(a, b);
                    // The upper end counts and the lower does not, so a corner where the figure
                    // passes from one edge down into the next is counted once, not twice.
                    if (y < a.y || y >= b.y) continue;
                    // crossing x = a.x + (y - a.y) * dx / dy, at or left of x
                    if ((long long)(y - a.y) * (b.x - a.x) <= (long long)(x - a.x) * (b.y - a.y)) ++crossings;
                }
                if (crossings % 2) want.ScanLine(y)[x] = clRed;
            }
        // The outline goes over the fill, and i % count brings the last line back to the first
        // corner. It is drawn with LineTo, corner by corner, so Polygon must set the same pixels
        // as those lines do.
        want.Canvas()->Pen.Color = clBlue;
        want.Canvas()->MoveTo(pts[0].x, pts[0].y);
        for (int i = 1; i <= count; ++i) want.Canvas()->LineTo(pts[i % count].x, pts[i % count].y);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(got.ScanLine(y)[x], want.ScanLine(y)[x]) << "figure " << figure << " at " << x << "," << y;
    }
}

// Many figures drawn at once, row by row, leave every pixel as Polygon for
// each in turn leaves it: figures that overlap, cross themselves, shrink to
// a line or a point, run along a row or a column, reach past the canvas or
// far off it, over a picture that shows what is left alone.
TEST(CanvasPolygons, LeaveThePixelsOfEachPolygonInTurn) {
    std::mt19937 random(20261221);
    auto coord = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Size {
        int w, h;
    } sizes[] = {{40, 30}, {1, 7}, {64, 3}, {97, 61}};
    for (int batch = 0; batch < 400; ++batch) {
        const Size size = sizes[batch % 4];
        const int figures = coord(1, 40);
        PolygonList list;
        std::vector<std::vector<TPoint>> each;
        std::vector<TColor> colours;
        for (int f = 0; f < figures; ++f) {
            // Shapes 0 to 4 are the degenerate ones: two corners, a row, a column, a point and a
            // doubled corner. Shapes 5 to 9, about half of the figures, keep their random corners.
            const int shape = coord(0, 9);
            std::vector<TPoint> pts;
            const int count = shape == 0 ? 2 : coord(3, 6);
            const int cx = coord(-10, size.w + 10), cy = coord(-10, size.h + 10), reach = coord(0, 3) == 0 ? 60 : 12;
            for (int i = 0; i < count; ++i) {
                TPoint p{cx + coord(-reach, reach), cy + coord(-reach, reach)};
                if (shape == 1) p.y = cy;                 // along a row
                if (shape == 2) p.x = cx;                 // along a column
                if (shape == 3 && i > 0) p = pts[0];      // a point
                if (shape == 4 && i == 2) p = pts[1];     // a corner twice
                pts.push_back(p);
            }
            // Eight of the 400 batches get one corner far off the canvas.
            if (batch % 50 == 7 && f == 0) pts[0] = TPoint{coord(-3000000, 3000000), coord(-2000000, 2000000)};
            // Every seventh figure from the fourth on carries the system flag, so both ways of
            // drawing must resolve such colours alike.
            const TColor colour = TColor(coord(0, 0xFFFFFF)) | (f % 7 == 3 ? clSystemFlag | 15 : 0);
            list.Add(pts.data(), int(pts.size()), colour);
            each.push_back(pts);
            colours.push_back(colour);
        }
        TBitmap got(size.w, size.h), want(size.w, size.h);
        // Neighbours differ by 131 along a row and by 7919 down a column, so ground that was
        // painted over or shifted shows.
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) got.ScanLine(y)[x] = want.ScanLine(y)[x] = TColor(x * 131 + y * 7919);
        got.Canvas()->Pen.Color = RGB(0, 255, 0);
        got.Canvas()->Brush.Color = RGB(255, 0, 255);
        got.Canvas()->Polygons(list);
        // The colours come from the list; the canvas's own pen and brush, set to green and magenta
        // above, must be the same after the call.
        EXPECT_EQ(got.Canvas()->Pen.Color, RGB(0, 255, 0));
        EXPECT_EQ(got.Canvas()->Brush.Color, RGB(255, 0, 255));
        for (std::size_t f = 0; f < each.size(); ++f) {
            // A listed figure has one colour for outline and fill alike, so Polygon needs both pen
            // and brush set to it.
            want.Canvas()->Pen.Color = want.Canvas()->Brush.Color = colours[f];
            want.Canvas()->Polygon(each[f].data(), int(each[f].size()));
        }
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                ASSERT_EQ(got.ScanLine(y)[x], want.ScanLine(y)[x]) << "batch " << batch << " at " << x << "," << y;
    }
}

// Every pixel an operation changes must lie in a rectangle it reported.
class RecordingSink : public DirtySink {
public:
    // Keeps every rectangle in the order reported, without merging any.
    void MarkDirty(const TRect& r) override { rects.push_back(r); }
    std::vector<TRect> rects;
};

TEST(CanvasDirtySink, ReportsEveryChangedPixelInsideTheCanvas) {
    struct Op {
        const char* what;
        void (*run)(TCanvas*, TBitmap* other);
    } ops[] = {
        {"SetPixel", [](TCanvas* c, TBitmap*) { c->SetPixel(3, 4, clRed); }},
        {"SetPixels", [](TCanvas* c, TBitmap*) {
             // The points include a repeat in another colour, one off the canvas and one in the
             // last column, 11.
             const PixelSet p[] = {{3, 4, clRed}, {-1, 2, clRed}, {11, 0, clRed}, {3, 4, clBlue}};
             c->SetPixels(p, 4);
         }},
        {"FillRect", [](TCanvas* c, TBitmap*) { c->FillRect(Rect(-5, 2, 4, 30)); }},
        {"Polygon", [](TCanvas* c, TBitmap*) {
             const TPoint q[] = {{2, -3}, {14, 5}, {9, 13}, {-4, 6}};
             c->Polygon(q);
         }},
        {"Polygons", [](TCanvas* c, TBitmap*) {
             const TPoint q[] = {{2, -3}, {14, 5}, {9, 13}, {-4, 6}}, r[] = {{5, 1}, {7, 8}, {3, 9}};
             PolygonList list;
             list.Add(q, clRed);
             list.Add(r, clBlue);
             c->Polygons(list);
         }},
        {"LineTo", [](TCanvas* c, TBitmap*) { c->MoveTo(11, 1); c->LineTo(-3, 9); }},
        {"CopyRect", [](TCanvas* c, TBitmap* o) { c->CopyRect(Rect(6, 6, 20, 20), o->Canvas(), Rect(-2, 0, 12, 14)); }},
        {"Draw", [](TCanvas* c, TBitmap* o) { c->Draw(-3, 7, o); }},
    };
    for (const auto& op : ops) {
        TBitmap bmp(12, 10), other(8, 8, clBlue), before(1, 1);
        // The copy is taken before the operation runs, and Assign gives it the size of bmp in
        // place of 1 by 1.
        before.Assign(bmp);
        RecordingSink sink;
        bmp.Canvas()->SetDirtySink(&sink);
        bmp.Canvas()->Pen.Color = clBlack;
        bmp.Canvas()->Brush.Color = clRed;
        op.run(bmp.Canvas(), &other);
        bool changedAny = false;
        for (const TRect& r : sink.rects) {
            EXPECT_FALSE(r.Empty()) << op.what;
            EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 12 && r.Bottom <= 10) << op.what;
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                // Unchanged pixels are skipped: an operation may report more than it changed, but
                // not less.
                if (bmp.ScanLine(y)[x] == before.ScanLine(y)[x]) continue;
                changedAny = true;
                bool covered = false;
                for (const TRect& r : sink.rects)
                    covered |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                EXPECT_TRUE(covered) << op.what << " changed " << x << "," << y << " unreported";
            }
        // Without this an operation that drew nothing would pass.
        EXPECT_TRUE(changedAny) << op.what;
    }
}

TEST(CanvasDirtySink, SetPixelReportsOnePixelAndNothingOffCanvas) {
    TBitmap bmp(4, 4);
    RecordingSink sink;
    bmp.Canvas()->SetDirtySink(&sink);
    bmp.Canvas()->SetPixel(2, 3, clRed);
    bmp.Canvas()->SetPixel(-1, 3, clRed);
    ASSERT_EQ(sink.rects.size(), 1u);
    EXPECT_EQ(sink.rects[0], Rect(2, 3, 3, 4));
}

// Setting points reports just the ones that took another colour: repeated
// points, points off the canvas, points already in their colour, more than
// one batch of them at once.
TEST(CanvasDirtySink, SetPixelsReportsOnlyThePixelsItChanged) {
    std::mt19937 rng(7);
    TBitmap bmp(40, 30, clBlack), one(40, 30, clBlack);
    std::vector<PixelSet> points;
    // Coordinates run from -2 to 41 and from -2 to 31, so points can fall off every edge, and
    // about two in three are black, the colour of the ground.
    for (int i = 0; i < 1500; ++i)
        points.push_back(PixelSet{int(rng() % 44) - 2, int(rng() % 34) - 2, rng() % 3 ? clBlack : RGB(0, 0, rng() % 2 ? 90 : 200)});
    std::set<std::pair<int, int>> want;
    for (const PixelSet& p : points) {
        // The bitmap one is the model: points are applied in turn, so each is compared with the
        // colour left by those before it. A pixel that is changed and later changed back stays in
        // want.
        if (p.x < 0 || p.y < 0 || p.x >= 40 || p.y >= 30 || one.ScanLine(p.y)[p.x] == p.colour) continue;
        one.ScanLine(p.y)[p.x] = p.colour;
        want.insert({p.x, p.y});
    }
    RecordingSink sink;
    bmp.Canvas()->SetDirtySink(&sink);
    bmp.Canvas()->SetPixels(points.data(), points.size());
    std::set<std::pair<int, int>> reported;
    for (const TRect& r : sink.rects) {
        // Each report must be a single pixel; the sets then ignore order and repeats.
        ASSERT_EQ(r.Width() * r.Height(), 1);
        reported.insert({r.Left, r.Top});
    }
    EXPECT_EQ(reported, want);
    EXPECT_GT(want.size(), 256u);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(bmp.ScanLine(y)[x], one.ScanLine(y)[x]) << x << "," << y;
}

// A copy reports only what it changed: copying a picture over the same
// picture with one small difference costs presenting that difference alone,
// and the pixels still end up exactly those of the source.
TEST(CanvasDirtySink, CopyRectReportsOnlyTheChangedPart) {
    TBitmap dest(80, 80, clBlack), src(40, 40, clBlack);
    src.Canvas()->Brush.Color = clRed;
    src.Canvas()->FillRect(Rect(21, 18, 25, 35));  // rows 18..34 cross two 16-row bands
    src.Canvas()->SetPixel(3, 20, clRed);            // a row changed at both ends
    dest.Canvas()->Brush.Color = clBlue;
    dest.Canvas()->FillRect(Rect(30, 2, 31, 3));  // outside the copied area: stays
    RecordingSink sink;
    dest.Canvas()->SetDirtySink(&sink);
    dest.Canvas()->CopyRect(Rect(0, 0, 30, 40), src.Canvas(), Rect(0, 0, 30, 40));
    // Each changed row's span from its first to its last changed pixel.
    std::vector<TRect> want;
    // Row 20 is red from column 21 to 24 and at column 3, so its one span runs from 3 to 25 and
    // takes in the unchanged pixels between; the other 16 rows run from 21 to 25.
    for (int y = 18; y < 35; ++y) want.push_back(Rect(y == 20 ? 3 : 21, y, 25, y + 1));
    EXPECT_EQ(sink.rects, want);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const TColor want = x < 30 && y < 40 ? src.ScanLine(y)[x] : (x == 30 && y == 2 ? clBlue : clBlack);
            ASSERT_EQ(dest.ScanLine(y)[x], want) << x << "," << y;
        }
    // The copied area now equals the source, so copying it again must report nothing.
    sink.rects.clear();
    dest.Canvas()->CopyRect(Rect(0, 0, 30, 40), src.Canvas(), Rect(0, 0, 30, 40));
    EXPECT_TRUE(sink.rects.empty());
}

// Drawing a picture does the same, up to pictures of half the canvas (a
// room redrawn with a few lights changed on it): this one covers 47 %.
TEST(CanvasDirtySink, DrawReportsOnlyTheChangedPart) {
    TBitmap dest(80, 80, clBlack), room(50, 60, clBlack);
    room.Canvas()->Brush.Color = clRed;
    room.Canvas()->FillRect(Rect(40, 50, 42, 51));
    RecordingSink sink;
    dest.Canvas()->SetDirtySink(&sink);
    dest.Canvas()->Draw(5, 3, &room);
    // The red pixels at (40,50) and (41,50) land 5 further right and 3 further down: columns 45
    // and 46 of row 53.
    EXPECT_EQ(sink.rects, (std::vector<TRect>{Rect(45, 53, 47, 54)}));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(dest.ScanLine(y)[x], y == 53 && (x == 45 || x == 46) ? clRed : clBlack) << x << "," << y;
    sink.rects.clear();
    dest.Canvas()->Draw(5, 3, &room);
    EXPECT_TRUE(sink.rects.empty());
}

// A watcher hears once, before the change, while the canvas still holds
// its old pixels, whatever changes it; a read or an operation that lands
// off the canvas is no change.
TEST(CanvasChangeWatch, TellsOnceBeforeAnyChange) {
    constexpr TColor kGreen = RGB(0, 128, 0), kYellow = RGB(255, 255, 0);
    struct Watch : ChangeWatch {
        int calls = 0;
        TColor seen = 0;
        void BeforeChange(TCanvas* canvas) override {
            ++calls;
            // Reading inside the callback shows which came first: green means the pixel was not
            // yet changed. The read itself must not count as a change.
            seen = canvas->Pixel(3, 4);
        }
    };
    struct Op {
        const char* what;
        void (*run)(TCanvas*, TBitmap* other);
        bool changes;
    } ops[] = {
        {"SetPixel", [](TCanvas* c, TBitmap*) { c->SetPixel(3, 4, clRed); }, true},
        {"SetPixels", [](TCanvas* c, TBitmap*) {
             const PixelSet p[] = {{-1, 4, clRed}, {3, 4, clRed}, {5, 5, clRed}};
             c->SetPixels(p, 3);
         }, true},
        {"FillRect", [](TCanvas* c, TBitmap*) { c->FillRect(Rect(-5, 2, 4, 30)); }, true},
        {"Polygon", [](TCanvas* c, TBitmap*) {
             const TPoint q[] = {{2, -3}, {14, 5}, {9, 13}, {-4, 6}};
             c->Polygon(q);
         }, true},
        {"Polygons", [](TCanvas* c, TBitmap*) {
             const TPoint q[] = {{2, -3}, {14, 5}, {9, 13}, {-4, 6}};
             PolygonList list;
             list.Add(q, clRed);
             c->Polygons(list);
         }, true},
        {"LineTo", [](TCanvas* c, TBitmap*) { c->MoveTo(11, 1); c->LineTo(-3, 9); }, true},
        {"CopyRect", [](TCanvas* c, TBitmap* o) { c->CopyRect(Rect(0, 0, 12, 10), o->Canvas(), Rect(0, 0, 12, 10)); }, true},
        {"Draw", [](TCanvas* c, TBitmap* o) { c->Draw(-3, 2, o); }, true},
        {"SetSize", [](TCanvas* c, TBitmap*) { c->Target()->SetSize(5, 5); }, true},
        {"Assign", [](TCanvas* c, TBitmap* o) { c->Target()->Assign(*o); }, true},
        {"image list", [](TCanvas* c, TBitmap* o) {
             TImageList list(8, 8);
             list.AddMasked(o, clBlack);
             list.Draw(c, 0, 0, 0);
         }, true},
        {"reads and copies from it", [](TCanvas* c, TBitmap* o) {
             c->Pixel(3, 4);
             o->Canvas()->CopyRect(Rect(0, 0, 8, 8), c, Rect(0, 0, 8, 8));
         }, false},
        {"off the canvas", [](TCanvas* c, TBitmap* o) {
             c->SetPixel(-1, 4, clRed);
             const PixelSet p[] = {{12, 0, clRed}, {0, -1, clRed}};
             c->SetPixels(p, 2);
             c->FillRect(Rect(20, 0, 30, 5));
             c->CopyRect(Rect(40, 40, 48, 48), o->Canvas(), Rect(0, 0, 8, 8));
         }, false},
    };
    for (const auto& op : ops) {
        TBitmap bmp(12, 10, kGreen), other(8, 8, clBlue);
        bmp.Canvas()->Brush.Color = clRed;
        Watch watch;
        bmp.Canvas()->WatchNextChange(&watch);
        op.run(bmp.Canvas(), &other);
        EXPECT_EQ(watch.calls, op.changes ? 1 : 0) << op.what;
        // For the operations that changed something, this checks that the watch is spent; for the
        // others it is the first change, so calls comes to 1 either way. The point (3,4) is still
        // inside the canvas after SetSize(5, 5).
        bmp.Canvas()->SetPixel(3, 4, kYellow);  // once told, no second call
        EXPECT_EQ(watch.calls, 1) << op.what;
        EXPECT_EQ(watch.seen, kGreen) << op.what;
    }
}

// Many pixels at once end as one SetPixel after another would leave them,
// where they repeat and off the canvas too, reporting the same pixels.
TEST(CanvasPixels, SetPixelsIsSetPixelInTurn) {
    std::mt19937 rng(11);
    std::vector<PixelSet> pixels;
    // 5000 points fall on 70 by 50 = 3500 places, so some must repeat, and the outer 5 places on
    // each side are off the canvas.
    for (int i = 0; i < 5000; ++i)
        pixels.push_back(PixelSet{int(rng() % 70) - 5, int(rng() % 50) - 5, TColor(rng() % 4 == 0 ? 0 : rng() & 0xFFFFFF)});
    TBitmap one(60, 40, clWhite), many(60, 40, clWhite);
    RecordingSink oneSink, manySink;
    one.Canvas()->SetDirtySink(&oneSink);
    many.Canvas()->SetDirtySink(&manySink);
    for (const PixelSet& p : pixels) one.Canvas()->SetPixel(p.x, p.y, p.colour);
    many.Canvas()->SetPixels(pixels.data(), pixels.size());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(many.ScanLine(y)[x], one.ScanLine(y)[x]) << x << "," << y;
    // The same rectangles in the same order, not merely the same area.
    EXPECT_EQ(manySink.rects, oneSink.rects);
}

// Screen-sized pictures take another kind of memory: they keep their pixels
// across sizes as small ones do.
TEST(BitmapSize, ScreenSizedPicturesKeepTheirPixelsAcrossSizes) {
    TBitmap bmp(2000, 1200, clBlue);
    bmp.Canvas()->SetPixel(1999, 1199, clRed);
    bmp.Canvas()->SetPixel(5, 7, clRed);
    // Growing keeps each pixel at its coordinates although the rows get longer, from 2000 to 2100
    // pixels; the new part is white.
    bmp.SetSize(2100, 1300);
    EXPECT_EQ(bmp.Canvas()->Pixel(1999, 1199), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixel(2099, 1299), clWhite);
    // From a screen-sized picture down to a small one: what remains is the top left corner.
    bmp.SetSize(10, 10);
    EXPECT_EQ(bmp.Canvas()->Pixel(5, 7), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixel(9, 9), clBlue);
    TBitmap copy;
    // The source is a temporary, gone after this statement, so copy must hold the pixels on its
    // own.
    copy.Assign(TBitmap(1500, 1500, clBlue));
    EXPECT_EQ(copy.Canvas()->Pixel(1499, 1499), clBlue);
}

TEST(BitmapSize, SetSizeKeepsWhatFitsAndWhitensTheRest) {
    TBitmap bmp;
    Paint(bmp, {"ab", "cd"});
    bmp.SetSize(3, 1);
    EXPECT_EQ(ToArt(bmp), (Art{"ab."}));
    // What SetSize cut off is lost: growing back brings white, not the old "cd".
    bmp.SetSize(2, 3);
    EXPECT_EQ(ToArt(bmp), (Art{"ab", "..", ".."}));
}

}  // namespace
