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
// dimensions (at most kMaxBMPSide a side and maxPixels in all), offsets,
// palette and, for RLE, that the whole stream stays inside the buffer and the
// picture. A few bytes of RLE can declare a picture of a gigabyte, so the
// pixel count is bounded as well as each side. Throws EGraphicError naming
// what is wrong.
constexpr int kMaxBMPSide = 16384;
// 64 MB of pixels: a 5K screen's picture and then some.
constexpr std::size_t kMaxPicturePixels = std::size_t(1) << 24;
// Picture files are read whole; none sensible is larger.
constexpr std::size_t kMaxPictureFileBytes = std::size_t(128) << 20;
BMPLayout CheckBMPFile(const std::uint8_t* data, std::size_t size, std::size_t maxPixels = kMaxPicturePixels);

// A packed DIB (info header, palette, pixels, as stored in a bitmap resource)
// turned into a BMP file image by putting a file header in front.
std::vector<std::uint8_t> BMPFileFromDIB(const std::uint8_t* data, std::size_t size);

// Decodes a BMP file image that CheckBMPFile accepted, with the decoder of
// the backend table (BackendEntry::decodeBMP).
DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout);

// PNG through libpng, bounded like BMP.
DecodedPicture DecodePNG(const std::uint8_t* data, std::size_t size, std::size_t maxPixels = kMaxPicturePixels);

// Throws EGraphicError unless width x height fits both bounds.
void CheckPictureSize(long long width, long long height, std::size_t maxPixels);

// The bytes of a picture file: a regular file of at most maxBytes, read
// without ever waiting on a FIFO or a device. Throws EGraphicError saying
// what the path is when it is refused.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path, std::size_t maxBytes = kMaxPictureFileBytes);
void EncodePNGFile(const TColor* pixels, int width, int height, const std::string& path);
