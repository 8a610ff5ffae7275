// Every embedded picture, mask, icon and sound the program asks for: present
// under its name in any letter case, decodable, in the stored format it is
// listed with, and every sprite with an exact mask.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/resources.h"

namespace {

// Own means a mask named "M" plus the picture's name, Shared means the one ConsoleMask, and None
// means that no such "M" resource may exist.
enum class Mask { Own, None, Shared };

struct PictureRow {
    std::string name;  // as the code asks for it, in mixed case
    int width, height, bits;
    unsigned compression;  // 0 none, 1 RLE8, 2 RLE4
    Mask mask;
};

constexpr unsigned kNone = 0, kRle8 = 1, kRle4 = 2;

// Builds the expected list, one row per picture. Each pass over "4" and "8" adds 15 rows: seven
// poses, six Peep pictures, Blink and Head. The names also become test names, so they must be
// unique and made of letters and digits.
std::vector<PictureRow> Catalogue() {
    std::vector<PictureRow> rows;
    for (const char* v : {"4", "8"}) {
        const std::string osk = std::string("Osk") + v;
        for (const char* pose : {"Walk1", "Stand", "Walk2", "Reach", "Walk1R", "StandR", "Walk2R"})
            rows.push_back({osk + pose, 100, 120, 4, kRle4, Mask::Own});
        for (int k = 1; k <= 6; ++k)
            rows.push_back({osk + "Peep" + std::to_string(k), 62, 99, 4, kRle4, Mask::Own});
        rows.push_back({osk + "Blink", 13, 8, 4, kRle4, Mask::None});
        rows.push_back({std::string("Head") + v, 36, 36, 4, kRle4, Mask::None});
    }
    for (const char* name : {"RenVorrik", "ImpVorrik", "GaxWalk1", "GaxStand", "GaxWalk2"})
        rows.push_back({name, 100, 120, 4, kNone, Mask::Own});
    for (int k = 1; k <= 3; ++k)
        rows.push_back({"RVorrikD" + std::to_string(k), 100, 120, 4, kRle4, Mask::Own});
    rows.push_back({"ToboLeft", 100, 120, 4, kNone, Mask::None});
    rows.push_back({"ToboRight", 100, 120, 4, kNone, Mask::None});
    rows.push_back({"HeadR", 36, 36, 4, kRle4, Mask::None});
    rows.push_back({"Room", 450, 300, 8, kRle8, Mask::None});
    for (int k = 1; k <= 6; ++k)
        rows.push_back({"Console" + std::to_string(k), 156, 69, 8, kNone, Mask::Shared});
    // The shared mask is a picture row too, so its own size and format are checked. Being marked
    // None, it also requires that nothing is called "MConsoleMask".
    rows.push_back({"ConsoleMask", 156, 69, 1, kNone, Mask::None});
    for (int k = 1; k <= 3; ++k)
        rows.push_back({"Rotor" + std::to_string(k), 38, 46, 4, kRle4, Mask::None});
    rows.push_back({"PrevPic", 152, 112, 8, kRle8, Mask::None});
    rows.push_back({"Logo", 116, 116, 8, kNone, Mask::None});
    rows.push_back({"Info", 198, 103, 8, kNone, Mask::None});
    rows.push_back({"TestGlyph", 32, 16, 4, kNone, Mask::None});
    return rows;
}

// Reads little-endian values byte by byte, which works at any alignment and on any host: C2 01 00
// 00 gives 450. The top byte is cast before the shift because a value of 0x80 or more would not
// fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

struct DibHeader {
    int width, height, bits;
    unsigned compression;
};

// The header of a stored bitmap: a whole BMP file image, or on Windows the
// bare DIB that the resource section keeps of it.
DibHeader HeaderOf(const Resource& r) {
#ifdef _WIN32
    EXPECT_GE(r.size, 40u);
    const std::uint8_t* info = r.data;
#else
    // A BMP file starts with a 14-byte file header, followed by an info header of at least 40
    // bytes, hence 54. Skipping the 14 bytes gives both branches the same offsets below.
    EXPECT_GE(r.size, 54u);
    EXPECT_EQ(std::memcmp(r.data, "BM", 2), 0);
    const std::uint8_t* info = r.data + 14;
#endif
    return {int(U32(info + 4)), int(U32(info + 8)), U16(info + 14), U32(info + 16)};
}

// GoogleTest finds this by argument type and uses it in its messages; without it a row would be
// printed as raw bytes.
void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.name; }

std::string MaskName(const PictureRow& row) { return row.mask == Mask::Shared ? "ConsoleMask" : "M" + row.name; }

class PictureTest : public ::testing::TestWithParam<PictureRow> {};

// The stored format is read from the raw header because the decoded bitmap is only asked for its
// size. The header's height must match as a positive number, which in a BMP means rows stored from
// the bottom up.
TEST_P(PictureTest, IsStoredAsListedAndDecodes) {
    const PictureRow& row = GetParam();
    const Resource* res = FindResource(row.name, "BITMAP");
    ASSERT_NE(res, nullptr) << row.name << " is not embedded";
    const DibHeader h = HeaderOf(*res);
    EXPECT_EQ(h.width, row.width);
    EXPECT_EQ(h.height, row.height);
    EXPECT_EQ(h.bits, row.bits);
    EXPECT_EQ(h.compression, row.compression);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromResourceName(row.name));
    EXPECT_EQ(bmp.Width(), row.width);
    EXPECT_EQ(bmp.Height(), row.height);
}

// White in a mask means transparent, black means drawn. The test requires that a picture pixel has
// the key colour exactly where the mask is white.
TEST_P(PictureTest, MaskCoversExactlyTheDrawnPixels) {
    const PictureRow& row = GetParam();
    if (row.mask == Mask::None) {
        EXPECT_EQ(FindResource("M" + row.name, "BITMAP"), nullptr) << row.name << " should have no mask";
        return;
    }
    const Resource* res = FindResource(MaskName(row), "BITMAP");
    ASSERT_NE(res, nullptr) << MaskName(row) << " is not embedded";
    const DibHeader h = HeaderOf(*res);
    EXPECT_EQ(h.bits, 1);
    EXPECT_EQ(h.compression, kNone);
    TBitmap picture, mask;
    ASSERT_NO_THROW(picture.LoadFromResourceName(row.name));
    ASSERT_NO_THROW(mask.LoadFromResourceName(MaskName(row)));
    ASSERT_EQ(mask.Width(), picture.Width());
    ASSERT_EQ(mask.Height(), picture.Height());
    // The shared console mask is exempt from this rule, so its first transparent pixel may lie
    // further in.
    if (row.mask == Mask::Own) {
        EXPECT_EQ(mask.ScanLine(0)[0], clWhite) << "top-left must be transparent";
    }
    // The key colour is whatever fills the first transparent pixel.
    bool haveKey = false;
    TColor key = 0;
    int wrong = 0, firstX = -1, firstY = -1;
    // The first pass checks that the mask is pure black and white and finds the key colour. The
    // comparison needs a second pass, because black pixels can come before the first white one,
    // when the key is not yet known.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            const TColor m = mask.ScanLine(y)[x];
            ASSERT_TRUE(m == clWhite || m == clBlack) << "mask pixel (" << x << ", " << y << ")";
            if (m == clWhite && !haveKey) {
                key = picture.ScanLine(y)[x];
                haveKey = true;
            }
        }
    ASSERT_TRUE(haveKey) << "the mask hides nothing";
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            const bool transparent = mask.ScanLine(y)[x] == clWhite;
            // Counts errors in both directions: a transparent pixel of another colour, and a drawn
            // pixel that happens to have the key colour.
            if (transparent != (picture.ScanLine(y)[x] == key)) {
                // Only the first mismatch is kept for the message, while the count goes on.
                if (wrong++ == 0) firstX = x, firstY = y;
            }
        }
    EXPECT_EQ(wrong, 0) << "first mismatch at (" << firstX << ", " << firstY << ")";
}

// GoogleTest accepts only letters, digits and underscores in these names, so a row's name must
// keep to them.
std::string TestName(const ::testing::TestParamInfo<PictureRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureTest, ::testing::ValuesIn(Catalogue()), TestName);

TEST(Catalogue, NamesAreFoundInAnyCase) {
    const Resource* res = FindResource("Osk8Peep3", "BITMAP");
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->name, "OSK8PEEP3");
    // Comparing pointers shows that both spellings reach the same entry, not merely equal data.
    // The type name is matched in any case as well.
    EXPECT_EQ(FindResource("osk8peep3", "bitmap"), res);
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i)
        for (const char* c = kEmbeddedResources[i].name; *c; ++c)
            EXPECT_FALSE(*c >= 'a' && *c <= 'z') << kEmbeddedResources[i].name << " is not stored in upper case";
}

TEST(Catalogue, IconGroupHoldsBothSizes) {
    const Resource* res = FindResource("MainIcon", "ICON");
    ASSERT_NE(res, nullptr);
    // The directory is a 6-byte header and one 16-byte entry per image, 38 bytes for two.
    ASSERT_GE(res->size, 6u + 2 * 16u);
    EXPECT_EQ(U16(res->data + 2), 1);  // an icon, not a cursor
    ASSERT_EQ(U16(res->data + 4), 2);
    struct Want { int size, bits; } want[2] = {{32, 4}, {48, 8}};
    for (int k = 0; k < 2; ++k) {
        // The entries start at bytes 6 and 22. In each, bytes 0 and 1 hold the width and height,
        // byte 6 the bit depth, byte 8 the image's length and byte 12 its offset from the start of
        // the resource.
        const std::uint8_t* entry = res->data + 6 + 16 * k;
        EXPECT_EQ(entry[0], want[k].size);
        EXPECT_EQ(entry[1], want[k].size);
        EXPECT_EQ(U16(entry + 6), want[k].bits);
        const std::uint32_t bytes = U32(entry + 8), offset = U32(entry + 12);
        // Checked before the image header is read, since the offset comes from the data itself.
        ASSERT_LE(std::size_t(offset) + bytes, res->size);
        const std::uint8_t* info = res->data + offset;
        EXPECT_EQ(int(U32(info + 4)), want[k].size);
        EXPECT_EQ(int(U32(info + 8)), 2 * want[k].size);  // colour rows and the AND mask
        EXPECT_EQ(U16(info + 14), want[k].bits);
    }
}

struct SoundRow {
    std::string name;
    unsigned rate;
    double seconds;
};

void PrintTo(const SoundRow& row, std::ostream* os) { *os << row.name; }

class SoundTest : public ::testing::TestWithParam<SoundRow> {};

TEST_P(SoundTest, IsMono8BitPcmOfTheListedLength) {
    const SoundRow& row = GetParam();
    const Resource* res = FindResource(row.name, "WAVE");
    ASSERT_NE(res, nullptr) << row.name << " is not embedded";
    // The smallest WAV layout takes 44 bytes: 12 for the RIFF header, 8 + 16 for the format chunk
    // and 8 for the data chunk's header.
    ASSERT_GE(res->size, 44u);
    EXPECT_EQ(std::memcmp(res->data, "RIFF", 4), 0);
    // Compares the form type and the first chunk's id in one go, so the format chunk must come
    // first and its fields start at byte 20.
    EXPECT_EQ(std::memcmp(res->data + 8, "WAVEfmt ", 8), 0);
    const std::uint8_t* fmt = res->data + 20;
    EXPECT_EQ(U16(fmt), 1);      // PCM
    EXPECT_EQ(U16(fmt + 2), 1);  // mono
    EXPECT_EQ(U32(fmt + 4), row.rate);
    EXPECT_EQ(U16(fmt + 14), 8);
    // Steps over the format chunk by its stored length; 16 puts the next chunk at byte 36. The
    // data chunk has to follow directly, as no other chunks are skipped.
    const std::uint8_t* data = res->data + 20 + U32(res->data + 16);
    ASSERT_EQ(std::memcmp(data, "data", 4), 0);
    // Mono 8-bit sound takes one byte per sample, so bytes divided by the rate give seconds. Hum
    // at 11025 and 0.67 s is about 7387 bytes, and the 2 percent margin allows for the rounding of
    // the listed lengths.
    const double seconds = double(U32(data + 4)) / row.rate;
    EXPECT_NEAR(seconds, row.seconds, row.seconds * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundTest,
                         ::testing::Values(SoundRow{"Hum", 11025, 0.67}, SoundRow{"ToboHello", 11025, 1.95},
                                           SoundRow{"Landing", 8000, 12.28}, SoundRow{"TakeOff", 8000, 12.85},
                                           SoundRow{"ToboShoot", 11025, 2.58}, SoundRow{"Vorrik1", 8000, 1.34},
                                           SoundRow{"Vorrik2", 11025, 4.96}, SoundRow{"Vorrik3", 11025, 3.15}),
                         [](const ::testing::TestParamInfo<SoundRow>& info) { return info.param.name; });

}  // namespace
