// DIB decoding through SDL's BMP loader: every depth and compression the
// resources use, RLE included.
#pragma once
#include "platform/picture_codec.h"

namespace platform::sdl {

// Decodes a BMP file image that CheckBMPFile accepted; throws EGraphicError.
DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout);

}  // namespace platform::sdl
