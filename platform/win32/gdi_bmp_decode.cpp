// BMP decoding through GDI: the file's pixels go into a 32-bit DIB section
// with SetDIBits, which does every depth, RLE4 and RLE8 and bit fields.
// CheckBMPFile has already found the headers and the stream sound.
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/win32/win32_parts.h"
#include "platform/win32/win32.h"

namespace {

constexpr std::size_t kFileHeader = 14;

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Whether any colour index of a palette picture lies beyond its table: GDI
// would quietly paint those black, but such a file is damaged.
bool IndexBeyondPalette(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) {
    const unsigned colours = layout.paletteColours;
    const int bits = layout.bitCount;
    if (colours >= (1u << bits)) return false;
    const std::uint8_t* p = data + layout.pixelOffset;
    const std::uint8_t* end = data + size;
    auto bad = [&](unsigned index) { return index >= colours; };
    if (layout.compression == 0) {
        const std::size_t stride = ((std::size_t(layout.width) * bits + 31) / 32) * 4;
        for (int y = 0; y < layout.height; ++y) {
            const std::uint8_t* row = p + std::size_t(y) * stride;
            for (int x = 0; x < layout.width; ++x) {
                const std::size_t bit = std::size_t(x) * bits;
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (bad(index)) return true;
            }
        }
        return false;
    }
    // RLE: runs name one index (RLE8) or two alternating ones (RLE4);
    // absolute stretches list them.
    while (p + 1 < end) {
        const unsigned count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            if (bits == 8 ? bad(value) : (bad(value >> 4) || (count > 1 && bad(value & 15)))) return true;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            p += 2;
        } else if (value > 2) {
            const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            for (unsigned i = 0; i < value && p + (bits == 8 ? i : i / 2) < end; ++i) {
                const unsigned index = bits == 8 ? p[i] : (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4);
                if (bad(index)) return true;
            }
            p += (bytes + 1) & ~std::size_t(1);
        }
    }
    return false;
}

}  // namespace

DecodedPicture platform::win32::DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) {
    const std::uint8_t* info = data + kFileHeader;
    const std::uint32_t infoSize = U32(info);
    const bool core = infoSize == 12;
    const bool palette = layout.bitCount <= 8;
    if (palette && IndexBeyondPalette(data, size, layout))
        throw EGraphicError("Bad BMP data: a pixel's colour index is beyond the palette");

    // A plain info header in front of an RGBQUAD table (or the three masks),
    // whatever header the file had, so GDI sees the one form every version reads.
    std::vector<std::uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    bih->biSize = sizeof(BITMAPINFOHEADER);
    bih->biWidth = layout.width;
    bih->biHeight = layout.topDown ? -layout.height : layout.height;
    bih->biPlanes = 1;
    bih->biBitCount = WORD(layout.bitCount);
    bih->biCompression = layout.compression;
    bih->biSizeImage = DWORD(size - layout.pixelOffset);
    auto* table = reinterpret_cast<RGBQUAD*>(header.data() + sizeof(BITMAPINFOHEADER));
    TColor first = clBlack;
    if (palette) {
        const std::uint8_t* src = info + infoSize;
        bih->biClrUsed = layout.paletteColours;
        for (unsigned i = 0; i < layout.paletteColours; ++i, src += core ? 3 : 4)
            table[i] = RGBQUAD{src[0], src[1], src[2], 0};
        if (layout.paletteColours) first = RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue);
    } else if (layout.compression == 3) {
        std::memcpy(table, info + 40, 12);  // the masks, after a 40-byte header or inside a longer one
    }

    BITMAPINFO target{};
    target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    target.bmiHeader.biWidth = layout.width;
    target.bmiHeader.biHeight = -layout.height;  // rows top to bottom
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    target.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        DeleteDC(dc);
        throw EGraphicError("Cannot decode BMP data: no memory for a " + std::to_string(layout.width) + " x " +
                            std::to_string(layout.height) + " picture");
    }
    const std::size_t count = std::size_t(layout.width) * std::size_t(layout.height);
    // Pixels an RLE stream skips keep colour index 0.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const std::uint32_t firstBGR = (GetRValue(first) << 16) | (GetGValue(first) << 8) | GetBValue(first);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = firstBGR;
    const int lines = SetDIBits(dc, section, 0, UINT(layout.height), data + layout.pixelOffset,
                                reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
    GdiFlush();
    DecodedPicture out;
    if (lines > 0) {
        out.width = layout.width;
        out.height = layout.height;
        out.pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = pixels[i];
            out.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    DeleteObject(section);
    DeleteDC(dc);
    if (lines <= 0) throw EGraphicError("Cannot decode BMP data: GDI refused it");
    return out;
}
