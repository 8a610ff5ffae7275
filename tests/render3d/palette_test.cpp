/*
 * Checks the colour arithmetic behind the renderer's tables: StepColourToward by itself, then
 * BuildPalette on the RendererScene fixture. The palette tests change the settings before they
 * call BuildPalette, since the background style and the two shape colours decide what goes into
 * BgColours. Vortex entries are compared with fixed greys or with StepColourToward itself.
 */
#include <gtest/gtest.h>

#include "renderer_scene.h"

namespace {

TEST(StepColourToward, MovesEachChannelOnItsOwn)
{
    // Each channel moves by (to - from) / n, cut toward zero. In the last case red moves by -250 /
    // 3 = -83 to 167 and green by -5 / 3 = -1 to 4.
    struct {
        TColor from, to;
        int n;
        TColor want;
    } cases[] = {
        {clBlack, clWhite, 1, clWhite},
        {clBlue, clRed, 2, RGB(127, 0, 128)},  // blue falls by 127, red rises by 127
        {0x123456, 0x123456, 7, 0x123456},
        {0x123456, 0x123456, 1, 0x123456},
        {RGB(10, 200, 0), RGB(13, 190, 255), 4, RGB(10, 198, 63)},  // 3/4 truncates to 0, -10/4 to -2
        {RGB(250, 5, 100), RGB(0, 0, 100), 3, RGB(167, 4, 100)},
    };
    for (auto c : cases) EXPECT_EQ(StepColourToward(c.from, c.to, c.n), c.want) << std::hex << c.from;
}

TEST(StepColourToward, CountingDownReachesTheTargetExactly)
{
    TColor c = RGB(3, 250, 77);
    const TColor target = RGB(240, 1, 78);
    // Each step divides the gap that is left by the steps that are left, so rounding does not add
    // up and n = 1 closes the rest. Red starts with 237 / 17 = 13, from 3 to 16.
    for (int n = 17; n >= 1; --n) {
        TColor next = StepColourToward(c, target, n);
        // Never past the target in any channel.
        EXPECT_LE(GetRValue(next), 240);
        EXPECT_GE(GetGValue(next), 1);
        c = next;
    }
    EXPECT_EQ(c, target);
}

using Palettes = RendererScene;

TEST_F(Palettes, BuildWritesTheBlueAndGreyRamps)
{
    // A mark that shows whether the build writes past the two ramps.
    Palette[512] = 0x00ABCDEF;
    BuildPalette();
    struct {
        int index;
        TColor want;
    } cases[] = {{0, clBlack},         {1, RGB(0, 0, 1)},          {255, RGB(0, 0, 255)},
                 {256, clBlack},       {257, RGB(1, 1, 1)},        {316, RGB(60, 60, 60)},
                 {511, clWhite},       {512, 0x00ABCDEF}};  // the last entry is left alone
    for (auto c : cases) EXPECT_EQ(Palette[c.index], c.want) << c.index;
}

TEST_F(Palettes, StarBackgroundsGetTheGreyRamp)
{
    ConfigFrm->Values.SceneBackground = 1;
    BuildPalette();
    for (int k : {0, 1, 128, 255}) EXPECT_EQ(BgColours[k], RGB(k, k, k));
}

TEST_F(Palettes, VortexColoursFromBlackAndWhite)
{
    ConfigFrm->Values.SceneBackground = 0;
    ConfigFrm->Shape1->BrushColor = clBlack;
    ConfigFrm->Shape2->BrushColor = clWhite;
    ConfigFrm->Values.LoadedVortexSize = 30;
    // A stale shade, to show that the build sets the grid back to 255.
    ShadeGrid[29][20] = 3;
    BuildPalette();
    // Runs of 32 entries repeat in threes: first colour to second, second to black, black to
    // first. A run counts n from 33 down to 2 and stops short of its target: black to white starts
    // at 255 / 33 = 7 and ends at 247.
    struct {
        int index, grey;
    } cases[] = {{0, 7}, {31, 247}, {32, 248}, {63, 8}, {96, 7}, {127, 247}, {224, 248}, {255, 8}};
    for (auto c : cases) EXPECT_EQ(BgColours[c.index], RGB(c.grey, c.grey, c.grey)) << c.index;
    // Black is the first colour, so the runs from black to the first colour stay black.
    for (int k = 64; k < 96; ++k) EXPECT_EQ(BgColours[k], clBlack) << k;
    for (int k = 160; k < 192; ++k) EXPECT_EQ(BgColours[k], clBlack) << k;
    EXPECT_EQ(ShadeGrid[29][20], 255);
    EXPECT_EQ(ShadeGrid[0][0], 255);
}

TEST_F(Palettes, VortexColoursWithOneColourTwice)
{
    const TColor C = RGB(200, 40, 90);
    ConfigFrm->Values.SceneBackground = 3;
    ConfigFrm->Shape1->BrushColor = C;
    ConfigFrm->Shape2->BrushColor = C;
    BuildPalette();
    for (int run : {0, 3, 6})
        for (int j = 0; j < 32; ++j) EXPECT_EQ(BgColours[32 * run + j], C) << run << "/" << j;
    // The other runs still fade through black.
    EXPECT_EQ(BgColours[32], StepColourToward(C, clBlack, 33));
    // With n = 2 the last entry goes half of the remaining way, so the target itself is not in the
    // run.
    EXPECT_EQ(BgColours[63], StepColourToward(BgColours[62], clBlack, 2));
    EXPECT_EQ(BgColours[95], StepColourToward(BgColours[94], C, 2));
}

}  // namespace
