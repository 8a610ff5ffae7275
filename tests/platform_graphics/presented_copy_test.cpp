// Only the pixels that differ from what was presented go out, and every one
// of them does.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/presented_copy.h"

namespace {

using platform::PresentedCopy;

long long Area(const std::vector<TRect>& rects) {
    long long n = 0;
    for (const TRect& r : rects) n += (long long)r.Width() * r.Height();
    return n;
}

TEST(PresentedCopy, SendsOnlyWhatDiffersFromThePresentedPicture) {
    struct Case {
        const char* what;
        std::vector<TPoint> changed;  // pixels given a new colour
        std::vector<TRect> reported;
        std::vector<TRect> want;
    };
    const Case cases[] = {
        {"a reported box that kept its pixels", {}, {Rect(10, 10, 50, 40)}, {}},
        {"one pixel in a large box", {Point(20, 30)}, {Rect(0, 0, 64, 48)}, {Rect(20, 30, 21, 31)}},
        {"the ends of a row", {Point(3, 5), Point(40, 5)}, {Rect(0, 0, 64, 48)}, {Rect(3, 5, 41, 6)}},
        {"rows below one another join", {Point(10, 7), Point(12, 8), Point(11, 9)}, {Rect(0, 0, 64, 48)},
         {Rect(10, 7, 13, 10)}},
        {"a row between them that kept its pixels parts them", {Point(10, 7), Point(10, 9)}, {Rect(0, 0, 64, 48)},
         {Rect(10, 7, 11, 8), Rect(10, 9, 11, 10)}},
        {"a join that would send much more does not happen", {Point(0, 20), Point(63, 20), Point(30, 21)},
         {Rect(0, 0, 64, 48)}, {Rect(0, 20, 64, 21), Rect(30, 21, 31, 22)}},
        {"a change outside the reported boxes is not looked for", {Point(5, 5), Point(50, 40)},
         {Rect(0, 0, 10, 10)}, {Rect(5, 5, 6, 6)}},
        {"boxes over the edges are clipped", {Point(0, 0), Point(63, 47)},
         {Rect(-5, -5, 3, 3), Rect(60, 45, 70, 60)}, {Rect(0, 0, 1, 1), Rect(63, 47, 64, 48)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap form(64, 48, clBlack);
        PresentedCopy copy;
        copy.TakeAll(form);
        for (TPoint p : c.changed) form.ScanLine(p.y)[p.x] = clWhite;
        std::vector<TRect> out;
        copy.Narrow(form, c.reported, 4, out);
        ASSERT_EQ(out.size(), c.want.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].Left, c.want[i].Left) << i;
            EXPECT_EQ(out[i].Top, c.want[i].Top) << i;
            EXPECT_EQ(out[i].Right, c.want[i].Right) << i;
            EXPECT_EQ(out[i].Bottom, c.want[i].Bottom) << i;
        }
        // What went out counts as presented: the same boxes again send nothing.
        copy.Narrow(form, c.reported, 4, out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(PresentedCopy, WithoutAPictureOfTheFormsSizeEveryReportedBoxGoesOut) {
    TBitmap form(64, 48, clBlack);
    std::vector<TRect> out;
    PresentedCopy fresh;
    fresh.Narrow(form, {Rect(2, 3, 20, 10), Rect(50, 40, 80, 60)}, 4, out);
    EXPECT_EQ(Area(out), 18 * 7 + 14 * 8);

    PresentedCopy resized;
    resized.TakeAll(form);
    form.SetSize(32, 32);
    resized.Narrow(form, {Rect(0, 0, 8, 8)}, 4, out);
    EXPECT_EQ(Area(out), 64);
    resized.Narrow(form, {Rect(0, 0, 8, 8)}, 4, out);  // now it holds the new size
    EXPECT_TRUE(out.empty());
}

// Random frames of scattered points and moving boxes: a screen built from
// only what went out equals the form after every frame, and no more goes out
// than was reported.
TEST(PresentedCopy, AScreenOfWhatWentOutEqualsTheForm) {
    std::mt19937 rng(11);
    TBitmap form(200, 120, clBlack);
    TBitmap screen(200, 120, clBlack);
    PresentedCopy copy;
    copy.TakeAll(form);
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<TRect> reported;
        for (int i = 0; i < 30; ++i) {
            const int x = int(rng() % 200), y = int(rng() % 120);
            form.ScanLine(y)[x] = TColor(rng() % 3 == 0 ? form.ScanLine(y)[x] : rng() & 0xFFFFFF);
            reported.push_back(Rect(x, y, x + 1, y + 1));
        }
        const int bx = int(rng() % 150), by = int(rng() % 80);
        const TColor fill = TColor(rng() % 4) * 0x404040;  // often what is there already
        for (int y = by; y < by + 40; ++y)
            for (int x = bx; x < bx + 50; ++x)
                if ((x * 7 + y * 3 + frame) % 5) form.ScanLine(y)[x] = fill;
        reported.push_back(Rect(bx - 3, by - 2, bx + 53, by + 42));
        std::vector<TRect> out;
        copy.Narrow(form, reported, 8, out);
        EXPECT_LE(Area(out), Area(reported));
        for (const TRect& r : out)
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) screen.ScanLine(y)[x] = form.ScanLine(y)[x];
        long long wrong = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) wrong += screen.ScanLine(y)[x] != form.ScanLine(y)[x];
        ASSERT_EQ(wrong, 0) << "frame " << frame;
    }
}

}  // namespace
