// Filling bitmaps from resources and files, and saving them as PNG.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"

namespace {

bool IsPNG(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

}  // namespace

DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) {
    for (const platform::BackendEntry* entry : platform::BackendTable())
        if (entry->decodeBMP) return entry->decodeBMP(data, size, layout);
    throw EGraphicError("this build has no BMP decoder");
}

void TBitmap::LoadFromBMPData(const std::uint8_t* data, std::size_t size) {
    const BMPLayout layout = CheckBMPFile(data, size);
    DecodedPicture pic;
    try {
        pic = DecodeBMP(data, size, layout);
    } catch (const std::bad_alloc&) {
        throw EGraphicError("Not enough memory for a " + std::to_string(layout.width) + " x " +
                            std::to_string(layout.height) + " picture");
    }
    width_ = pic.width;
    height_ = pic.height;
    pixels_ = std::move(pic.pixels);
    canvas_.Changed(canvas_.ClipRect());
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    const Resource* res = FindResource(name, "BITMAP");
    if (!res) throw EGraphicError("Bitmap resource \"" + name + "\" not found");
    try {
        // A resource holds either a whole BMP file or a bare DIB.
        if (res->size >= 2 && res->data[0] == 'B' && res->data[1] == 'M') {
            LoadFromBMPData(res->data, res->size);
        } else {
            const std::vector<std::uint8_t> file = BMPFileFromDIB(res->data, res->size);
            LoadFromBMPData(file.data(), file.size());
        }
    } catch (const EGraphicError& e) {
        throw EGraphicError("Bitmap resource \"" + name + "\": " + e.what());
    }
}

void TBitmap::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EGraphicError("Cannot open picture " + path + ": " + std::strerror(errno));
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        if (IsPNG(bytes.data(), bytes.size())) {
            DecodedPicture pic = DecodePNG(bytes.data(), bytes.size());
            width_ = pic.width;
            height_ = pic.height;
            pixels_ = std::move(pic.pixels);
            canvas_.Changed(canvas_.ClipRect());
        } else {
            LoadFromBMPData(bytes.data(), bytes.size());
        }
    } catch (const EGraphicError& e) {
        throw EGraphicError(path + ": " + e.what());
    }
}

void SaveBitmapPNG(const TBitmap& bmp, const std::string& path) {
    EncodePNGFile(bmp.ScanLine(0), bmp.Width(), bmp.Height(), path);
}
