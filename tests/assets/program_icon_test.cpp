// The program icon as window managers get it: MAINICON read back to pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/program_icon.h"
#include "platform/resources.h"

namespace {

std::uint8_t Alpha(const IconPixels& icon, int x, int y) { return icon.rgba[(std::size_t(y) * icon.width + x) * 4 + 3]; }

TEST(ProgramIcon, IsTheLargeImageOnASeeThroughGround) {
    const IconPixels icon = ProgramIcon();
    ASSERT_EQ(icon.width, 48);
    ASSERT_EQ(icon.height, 48);
    ASSERT_EQ(icon.rgba.size(), 48u * 48u * 4u);
    EXPECT_EQ(Alpha(icon, 0, 0), 0);
    EXPECT_EQ(Alpha(icon, 47, 0), 0);
    // The ship stands in the middle, in colour.
    EXPECT_EQ(Alpha(icon, 24, 30), 255);
    int tinted = 0;
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4)
        if (icon.rgba[i + 3] && icon.rgba[i + 2] > icon.rgba[i] + 40) ++tinted;
    EXPECT_GT(tinted, 48 * 4) << "too little of the ship's blue";
}

TEST(ProgramIcon, CutOrDamagedDataGivesNoIcon) {
    const Resource* res = FindResource("MainIcon", "ICON");
    ASSERT_NE(res, nullptr);
    std::vector<std::uint8_t> bytes(res->data, res->data + res->size);
    // Cut anywhere: the directory, a header, the colour rows, the mask.
    for (std::size_t keep : {std::size_t(0), std::size_t(5), std::size_t(30), std::size_t(100), bytes.size() - 1})
        EXPECT_EQ(DecodeIcon(bytes.data(), keep).width, 0) << "kept " << keep << " bytes";
    std::vector<std::uint8_t> cursor = bytes;
    cursor[2] = 2;  // a cursor file, not an icon
    EXPECT_EQ(DecodeIcon(cursor.data(), cursor.size()).width, 0);
    std::vector<std::uint8_t> farOffset = bytes;
    farOffset[6 + 12 + 3] = 0x7F;  // the first image said to start far beyond the end
    EXPECT_EQ(DecodeIcon(farOffset.data(), farOffset.size()).width, 0);
    EXPECT_EQ(DecodeIcon(nullptr, 100).width, 0);
}

}  // namespace
