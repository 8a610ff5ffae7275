// PNG reading and writing through libpng's simplified interface.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/graphics.h"
#include "platform/picture_codec.h"

DecodedPicture DecodePNG(const std::uint8_t* data, std::size_t size, std::size_t maxPixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface wants the structure zeroed and the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        throw EGraphicError(std::string("Cannot decode PNG data: ") + image.message);
    try {
        // Only the header has been read so far, so an oversized picture is refused before any
        // buffer is allocated for its pixels.
        CheckPictureSize(image.width, image.height, maxPixels);
    } catch (const EGraphicError& e) {
        // libpng's read state hangs on image and would leak if the exception simply passed
        // through.
        png_image_free(&image);
        throw EGraphicError(std::string("Cannot decode PNG data: ") + e.what());
    }
    image.format = PNG_FORMAT_RGB;
    // The size macro depends on the format, so that is set first. RGB takes three bytes a pixel
    // without padding: 10 x 4 pixels need 120 bytes.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};  // transparent parts come out on white
    if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw EGraphicError("Cannot decode PNG data: " + why);
    }
    // No png_image_free is needed here: a finished read releases libpng's state itself.
    DecodedPicture out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return out;
}

void EncodePNGFile(const TColor* pixels, int width, int height, const std::string& path) {
    // Must precede the casts below, which would turn a negative side into a huge count.
    if (width <= 0 || height <= 0) throw EGraphicError("Cannot write an empty picture to " + path);
    std::vector<png_byte> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        rgb[3 * i] = png_byte(GetRValue(pixels[i]));
        rgb[3 * i + 1] = png_byte(GetGValue(pixels[i]));
        rgb[3 * i + 2] = png_byte(GetBValue(pixels[i]));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed, top row first, just as the loop
    // filled them.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw EGraphicError("Cannot write PNG file " + path + ": " + image.message);
}
