// Picture decoders and encoders behind TBitmap's loaders (platform-internal).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<TColor> pixels;  // rows top to bottom
};

// What a BMP file image's headers say, once they have been found sound.
struct BMPLayout {
    int width = 0, height = 0;  // height is positive; topDown tells the order
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t paletteColours = 0;
    std::size_t pixelOffset = 0;  // first byte of the pixel data
};

// Checks a BMP file image ("BM" header) before any decoder touches it: sizes,
// dimensions (at most kMaxBMPSide a side), offsets, palette and, for RLE, that
// the whole stream stays inside the buffer and the picture. Throws
// EGraphicError naming what is wrong.
constexpr int kMaxBMPSide = 16384;
BMPLayout CheckBMPFile(const std::uint8_t* data, std::size_t size);

// A packed DIB (info header, palette, pixels, as stored in a bitmap resource)
// turned into a BMP file image by putting a file header in front.
std::vector<std::uint8_t> BMPFileFromDIB(const std::uint8_t* data, std::size_t size);

// Decodes a BMP file image that CheckBMPFile accepted, with the decoder of
// the backend table (BackendEntry::decodeBMP).
DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout);

// PNG through libpng.
DecodedPicture DecodePNG(const std::uint8_t* data, std::size_t size);
void EncodePNGFile(const TColor* pixels, int width, int height, const std::string& path);
