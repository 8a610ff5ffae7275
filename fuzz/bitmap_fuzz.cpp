// The bitmap wrapper on any bytes, as a BMP file and as a bare DIB (the form
// of a bitmap resource): it decodes a picture of the size the header states,
// or throws EGraphicError; it never crashes or reads outside the buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/graphics.h"
#include "platform/picture_codec.h"

namespace {

void Decode(const std::uint8_t* data, std::size_t size) {
    TBitmap bmp;
    try {
        const BMPLayout layout = CheckBMPFile(data, size);
        bmp.LoadFromBMPData(data, size);
        if (bmp.Width() != layout.width || bmp.Height() != layout.height) std::abort();
    } catch (const EGraphicError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Decode(data, size);
    try {
        const std::vector<std::uint8_t> file = BMPFileFromDIB(data, size);
        Decode(file.data(), file.size());
    } catch (const EGraphicError&) {
    }
    return 0;
}
