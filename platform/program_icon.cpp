// Icon files as the resource builder writes them: a directory of images,
// each a bitmap header (twice the height: colour rows, then the mask), a
// colour table, the colour rows bottom up and a 1-bit mask, 1 = see-through.
#include "platform/program_icon.h"

#include "platform/resources.h"

namespace {

std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

// Rows are padded to whole 4-byte units: 33 pixels of 1 bit take (33 + 31) / 32 * 4 = 8 bytes.
std::size_t RowBytes(std::size_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// Reads the bitmap bits `bits` wide at pixel x of a row.
unsigned Index(const std::uint8_t* row, int x, unsigned bits) {
    // The leftmost pixel sits in the highest bits of its byte. For x = 3 at 4 bits, bit is 12, so
    // byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index. bits must divide 8, or a
    // pixel would span two bytes.
    const std::size_t bit = std::size_t(x) * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

IconPixels DecodeImage(const std::uint8_t* p, std::size_t size) {
    if (size < 40 || U32(p) < 40) return {};
    const std::uint32_t headerSize = U32(p);
    const int width = int(U32(p + 4)), doubled = int(U32(p + 8));
    const unsigned bits = U16(p + 14);
    if (U32(p + 16) != 0 || width <= 0 || width > 256 || doubled <= 0 || doubled % 2 || doubled > 512) return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
    const int height = doubled / 2;
    // A zero count in the header stands for the full table, such as 16 colours at 4 bits.
    std::size_t colours = bits <= 8 ? (U32(p + 32) ? U32(p + 32) : 1u << bits) : 0;
    if (colours > 256) return {};
    const std::size_t table = headerSize, rows = table + 4 * colours;
    const std::size_t colourRow = RowBytes(width, bits), maskRow = RowBytes(width, 1);
    const std::size_t mask = rows + colourRow * height;
    // The loops below read without further bounds checks, so the end of the mask, the last part,
    // has to lie within size here.
    if (headerSize > size || mask + maskRow * height > size) return {};

    IconPixels icon;
    icon.width = width;
    icon.height = height;
    icon.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* colour = p + rows + colourRow * (height - 1 - y);
        const std::uint8_t* see = p + mask + maskRow * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* bgr;
            if (bits <= 8) {
                const unsigned i = Index(colour, x, bits);
                // The table may hold fewer colours than bits can index.
                if (i >= colours) return {};
                bgr = p + table + 4 * i;
            } else {
                bgr = colour + std::size_t(x) * (bits / 8);
            }
            std::uint8_t* out = &icon.rgba[(std::size_t(y) * width + x) * 4];
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
            // The mask wins over stored alpha: a masked pixel gets 0 even at 32 bits.
            out[3] = Index(see, x, 1) ? 0 : bits == 32 ? bgr[3] : 255;
        }
    }
    return icon;
}

}  // namespace

IconPixels DecodeIcon(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != 1) return {};
    const std::size_t count = U16(data + 4);
    if (6 + 16 * count > size) return {};
    IconPixels best;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* entry = data + 6 + 16 * k;
        const std::uint32_t bytes = U32(entry + 8), offset = U32(entry + 12);
        // Comparing with size - offset, once offset is known to fit, avoids a 32-bit sum of offset
        // and bytes that could wrap.
        if (offset > size || bytes > size - offset) return {};
        IconPixels image = DecodeImage(data + offset, bytes);
        // One unreadable image fails the whole icon, even after a good one.
        if (image.width == 0) return {};
        // Of two images with equal width the first stays.
        if (image.width > best.width) best = std::move(image);
    }
    return best;
}

IconPixels ProgramIcon() {
    const Resource* res = FindResource("MAINICON", "ICON");
    return res ? DecodeIcon(res->data, res->size) : IconPixels{};
}
