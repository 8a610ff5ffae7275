#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "platform/dirty_region.h"
#include "platform/graphics.h"
#include "platform/presented_copy.h"

namespace {

using platform::DirtyRegion;

bool Covered(const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

long long Area(const std::vector<TRect>& rects) {
    long long a = 0;
    for (const TRect& r : rects) a += (long long)r.Width() * r.Height();
    return a;
}

TEST(DirtyRegion, ABoxComesOutAsOneRectangle) {
    DirtyRegion region;
    region.Resize(1920, 1080);
    region.Mark(Rect(64, 96, 64 + 224, 96 + 320));  // tile-aligned
    std::vector<TRect> rects = region.Take();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Rect(64, 96, 288, 416));
    EXPECT_TRUE(region.Empty());
    EXPECT_TRUE(region.Take().empty());

    region.Mark(Rect(10, 10, 210, 310));  // not on tile edges
    region.Mark(Rect(50, 50, 60, 60));    // inside it
    rects = region.Take();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Rect(10, 10, 210, 310));
}

TEST(DirtyRegion, ScatteredPixelsStaySmallAndAreAllCovered) {
    DirtyRegion region;
    region.Resize(1920, 1080);
    std::mt19937 rng(5);
    std::vector<TPoint> points;
    for (int i = 0; i < 2400; ++i) points.push_back(Point(int(rng() % 1920), int(rng() % 1080)));
    for (TPoint p : points) region.Mark(Rect(p.x, p.y, p.x + 1, p.y + 1));
    region.Mark(Rect(500, 300, 700, 600));
    region.Mark(Rect(-50, -50, 3, 3));        // clipped
    region.Mark(Rect(5000, 5000, 6000, 6000));  // outside
    std::vector<TRect> rects = region.Take();
    for (TPoint p : points) ASSERT_TRUE(Covered(rects, p.x, p.y)) << p.x << "," << p.y;
    for (int y = 300; y < 600; y += 7)
        for (int x = 500; x < 700; x += 7) ASSERT_TRUE(Covered(rects, x, y));
    EXPECT_TRUE(Covered(rects, 0, 0));
    for (const TRect& r : rects) {
        EXPECT_GE(r.Left, 0);
        EXPECT_GE(r.Top, 0);
        EXPECT_LE(r.Right, 1920);
        EXPECT_LE(r.Bottom, 1080);
    }
    // Far less than the whole frame goes out.
    EXPECT_LT(Area(rects), 1920LL * 1080 / 4);
}

// Two pixels in neighbouring tiles: joining them adds 10 pixels, which pays
// on the screen's own pixels but not where each one is a 4 x 4 block.
TEST(DirtyRegion, JoinsCostTheScreenPixelsTheyAdd) {
    const struct {
        int scale;
        std::size_t rects;
    } cases[] = {{1, 1}, {2, 1}, {4, 2}};
    for (const auto& c : cases) {
        DirtyRegion region;
        region.Resize(480, 270, c.scale);
        region.Mark(Rect(15, 0, 16, 1));
        region.Mark(Rect(17, 3, 18, 4));
        std::vector<TRect> rects = region.Take();
        EXPECT_EQ(rects.size(), c.rects) << "scale " << c.scale;
        EXPECT_TRUE(Covered(rects, 15, 0));
        EXPECT_TRUE(Covered(rects, 17, 3));
    }
}

// A background that changes most of the screen: big overlapping marks, many
// times over, around a hole and past a surface whose edges cut tiles short.
// Once and again after a frame of a few marks, what comes out is in row
// order, covers every marked pixel and leaves the hole out.
TEST(DirtyRegion, MostOfTheSurfaceMarkedComesOutInOrderAroundWhatWasNot) {
    DirtyRegion region;
    region.Resize(1000, 600);
    const TRect hole = Rect(300, 200, 700, 400);
    for (int frame = 0; frame < 3; ++frame) {
        std::mt19937 rng(11 + frame);
        std::vector<TRect> marks;
        const int count = frame == 1 ? 3 : 400;
        for (int i = 0; i < count; ++i) {
            const int x = int(rng() % 1100) - 50, y = int(rng() % 700) - 50;
            TRect r = Rect(x, y, x + 1 + int(rng() % 500), y + 1 + int(rng() % 300));
            // Around the hole: each mark keeps to one side of it.
            if (r.Bottom > hole.Top && r.Top < hole.Bottom && r.Right > hole.Left && r.Left < hole.Right)
                r = i % 2 ? Rect(r.Left, r.Top, r.Right, hole.Top) : Rect(hole.Right, r.Top, r.Right + 400, r.Bottom);
            region.Mark(r);
            marks.push_back(r);
        }
        marks.push_back(Rect(990, 590, 1000, 600));  // the corner tiles, cut short
        region.Mark(marks.back());
        std::vector<TRect> rects = region.Take();
        ASSERT_FALSE(rects.empty());
        for (std::size_t i = 1; i < rects.size(); ++i)
            EXPECT_LE(rects[i - 1].Top / DirtyRegion::kTile, rects[i].Top / DirtyRegion::kTile) << "frame " << frame;
        for (const TRect& m : marks)
            for (int y = std::max(m.Top, 0); y < std::min(m.Bottom, 600); y += 3)
                for (int x = std::max(m.Left, 0); x < std::min(m.Right, 1000); x += 3)
                    ASSERT_TRUE(Covered(rects, x, y)) << "frame " << frame << ": " << x << "," << y;
        EXPECT_FALSE(Covered(rects, 500, 300)) << "frame " << frame;
        EXPECT_TRUE(region.Empty());
    }
}

TEST(DirtyRegion, ResizeForgetsAndMarkAllCoversEverything) {
    DirtyRegion region;
    region.Resize(100, 50);
    region.Mark(Rect(1, 1, 2, 2));
    region.Resize(70, 40);
    EXPECT_TRUE(region.Empty());
    region.MarkAll();
    std::vector<TRect> rects = region.Take();
    EXPECT_EQ(Area(rects), 70 * 40);
    EXPECT_TRUE(Covered(rects, 69, 39));
}

// The whole surface marked at once comes out as the same rectangles as the
// whole surface marked in two halves, tile by tile, whatever was marked
// before and after it; and the frame after is as if it had not been.
TEST(DirtyRegion, TheWholeSurfaceAtOnceIsTheWholeSurfaceTileByTile) {
    std::mt19937 rng(5);
    auto someMarks = [&rng](int w, int h) {
        std::vector<TRect> marks;
        for (int i = 0; i < 12; ++i) {
            const int x = int(rng() % (w + 20)) - 10, y = int(rng() % (h + 20)) - 10;
            marks.push_back(Rect(x, y, x + 1 + int(rng() % 40), y + 1 + int(rng() % 3)));
        }
        return marks;
    };
    for (const auto& [w, h, scale] :
         std::vector<std::tuple<int, int, int>>{{1920, 1080, 1}, {333, 190, 2}, {16, 16, 1}, {17, 3, 4}, {1, 40, 1}}) {
        for (int how = 0; how < 3; ++how) {  // Mark of the surface, of more than it, MarkAll
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " way " + std::to_string(how));
            DirtyRegion atOnce, byTiles;
            atOnce.Resize(w, h, scale);
            byTiles.Resize(w, h, scale);
            const std::vector<TRect> before = someMarks(w, h), after = someMarks(w, h), next = someMarks(w, h);
            const PixelSet pixel{w / 2, h / 2, 0};
            for (const TRect& m : before) {
                atOnce.Mark(m);
                byTiles.Mark(m);
            }
            if (how == 0) atOnce.Mark(Rect(0, 0, w, h));
            if (how == 1) atOnce.Mark(Rect(-3, -5, w + 7, h + 1));
            if (how == 2) atOnce.MarkAll();
            byTiles.Mark(Rect(0, 0, w, h / 2));
            byTiles.Mark(Rect(0, h / 2, w, h));
            for (const TRect& m : after) {
                atOnce.Mark(m);
                byTiles.Mark(m);
            }
            atOnce.MarkPixels(&pixel, 1, w, h);
            byTiles.MarkPixels(&pixel, 1, w, h);
            EXPECT_FALSE(atOnce.Empty());
            EXPECT_EQ(atOnce.Take(), byTiles.Take());
            EXPECT_TRUE(atOnce.Empty());
            for (const TRect& m : next) {
                atOnce.Mark(m);
                byTiles.Mark(m);
            }
            EXPECT_EQ(atOnce.Take(), byTiles.Take());
        }
    }
}

// Pixels marked together come out as the same rectangles as pixels marked
// one rectangle at a time: scattered, repeated, off the surface and beyond
// the clip, filling the small tiles at the edges and whole rows of tiles.
TEST(DirtyRegion, PixelsMarkedTogetherComeOutAsMarkedOneByOne) {
    std::mt19937 rng(21);
    for (const auto& [w, h, n] : std::vector<std::tuple<int, int, int>>{{1920, 1080, 2400}, {37, 21, 3000}, {50, 40, 300}}) {
        const int clipW = w - 3, clipH = h;
        std::vector<PixelSet> pixels;
        for (int i = 0; i < n; ++i) pixels.push_back(PixelSet{int(rng() % (w + 10)) - 5, int(rng() % (h + 10)) - 5, 0});
        DirtyRegion one, together;
        one.Resize(w, h);
        together.Resize(w, h);
        for (const PixelSet& p : pixels)
            if (p.x >= 0 && p.x < clipW && p.y >= 0 && p.y < clipH) one.Mark(Rect(p.x, p.y, p.x + 1, p.y + 1));
        together.MarkPixels(pixels.data(), pixels.size(), clipW, clipH);
        EXPECT_EQ(together.Take(), one.Take()) << w << "x" << h;
    }
}

// The rectangles as the region gave them while it kept only each tile's
// bounding box: the boxes joined along tile rows, then across them, where the
// pixels a join adds cost no more than a rectangle.
std::vector<TRect> TileBoxRects(const std::vector<TRect>& marks, int w, int h, int scale) {
    const int T = DirtyRegion::kTile, cols = (w + T - 1) / T, rows = (h + T - 1) / T;
    const long long join = DirtyRegion::kJoinScreenPixels / (scale * scale);
    std::vector<TRect> boxes(std::size_t(cols) * rows);
    for (const TRect& m : marks) {
        const TRect c = Rect(std::max(m.Left, 0), std::max(m.Top, 0), std::min(m.Right, w), std::min(m.Bottom, h));
        for (int y = c.Top; y < c.Bottom; ++y)
            for (int x = c.Left; x < c.Right; ++x) {
                TRect& b = boxes[std::size_t(y / T) * cols + x / T];
                b = b.Empty() ? Rect(x, y, x + 1, y + 1)
                              : Rect(std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1),
                                     std::max(b.Bottom, y + 1));
            }
    }
    auto joinIfCheaper = [join](TRect& into, const TRect& next) {
        const TRect both = Rect(std::min(into.Left, next.Left), std::min(into.Top, next.Top),
                                std::max(into.Right, next.Right), std::max(into.Bottom, next.Bottom));
        const auto area = [](const TRect& r) { return (long long)r.Width() * r.Height(); };
        if (area(both) - area(into) - area(next) > join) return false;
        into = both;
        return true;
    };
    std::vector<TRect> along, joined;
    for (int ty = 0; ty < rows; ++ty) {
        const std::size_t rowStart = along.size();
        for (int tx = 0; tx < cols; ++tx) {
            const TRect& b = boxes[std::size_t(ty) * cols + tx];
            if (b.Empty()) continue;
            if (along.size() > rowStart && joinIfCheaper(along.back(), b)) continue;
            along.push_back(b);
        }
    }
    for (const TRect& r : along) {
        bool done = false;
        for (auto it = joined.rbegin(); it != joined.rend() && it->Bottom >= r.Top - T && !done; ++it)
            done = it->Bottom <= r.Top && joinIfCheaper(*it, r);
        if (!done) joined.push_back(r);
    }
    return joined;
}

bool ByCorner(const TRect& a, const TRect& b) {
    return std::tie(a.Top, a.Left, a.Bottom, a.Right) < std::tie(b.Top, b.Left, b.Bottom, b.Right);
}

// Frames of a flight's kind: scattered points that move a little (a star and
// the black where it was, often in one tile), pixels redrawn in the colour
// they had, a moving box, marks over the edges. Every pixel that changes was
// marked. Leaving the unmarked rows out changes nothing that is found
// against the presented picture: the same rectangles as from the tiles'
// bounding boxes. Copied as they come (the screen's own resolution), they
// show the form, and they never hold more than the bounding boxes did.
TEST(DirtyRegion, UnmarkedRowsLeftOutFindTheSameChangesAsTheTilesBoxes) {
    for (const auto& [w, h, scale] : std::vector<std::tuple<int, int, int>>{{480, 270, 2}, {333, 190, 1}, {240, 135, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " s" + std::to_string(scale));
        std::mt19937 rng{unsigned(w)};
        TBitmap form(w, h, clBlack), screen(w, h, clBlack);
        DirtyRegion region;
        region.Resize(w, h, scale);
        platform::PresentedCopy fromBoxes, fromRows;
        fromBoxes.TakeAll(form);
        fromRows.TakeAll(form);
        std::vector<TPoint> stars;
        for (int i = 0; i < 300; ++i) stars.push_back(Point(int(rng() % w), int(rng() % h)));
        long long boxArea = 0, rowArea = 0;
        for (int frame = 0; frame < 120; ++frame) {
            std::vector<TRect> marks;
            auto set = [&](int x, int y, TColor c) {
                if (x < 0 || y < 0 || x >= w || y >= h) return;
                form.ScanLine(y)[x] = c;
                marks.push_back(Rect(x, y, x + 1, y + 1));
            };
            for (TPoint& p : stars) {
                set(p.x, p.y, clBlack);
                p = Point(p.x + int(rng() % 7) - 3, p.y + int(rng() % 13) - 6);
                if (rng() % 40 == 0) p = Point(int(rng() % (w + 20)) - 10, int(rng() % (h + 20)) - 10);
                set(p.x, p.y, TColor(rng() % 3 == 0 ? 0x808080 : rng() & 0xFFFFFF));
            }
            for (int i = 0; i < 20; ++i) {  // kept their colour
                const int x = int(rng() % w), y = int(rng() % h);
                set(x, y, form.ScanLine(y)[x]);
            }
            const int bx = int(rng() % (w + 40)) - 60, by = int(rng() % (h + 40)) - 60;
            const TColor fill = TColor(rng() % 3) * 0x302010;
            for (int y = by; y < by + 50; ++y)
                for (int x = bx; x < bx + 70; ++x)
                    if ((x * 3 + y + frame) % 7 && x >= 0 && y >= 0 && x < w && y < h) form.ScanLine(y)[x] = fill;
            marks.push_back(Rect(bx, by, bx + 70, by + 50));
            for (const TRect& m : marks) region.Mark(m);

            const std::vector<TRect> rows = region.Take();
            const std::vector<TRect> boxes = TileBoxRects(marks, w, h, scale);
            rowArea += Area(rows);
            boxArea += Area(boxes);
            EXPECT_LE(Area(rows), Area(boxes)) << "frame " << frame;
            for (std::size_t i = 1; i < rows.size(); ++i)
                ASSERT_LE(rows[i - 1].Top / DirtyRegion::kTile, rows[i].Top / DirtyRegion::kTile) << "frame " << frame;
            for (const TRect& r : rows)
                for (int y = r.Top; y < r.Bottom; ++y)
                    for (int x = r.Left; x < r.Right; ++x) screen.ScanLine(y)[x] = form.ScanLine(y)[x];
            long long wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) wrong += screen.ScanLine(y)[x] != form.ScanLine(y)[x];
            ASSERT_EQ(wrong, 0) << "frame " << frame;

            const long long join = DirtyRegion::kJoinScreenPixels / (scale * scale);
            std::vector<TRect> narrowedBoxes, narrowedRows;
            fromBoxes.Narrow(form, boxes, join, narrowedBoxes);
            fromRows.Narrow(form, rows, join, narrowedRows);
            std::sort(narrowedBoxes.begin(), narrowedBoxes.end(), ByCorner);
            std::sort(narrowedRows.begin(), narrowedRows.end(), ByCorner);
            ASSERT_EQ(narrowedRows, narrowedBoxes) << "frame " << frame;
        }
        // Scattered points leave most rows of their tiles unmarked.
        EXPECT_LT(rowArea, boxArea);
    }
}

}  // namespace
