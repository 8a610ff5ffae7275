// Only the pixels that differ from what was presented go out, and every one
// of them does.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/presented_copy.h"

namespace {

using platform::PresentedCopy;
using platform::PresentedImage;
using platform::ScreenImage;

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

// The screen's image compared and written in one pass finds, frame after
// frame, the very rectangles the copy finds, and holds the form in the
// window's pixels wherever it shows it: with red and blue swapped, on an
// image wider than the form.
TEST(PresentedImage, FindsWhatTheCopyFindsAndShowsTheForm) {
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "red and blue swapped" : "the form's own pixels");
        std::mt19937 rng(29);
        const int W = 160, H = 100, pitch = 170;
        TBitmap form(W, H, clBlack);
        auto onScreen = [swap](TColor c) {
            return swap ? 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) : std::uint32_t(c);
        };
        std::vector<std::uint32_t> pixels(std::size_t(pitch) * H, 0x12345678u);
        const ScreenImage image{pixels.data(), std::size_t(pitch), W, H, swap};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels[std::size_t(y) * pitch + x] = onScreen(form.ScanLine(y)[x]);
        PresentedCopy copy;
        copy.TakeAll(form);
        PresentedImage shown;
        shown.Take(form, image);
        for (int frame = 0; frame < 300; ++frame) {
            std::vector<TRect> reported;
            for (int i = 0; i < 25; ++i) {
                const int x = int(rng() % W), y = int(rng() % H);
                if (rng() % 3) form.ScanLine(y)[x] = TColor(rng() & 0xFFFFFF);
                reported.push_back(Rect(x - int(rng() % 3), y, x + 1 + int(rng() % 20), y + 1 + int(rng() % 3)));
            }
            const int bx = int(rng() % (W - 30)), by = int(rng() % (H - 30));
            const TColor fill = TColor(rng() % 4) * 0x402010;  // often what is there already
            for (int y = by; y < by + 30; ++y)
                for (int x = bx; x < bx + 30; ++x)
                    if ((x * 5 + y * 3 + frame) % 4) form.ScanLine(y)[x] = fill;
            reported.push_back(Rect(bx - 4, by - 4, bx + 70, by + 34));  // past the right edge at times
            std::vector<TRect> fromCopy, fromImage;
            copy.Narrow(form, reported, 6, fromCopy);
            shown.Narrow(form, reported, image, 6, fromImage);
            ASSERT_EQ(fromImage.size(), fromCopy.size()) << "frame " << frame;
            for (std::size_t i = 0; i < fromCopy.size(); ++i)
                ASSERT_TRUE(fromImage[i] == fromCopy[i]) << "frame " << frame << ", rectangle " << i;
            long long wrong = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) wrong += pixels[std::size_t(y) * pitch + x] != onScreen(form.ScanLine(y)[x]);
                for (int x = W; x < pitch; ++x) wrong += pixels[std::size_t(y) * pitch + x] != 0x12345678u;
            }
            ASSERT_EQ(wrong, 0) << "frame " << frame;
        }
    }
}

// An image not taken for this form (another form's, or another image):
// every reported box is written whole and goes out.
TEST(PresentedImage, WithoutTheFormTakenEveryReportedBoxGoesIn) {
    TBitmap form(64, 48, RGB(10, 20, 30));  // red 10 in the high byte once swapped
    std::vector<std::uint32_t> pixels(64 * 48, 0);
    const ScreenImage image{pixels.data(), 64, 64, 48, true};
    PresentedImage shown;
    TBitmap other(32, 32, clBlack);
    shown.Take(other, image);
    std::vector<TRect> out;
    shown.Narrow(form, {Rect(2, 3, 20, 10), Rect(50, 40, 80, 60)}, image, 4, out);
    EXPECT_EQ(Area(out), 18 * 7 + 14 * 8);
    EXPECT_EQ(pixels[std::size_t(5) * 64 + 10], 0xFF0A141Eu);
    EXPECT_EQ(pixels[std::size_t(45) * 64 + 60], 0xFF0A141Eu);
    EXPECT_EQ(pixels[std::size_t(20) * 64 + 30], 0u);  // outside every box
}

}  // namespace
