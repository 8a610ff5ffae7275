/*
 * Checks image lists, image controls and named resources through small bitmaps whose pixels can be
 * compared exactly. The drawing tests paint a sprite, a mask and a canvas, add the pictures to a
 * list, draw a cell and compare the canvas with the expected rows; one larger test works out each
 * expected pixel itself. The later tests cover when an image gets its bitmap, which size it ends
 * up with, and how resources are looked up. Resources are registered before a test loads or finds
 * them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pixel_art.h"
#include "platform/resources.h"

namespace {

const Art kSprite = {"abc", "def"};

TEST(ImageList, MaskWhiteIsTransparentBlackIsOpaque) {
    TBitmap sprite, mask, dst;
    Paint(sprite, kSprite);
    Paint(mask, {"#.#", ".#."});
    Paint(dst, {"oooo", "oooo", "oooo"});
    TImageList list(3, 2);
    EXPECT_EQ(list.Add(&sprite, &mask), 0);
    list.Draw(dst.Canvas(), 1, 1, 0);
    // The sprite's corner lands at (1, 1), so its top row "abc" under mask "#.#" becomes a,
    // untouched o, c in columns 1 to 3.
    EXPECT_EQ(ToArt(dst), (Art{"oooo", "oaoc", "ooeo"}));
}

TEST(ImageList, TransparentColourKeysOutItsPixels) {
    TBitmap sprite, dst;
    Paint(sprite, {"a.c", ".a."});
    Paint(dst, {"ooo", "ooo"});
    TImageList list(3, 2);
    // Pixel (1, 0) of the sprite is white, so white is the key and every '.' leaves the canvas
    // red.
    list.AddMasked(&sprite, sprite.Canvas()->Pixel(1, 0));
    list.Draw(dst.Canvas(), 0, 0, 0);
    EXPECT_EQ(ToArt(dst), (Art{"aoc", "oao"}));
}

TEST(ImageList, DrawIsClippedAndReplaceSwapsTheCell) {
    TBitmap sprite, other, mask, dst;
    Paint(sprite, kSprite);
    Paint(other, {"mnp", "qjk"});
    Paint(mask, {"##.", "###"});
    Paint(dst, {"oooo", "oooo"});
    TImageList list(3, 2);
    list.Add(&sprite, nullptr);  // no mask: every pixel opaque
    list.Add(&sprite, nullptr);
    list.Replace(1, &other, &mask);
    list.Draw(dst.Canvas(), -1, 1, 0);  // left column and bottom row fall off the canvas
    EXPECT_EQ(ToArt(dst), (Art{"oooo", "bcoo"}));
    // At row -1 only the cell's second row "qjk" is visible, and k falls past column 3. The q and
    // j prove that cell 1 holds the replacement.
    list.Draw(dst.Canvas(), 2, -1, 1);
    EXPECT_EQ(ToArt(dst), (Art{"ooqj", "bcoo"}));
    EXPECT_EQ(list.Count(), 2);
}

// Masks of scattered pixels and runs, drawn at places that clip each edge:
// every pixel of the canvas follows the per-pixel rule (opaque: the
// picture's, transparent: left as it was).
TEST(ImageList, EveryOpaquePixelAndNoOtherIsDrawn) {
    constexpr int kW = 37, kH = 11, kCanvasW = 50, kCanvasH = 20;
    unsigned state = 12345;
    // The fixed seed gives the same masks on each run, and the shift drops the low bits, which
    // repeat quickly in this kind of generator.
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    TBitmap sprite(kW, kH), mask(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Blue is 7 here and 3 in the canvas background, so a sprite pixel can't be mistaken
            // for an untouched one.
            sprite.ScanLine(y)[x] = RGB(x * 5, y * 20, 7);
            // Rows of every kind: all opaque, all clear, and runs of any length.
            const bool opaque = y == 0 ? true : y == 1 ? false : next() % (y % 3 + 2) != 0;
            mask.ScanLine(y)[x] = opaque ? clBlack : clWhite;
        }
    TImageList list(kW, kH);
    list.Add(&sprite, &mask);
    // The fourth place is (20, 14), which cuts 7 columns on the right and 5 rows at the bottom.
    // The last two leave a single column visible: the sprite's last, then its first.
    const TPoint places[] = {{0, 0}, {5, 3}, {-4, -2}, {kCanvasW - 30, kCanvasH - 6}, {-kW + 1, 0}, {kCanvasW - 1, 2}};
    for (const TPoint p : places) {
        TBitmap dst(kCanvasW, kCanvasH, RGB(1, 2, 3));
        list.Draw(dst.Canvas(), p.x, p.y, 0);
        for (int y = 0; y < kCanvasH; ++y)
            for (int x = 0; x < kCanvasW; ++x) {
                const int sx = x - p.x, sy = y - p.y;
                const bool inside = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
                // Testing inside first keeps the mask and sprite from being read out of range.
                const TColor want = inside && mask.ScanLine(sy)[sx] == clBlack ? sprite.ScanLine(sy)[sx] : RGB(1, 2, 3);
                ASSERT_EQ(dst.ScanLine(y)[x], want) << "drawn at " << p.x << "," << p.y << ": pixel " << x << "," << y;
            }
    }
}

TEST(ImageList, PicturesSmallerThanTheCellLeaveTheRestTransparent) {
    TBitmap small, dst;
    Paint(small, {"ab"});
    Paint(dst, {"ooo", "ooo"});
    TImageList list(3, 2);
    list.Add(&small, nullptr);
    list.Draw(dst.Canvas(), 0, 0, 0);
    EXPECT_EQ(ToArt(dst), (Art{"abo", "ooo"}));
}

TEST(ImageList, BadIndicesAndPicturesThrow) {
    TBitmap sprite(3, 2), dst(4, 4);
    TImageList list(3, 2);
    list.Add(&sprite, nullptr);
    EXPECT_THROW(list.Draw(dst.Canvas(), 0, 0, 1), EGraphicError);
    EXPECT_THROW(list.Draw(dst.Canvas(), 0, 0, -1), EGraphicError);
    EXPECT_THROW(list.Replace(3, &sprite, nullptr), EGraphicError);
    EXPECT_THROW(list.Add(nullptr, nullptr), EGraphicError);
    list.Width = 30;  // cells made at 3 x 2 cannot be drawn as 30 x 2
    EXPECT_THROW(list.Draw(dst.Canvas(), 0, 0, 0), EGraphicError);
    EXPECT_THROW(TImageList(0, 5), EGraphicError);
}

// Reads in binary so no byte is translated. A file that can't be opened yields an empty vector,
// not an error.
std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(ZENDRIK_SOURCE_DIR) + "/tests/fixtures/bmp/" + name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Image, PictureIsMadeOnFirstUseAtTheImageSize) {
    TImage img("Image1");
    img.Width = 5;
    img.Height = 3;
    EXPECT_FALSE(img.HasPicture());
    // HasPicture has to be asked before this call, because Picture itself creates the bitmap.
    TBitmap* pic = img.Picture();
    EXPECT_TRUE(img.HasPicture());
    EXPECT_EQ(pic->Width(), 5);
    EXPECT_EQ(pic->Height(), 3);
    img.Width = 50;  // later changes keep the bitmap
    EXPECT_EQ(img.Picture(), pic);
    EXPECT_EQ(img.Canvas()->Width(), 5);
}

TEST(Image, LoadingTakesThePictureSizeWhenAutoSizedOrUnsized) {
    const auto bytes = FixtureBytes("bpp4.bmp");  // 13 x 7
    RegisterResource("TestPicture", "BITMAP", bytes.data(), bytes.size());
    // A control with a size of its own and no AutoSize stays 40 x 30, yet its bitmap is still 13 x
    // 7.
    struct { bool autoSize; int w, h; int wantW, wantH; } cases[] = {
        {true, 40, 30, 13, 7},
        {false, 0, 0, 13, 7},
        {false, 40, 30, 40, 30},
    };
    for (const auto& c : cases) {
        TImage img;
        img.AutoSize = c.autoSize;
        img.Width = c.w;
        img.Height = c.h;
        img.LoadFromResourceName("testpicture");
        EXPECT_EQ(img.Width, c.wantW);
        EXPECT_EQ(img.Height, c.wantH);
        EXPECT_EQ(img.Picture()->Width(), 13);
        EXPECT_EQ(img.Picture()->Height(), 7);
    }
}

TEST(Resources, FoundWithoutRegardToCase) {
    const std::uint8_t wave[] = {1, 2, 3};
    RegisterResource("Gong2", "Wave", wave, sizeof wave);
    for (const char* name : {"GONG2", "gong2", "gOnG2"}) {
        const Resource* r = FindResource(name, "WAVE");
        ASSERT_NE(r, nullptr) << name;
        // The stored name is upper case, although it was registered as "Gong2".
        EXPECT_STREQ(r->name, "GONG2");
        EXPECT_EQ(r->size, 3u);
        EXPECT_EQ(r->data[2], 3);
        EXPECT_EQ(FindResource(name, "wave"), r);
    }
    // The type is part of the key, and a name must match whole: "Gong" doesn't find "Gong2".
    EXPECT_EQ(FindResource("Gong2", "BITMAP"), nullptr);
    EXPECT_EQ(FindResource("Gong", "WAVE"), nullptr);
}

TEST(Resources, MissingBitmapNamesTheResource) {
    TBitmap bmp;
    try {
        bmp.LoadFromResourceName("NoSuchThing7");
        // FAIL records the failure and returns without throwing, so the handler below can't
        // swallow it.
        FAIL() << "loaded a resource that does not exist";
    } catch (const EGraphicError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchThing7"), std::string::npos) << e.what();
    }
}

}  // namespace
