/*
 * Checks the bitmap loader against pictures whose pixels are known, and against damaged input.
 * Good files are decoded and compared pixel by pixel, mostly with a plain PPM of the same picture.
 * Damaged ones are made in memory from good files, by cutting them short or by changing chosen or
 * random bytes, and must end in EGraphicError or, for random damage, in a picture. The fixtures
 * are read from the source tree into buffers of the test's own, so damage never reaches the files.
 * The last tests cover PNG files, loading by file name and the bitmaps embedded in the program.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/graphics.h"
#include "platform/resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Fixture(const std::string& name) { return std::string(ZENDRIK_SOURCE_DIR) + "/tests/fixtures/bmp/" + name; }

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT and not ASSERT, since ASSERT needs a void function; a missing file is reported by its
    // path and gives an empty buffer.
    EXPECT_TRUE(in) << path;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixtures' source pictures are binary PPMs ("P6\nW H\n255\n" + RGB).
void LoadPPM(TBitmap& bmp, const std::string& path) {
    const Bytes b = ReadFile(path);
    int w = 0, h = 0, maxv = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, so 3 means width,
    // height and maximum.
    ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(b.data()), "P6 %d %d %d%n", &w, &h, &maxv, &used), 3);
    // One whitespace character ends the header, and the pixels start right after it.
    const std::uint8_t* p = b.data() + used + 1;
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) bmp.ScanLine(y)[x] = RGB(p[0], p[1], p[2]);
}

void ExpectSamePixels(const TBitmap& got, const TBitmap& want, const std::string& what) {
    // Unequal sizes end the comparison here, as the loops below would read rows or columns that
    // one of the pictures does not have.
    ASSERT_EQ(got.Width(), want.Width()) << what;
    ASSERT_EQ(got.Height(), want.Height()) << what;
    int wrong = 0;
    // wrong counts every differing pixel, but only the first three are printed, in hexadecimal, so
    // a wholly wrong picture does not flood the output.
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (got.ScanLine(y)[x] != want.ScanLine(y)[x] && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got.ScanLine(y)[x]
                              << ", want " << want.ScanLine(y)[x];
    EXPECT_EQ(wrong, 0) << what;
}

// Several files share a source: the bottom-up, top-down and packed versions of one picture must
// all give the same pixels.
const struct { const char* bmp; const char* source; } kFixtures[] = {
    {"bpp1.bmp", "pal2.ppm"},   {"bpp1_topdown.bmp", "pal2.ppm"},   {"bpp4.bmp", "pal16.ppm"},
    {"bpp4_topdown.bmp", "pal16.ppm"}, {"rle4.bmp", "pal16.ppm"},   {"bpp8.bmp", "pal20.ppm"},
    {"bpp8_topdown.bmp", "pal20.ppm"}, {"rle8.bmp", "pal20.ppm"},   {"bpp24.bmp", "pal16.ppm"},
    {"bpp24_topdown.bmp", "pal16.ppm"}, {"bpp32.bmp", "pal16.ppm"}, {"bpp32_plain_topdown.bmp", "pal16.ppm"},
    {"core4.bmp", "pal16.ppm"},
};

TEST(BMPDecode, EveryDepthAndCompressionMatchesItsSourcePicture) {
    for (const auto& f : kFixtures) {
        TBitmap want, got;
        LoadPPM(want, Fixture(f.source));
        const Bytes data = ReadFile(Fixture(f.bmp));
        ASSERT_NO_THROW(got.LoadFromBMPData(data.data(), data.size())) << f.bmp;
        ExpectSamePixels(got, want, f.bmp);
    }
}

TEST(BMPDecode, RLESkipLeavesPixelsAtIndexZero) {
    // The file runs 4 pixels of index 3 on the bottom row, skips 2 right and 3
    // up, then writes indices 5, 6, 7 literally.
    const Bytes data = ReadFile(Fixture("rle8_skip.bmp"));
    TBitmap got;
    got.LoadFromBMPData(data.data(), data.size());
    // Pixels the stream never writes keep index 0, which is black here. Rows count from the top,
    // so the bottom one of 7 is row 6; after the run x is 4, and the skip leads to x 4 + 2 = 6 on
    // row 6 - 3 = 3.
    TBitmap want(13, 7, clBlack);
    for (int x = 0; x < 4; ++x) want.ScanLine(6)[x] = RGB(20, 180, 60);
    want.ScanLine(3)[6] = RGB(250, 220, 0);
    want.ScanLine(3)[7] = RGB(0, 200, 220);
    want.ScanLine(3)[8] = RGB(180, 0, 200);
    ExpectSamePixels(got, want, "rle8_skip.bmp");
}

TEST(BMPDecode, ResourcesMayHoldAFileOrABareDIB) {
    const Bytes file = ReadFile(Fixture("rle4.bmp"));
    // The first 14 bytes are the file header; without them the data begins at the info header, as
    // bitmap resources in Windows programs do.
    RegisterResource("DibOnly", "BITMAP", file.data() + 14, file.size() - 14);
    RegisterResource("WholeFile", "Bitmap", file.data(), file.size());
    TBitmap want, a, b;
    LoadPPM(want, Fixture("pal16.ppm"));
    a.LoadFromResourceName("dibonly");
    b.LoadFromResourceName("WHOLEFILE");
    ExpectSamePixels(a, want, "bare DIB");
    ExpectSamePixels(b, want, "whole file");
}

TEST(BMPDecode, EveryTruncationThrows) {
    for (const auto& f : kFixtures) {
        const Bytes data = ReadFile(Fixture(f.bmp));
        // Every length from 0 to one byte short. Each must fail, so a fixture must not end in
        // bytes the loader can do without.
        for (std::size_t n = 0; n < data.size(); ++n) {
            const Bytes cut(data.begin(), data.begin() + std::ptrdiff_t(n));
            TBitmap bmp(2, 2);
            EXPECT_THROW(bmp.LoadFromBMPData(cut.data(), cut.size()), EGraphicError) << f.bmp << " cut at " << n;
            EXPECT_EQ(bmp.Width(), 2) << "a failed load leaves the bitmap as it was";
        }
    }
}

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
// Low byte first, as BMP files store numbers: 100000 is 0x000186A0 and is written A0 86 01 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(v >> (8 * k));
}

// The offsets into a file: 10 start of the pixel data, 14 info header size, 18 width, 22 height,
// 26 planes, 28 bits per pixel, 30 compression, 46 colours used. In rle8_skip.bmp the stream
// starts at 86: b[86] is the length of the first run, b[91] the number of rows skipped and b[94]
// the first literal index. The last byte of its end mark is 1; a 0 there makes it an end of line,
// and the stream stops without an end.
TEST(BMPDecode, DamagedHeadersAndStreamsThrowWithAReason) {
    struct Case {
        const char* what;
        const char* reason;  // part of the message
        const char* file;
        void (*damage)(Bytes&);
    } cases[] = {
        {"huge width", "16384 a side", "bpp24.bmp", [](Bytes& b) { Put32(b, 18, 100000); }},
        {"huge width and height", "16384 a side", "bpp8.bmp", [](Bytes& b) { Put32(b, 18, 60000); Put32(b, 22, 60000); }},
        {"most negative height", "16384 a side", "bpp24.bmp", [](Bytes& b) { Put32(b, 22, 0x80000000u); }},
        // A few bytes of RLE that end at once may still declare a gigabyte.
        {"RLE of a gigabyte", "pixels allowed", "rle8.bmp", [](Bytes& b) { Put32(b, 18, 16384); Put32(b, 22, 16384); }},
        {"zero height", "between 1 and", "bpp24.bmp", [](Bytes& b) { Put32(b, 22, 0); }},
        {"negative width", "between 1 and", "bpp24.bmp", [](Bytes& b) { Put32(b, 18, std::uint32_t(-13)); }},
        {"no signature", "signature", "bpp24.bmp", [](Bytes& b) { b[0] = 'X'; }},
        {"odd header size", "info header size", "bpp24.bmp", [](Bytes& b) { Put32(b, 14, 41); }},
        {"header size past the end", "info header size", "bpp24.bmp", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0u); }},
        {"two planes", "plane count", "bpp24.bmp", [](Bytes& b) { Put16(b, 26, 2); }},
        {"7 bits per pixel", "bit depth", "bpp8.bmp", [](Bytes& b) { Put16(b, 28, 7); }},
        {"JPEG compression", "compression", "bpp24.bmp", [](Bytes& b) { Put32(b, 30, 4); }},
        {"RLE8 on 4 bits", "RLE8 needs 8 bits", "rle4.bmp", [](Bytes& b) { Put32(b, 30, 1); }},
        {"pixel offset past the end", "pixel data offset", "bpp4.bmp", [](Bytes& b) { Put32(b, 10, 0x7FFFFFFFu); }},
        {"pixel offset inside the header", "pixel data offset", "bpp4.bmp", [](Bytes& b) { Put32(b, 10, 20); }},
        {"palette too big", "too big", "bpp4.bmp", [](Bytes& b) { Put32(b, 46, 1000); }},
        {"palette past the end", "colour table", "bpp8.bmp", [](Bytes& b) { Put32(b, 46, 0); b.resize(400); }},
        {"top-down RLE", "top-down", "rle8.bmp", [](Bytes& b) { Put32(b, 22, std::uint32_t(-7)); }},
        {"RLE run overflows its row", "overflows its row", "rle8_skip.bmp", [](Bytes& b) { b[86] = 200; }},
        {"RLE skip leaves the picture", "leaves the picture", "rle8_skip.bmp", [](Bytes& b) { b[86 + 5] = 40; }},
        {"RLE without end mark", "cut short", "rle8_skip.bmp", [](Bytes& b) { b[b.size() - 1] = 0; }},
        {"RLE index beyond the palette", "beyond the palette", "rle8_skip.bmp", [](Bytes& b) { b[86 + 8] = 50; }},
        {"RLE4 on 1 bit", "RLE4 needs 4 bits", "bpp1.bmp", [](Bytes& b) { Put32(b, 30, 2); }},
    };
    for (const auto& c : cases) {
        Bytes data = ReadFile(Fixture(c.file));
        c.damage(data);
        TBitmap bmp;
        // Caught by hand, as the message is checked too: a file refused for another reason than
        // the one intended must not pass.
        try {
            bmp.LoadFromBMPData(data.data(), data.size());
            ADD_FAILURE() << c.what << ": decoded without complaint";
        } catch (const EGraphicError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Random byte damage anywhere in the file: the loader either decodes a
// picture of the size the header states or throws; it never crashes or reads
// outside the buffer (the sanitizer build checks the latter).
TEST(BMPDecode, RandomDamageNeverCrashes) {
    // A fixed seed, so a failing file comes up again in every run.
    std::mt19937 rng(12345);
    for (const auto& f : kFixtures) {
        const Bytes original = ReadFile(Fixture(f.bmp));
        for (int round = 0; round < 300; ++round) {
            Bytes data = original;
            const int flips = 1 + int(rng() % 4);
            for (int k = 0; k < flips; ++k) {
                // Mostly the headers, where damage matters most.
                const std::size_t span = (rng() % 2) ? std::min<std::size_t>(data.size(), 60) : data.size();
                data[rng() % span] = std::uint8_t(rng());
            }
            TBitmap bmp;
            // Both outcomes are accepted, but an exception of another type leaves the test and
            // fails it.
            try {
                bmp.LoadFromBMPData(data.data(), data.size());
                EXPECT_GT(bmp.Width(), 0);
                EXPECT_GT(bmp.Height(), 0);
            } catch (const EGraphicError&) {
            }
        }
    }
}

TEST(PictureFiles, PNGRoundTripAndBMPFromFile) {
    TBitmap want;
    LoadPPM(want, Fixture("pal20.ppm"));
    const std::string png = std::string(ZENDRIK_BINARY_DIR) + "/platform_graphics_roundtrip.png";
    SaveBitmapPNG(want, png);
    TBitmap back, bmp;
    back.LoadFromFile(png);
    ExpectSamePixels(back, want, "PNG round trip");
    bmp.LoadFromFile(Fixture("rle8.bmp"));
    ExpectSamePixels(bmp, want, "BMP file");
    EXPECT_THROW(bmp.LoadFromFile(Fixture("no-such-picture.bmp")), EGraphicError);
    EXPECT_THROW(bmp.LoadFromFile(Fixture("make_fixtures.py")), EGraphicError);
    EXPECT_THROW(SaveBitmapPNG(TBitmap(), png), EGraphicError);
}

}  // namespace

namespace {

// Every bitmap the build embeds decodes, and every mask matches its picture.
TEST(EmbeddedBitmaps, AllDecodeAndMasksMatchTheirPictures) {
    int bitmaps = 0;
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const Resource& r = kEmbeddedResources[i];
        if (std::string(r.type) != "BITMAP") continue;
        ++bitmaps;
        TBitmap bmp;
        ASSERT_NO_THROW(bmp.LoadFromResourceName(r.name)) << r.name;
        EXPECT_GT(bmp.Width(), 0) << r.name;
        const std::string name = r.name;
        // A leading M marks a mask only if the rest of the name is a bitmap too, so a picture
        // whose own name starts with M is not compared with anything.
        if (name.size() > 1 && name[0] == 'M' && FindResource(name.substr(1), "BITMAP")) {
            TBitmap picture;
            picture.LoadFromResourceName(name.substr(1));
            EXPECT_EQ(bmp.Width(), picture.Width()) << name;
            EXPECT_EQ(bmp.Height(), picture.Height()) << name;
        }
    }
    // Without embedded bitmaps the loop checks nothing, and a skip says so where a pass would
    // mislead.
    if (bitmaps == 0) GTEST_SKIP() << "the build embeds no bitmaps yet";
}

}  // namespace
