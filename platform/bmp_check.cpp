// Header and stream checks for BMP data, done before a decoder sees it, so
// damaged or hostile files end in a clear EGraphicError.
#include <algorithm>
#include <string>

#include "platform/graphics.h"
#include "platform/picture_codec.h"

namespace {

// Checks BMP bytes from the file header to the pixel data and describes them in a BMPLayout,
// without producing pixels. CheckBMPFile tests each length before it reads the fields that depend
// on it, then lets CheckRLE walk run-length data or compares the length of plain rows itself.
// BMPFileFromDIB wraps a bare DIB in a file header and checks only what it needs to place the
// pixel offset, so its result still has to pass CheckBMPFile. Problems found here are thrown as
// EGraphicError.
constexpr std::size_t kFileHeader = 14;

[[noreturn]] void Fail(const std::string& what) { throw EGraphicError("Bad BMP data: " + what); }

// Both readers assemble little-endian values byte by byte, so neither the alignment of p nor the
// host's byte order matters. They do no bounds check; the caller must have made sure that the
// bytes exist.
std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Walks an RLE8/RLE4 stream the way a decoder would, without writing, and
// makes sure it ends with its end-of-picture mark inside the buffer and never
// leaves the picture. Some writers pad each row's runs to a multiple of four
// pixels; the decoder's rows (one byte a pixel, 32-bit aligned) have room for
// that padding, which stays invisible, so runs may reach that far.
void CheckRLE(const std::uint8_t* p, std::size_t n, int pictureWidth, int height, bool rle4) {
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    const long long width = (pictureWidth + 3LL) / 4 * 4;
    std::size_t i = 0;
    long long x = 0, row = 0;  // row counts up from the bottom
    // Every advance of i follows a need() for that many bytes, so i never passes n and n - i
    // cannot wrap.
    auto need = [&](std::size_t k) {
        if (n - i < k) Fail("RLE data is cut short");
    };
    for (;;) {
        need(2);
        const unsigned count = p[i], code = p[i + 1];
        i += 2;
        if (count > 0) {  // a run of one index (RLE8) or two alternating ones (RLE4)
            // Tested only when pixels arrive: an end-of-row mark after the top row leaves row
            // equal to height, which is fine if the end-of-picture mark follows.
            if (row >= height) Fail("RLE data runs past the top row");
            x += count;
            if (x > width) Fail("RLE run overflows its row");
            continue;
        }
        switch (code) {
            case 0:  // end of row
                x = 0;
                ++row;
                break;
            case 1:  // end of picture
                return;
            case 2:  // move right and up
                need(2);
                x += p[i];
                row += p[i + 1];
                i += 2;
                // Landing exactly on the right edge or just above the top row is allowed, since a
                // move writes nothing; a run or literal from there fails its own test.
                if (x > width || row > height) Fail("RLE move leaves the picture");
                break;
            default: {  // literal pixels, padded to a 16-bit boundary
                // RLE4 packs two pixels into a byte: code 5 takes 3 bytes, or 4 with padding. In
                // RLE8 the same code takes 5 bytes, or 6 with padding.
                const std::size_t bytes = rle4 ? (code + 1) / 2 : code;
                need(bytes + (bytes & 1));
                if (row >= height) Fail("RLE data runs past the top row");
                x += code;
                if (x > width) Fail("RLE literal overflows its row");
                i += bytes + (bytes & 1);
                break;
            }
        }
    }
}

}  // namespace

// Takes long long so that callers can pass sizes straight from a header, before narrowing them to
// int. The message has no "Bad BMP data" prefix; CheckBMPFile adds it.
void CheckPictureSize(long long width, long long height, std::size_t maxPixels) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0 || width > kMaxBMPSide || height > kMaxBMPSide)
        throw EGraphicError("picture size " + size + " is not between 1 and " + std::to_string(kMaxBMPSide) +
                            " a side");
    if ((unsigned long long)width * (unsigned long long)height > maxPixels)
        throw EGraphicError("picture size " + size + " is more than the " + std::to_string(maxPixels) +
                            " pixels allowed");
}

BMPLayout CheckBMPFile(const std::uint8_t* data, std::size_t size, std::size_t maxPixels) {
    // 26 bytes cover the file header and the smallest info header, so the reads up to the info
    // size field are in range and size - kFileHeader below cannot wrap.
    if (!data || size < kFileHeader + 12) Fail("too short for a BMP header (" + std::to_string(size) + " bytes)");
    if (data[0] != 'B' || data[1] != 'M') Fail("no \"BM\" signature");
    const std::uint32_t offBits = U32(data + 10);
    const std::uint32_t infoSize = U32(data + kFileHeader);
    // The 12-byte header has 16-bit sizes, no compression or colour count field, and palette
    // entries of 3 bytes instead of 4.
    const bool core = infoSize == 12;
    if (!(core || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
          infoSize == 124))
        Fail("unknown info header size " + std::to_string(infoSize));
    if (size - kFileHeader < infoSize) Fail("info header is cut short");
    const std::uint8_t* h = data + kFileHeader;

    BMPLayout out;
    long long width, height;
    std::uint32_t planes, clrUsed = 0;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        out.bitCount = int(U16(h + 10));
    } else {
        // Width and height are signed here: a negative height means that the top row is stored
        // first. Negating it as long long works even for -2147483648.
        width = std::int32_t(U32(h + 4));
        height = std::int32_t(U32(h + 8));
        planes = U16(h + 12);
        out.bitCount = int(U16(h + 14));
        out.compression = U32(h + 16);
        clrUsed = U32(h + 32);
    }
    if (planes != 1) Fail("plane count " + std::to_string(planes) + " is not 1");
    if (height < 0) {
        out.topDown = true;
        height = -height;
    }
    try {
        CheckPictureSize(width, height, maxPixels);
    } catch (const EGraphicError& e) {
        Fail(e.what());
    }
    out.width = int(width);
    out.height = int(height);

    const int bpp = out.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        Fail("unsupported bit depth " + std::to_string(bpp));
    switch (out.compression) {
        case 0: break;
        case 1:
            if (bpp != 8) Fail("RLE8 needs 8 bits per pixel, not " + std::to_string(bpp));
            break;
        case 2:
            if (bpp != 4) Fail("RLE4 needs 4 bits per pixel, not " + std::to_string(bpp));
            break;
        case 3:
            if (bpp != 16 && bpp != 32) Fail("bit-field masks need 16 or 32 bits per pixel");
            break;
        default: Fail("unsupported compression " + std::to_string(out.compression));
    }
    const bool rle = out.compression == 1 || out.compression == 2;
    if (rle && out.topDown) Fail("a run-length encoded picture cannot be top-down");

    // Colour masks follow a plain info header; the palette follows them.
    std::size_t tableStart = kFileHeader + infoSize;
    // With a 40-byte header the three 4-byte masks come after it, so the table starts at 14 + 40 +
    // 12 = 66. Longer headers hold the masks within infoSize.
    if (out.compression == 3 && infoSize == 40) tableStart += 12;
    if (bpp <= 8) {
        const std::uint32_t maxColours = 1u << bpp;
        // A count of zero means the full palette, for example 16 colours at 4 bits per pixel.
        out.paletteColours = clrUsed ? clrUsed : maxColours;
        if (out.paletteColours > maxColours)
            Fail("palette of " + std::to_string(clrUsed) + " colours is too big for " + std::to_string(bpp) +
                 " bits per pixel");
    }
    const std::size_t tableEnd = tableStart + std::size_t(out.paletteColours) * (core ? 3 : 4);
    if (tableEnd > size) Fail("colour table is cut short");
    // A gap between the colour table and the pixels is accepted, an overlap is not. With a 40-byte
    // header and 256 colours the pixels start at 14 + 40 + 1024 = 1078 at the earliest. At least
    // one byte must follow offBits, so size - offBits stays positive.
    if (offBits < tableEnd || offBits >= size)
        Fail("pixel data offset " + std::to_string(offBits) + " is outside the data (" + std::to_string(tableEnd) +
             " to " + std::to_string(size) + ")");
    out.pixelOffset = offBits;

    if (rle) {
        CheckRLE(data + offBits, size - offBits, out.width, out.height, out.compression == 2);
    } else {
        // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
        const std::size_t stride = (std::size_t(out.width) * std::size_t(bpp) + 31) / 32 * 4;
        // Dividing the available bytes avoids a product that might overflow. Extra bytes after the
        // last row are accepted.
        if ((size - offBits) / stride < std::size_t(out.height))
            Fail("pixel rows are cut short (" + std::to_string(size - offBits) + " bytes, " +
                 std::to_string(stride * std::size_t(out.height)) + " needed)");
    }
    return out;
}

std::vector<std::uint8_t> BMPFileFromDIB(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 12) Fail("too short for a bitmap header (" + std::to_string(size) + " bytes)");
    const std::uint32_t infoSize = U32(data);
    // The lower bound makes the core fields readable; for the larger headers the 40-byte minimum
    // below covers the colour count at offset 32.
    if (infoSize < 12 || infoSize > size) Fail("info header size " + std::to_string(infoSize) + " does not fit");
    const bool core = infoSize == 12;
    std::uint32_t bpp = 0, compression = 0, clrUsed = 0;
    if (core) {
        bpp = U16(data + 10);
    } else {
        if (infoSize < 40) Fail("unknown info header size " + std::to_string(infoSize));
        bpp = U16(data + 14);
        compression = U32(data + 16);
        clrUsed = U32(data + 32);
    }
    std::size_t table = 0;
    if (compression == 3 && infoSize == 40) table += 12;
    if (bpp <= 8) {
        // The cap only keeps the table size small; the header keeps its own count, and
        // CheckBMPFile rejects one that is too large for the depth.
        const std::size_t colours = clrUsed ? std::min<std::uint32_t>(clrUsed, 256) : (1u << (bpp & 15));
        table += colours * (core ? 3 : 4);
    } else if (!core) {
        table += std::size_t(std::min<std::uint32_t>(clrUsed, 1u << 16)) * 4;  // optional palette
    }
    // For a 40-byte header with 16 colours this is 14 + 40 + 64 = 118. It is not compared with the
    // data's length here; CheckBMPFile does that.
    const std::size_t offBits = kFileHeader + infoSize + table;
    const std::size_t total = kFileHeader + size;
    // The size field written below has only 32 bits.
    if (total > 0xFFFFFFFFu) Fail("bitmap resource is too large");
    std::vector<std::uint8_t> file(total);
    file[0] = 'B';
    file[1] = 'M';
    // Writes both fields low byte first. The header bytes not set here stay zero from the vector's
    // initialisation.
    for (int k = 0; k < 4; ++k) {
        file[2 + k] = std::uint8_t(total >> (8 * k));
        file[10 + k] = std::uint8_t(offBits >> (8 * k));
    }
    std::copy(data, data + size, file.begin() + kFileHeader);
    return file;
}
