// Filling bitmaps from resources and files, and saving them as PNG.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"

namespace {

// Turns BMP, DIB and PNG bytes into a TBitmap's pixels, and passes a bitmap's pixels to the PNG
// encoder. A file is read whole by ReadPictureFile, then its first eight bytes choose between the
// PNG decoder and the BMP path; resources take the BMP path. On that path CheckBMPFile runs first,
// and the layout it returns goes on to the decoder with the same bytes. Each load decodes into a
// separate DecodedPicture before it touches the bitmap, so a decode that throws leaves the old
// picture in place.
bool IsPNG(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

}  // namespace

// Searches the whole table instead of asking CurrentEntry(), so a run on a backend without a
// decoder can still show pictures. The layout must describe these same bytes.
DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) {
    for (const platform::BackendEntry* entry : platform::BackendTable())
        if (entry->decodeBMP) return entry->decodeBMP(data, size, layout);
    throw EGraphicError("this build has no BMP decoder");
}

namespace {

DecodedPicture CheckAndDecodeBMP(const std::uint8_t* data, std::size_t size, std::size_t maxPixels) {
    const BMPLayout layout = CheckBMPFile(data, size, maxPixels);
    // Running out of memory becomes an EGraphicError here, because the loaders below catch only
    // that type when they add the resource or file name.
    try {
        return DecodeBMP(data, size, layout);
    } catch (const std::bad_alloc&) {
        throw EGraphicError("Not enough memory for a " + std::to_string(layout.width) + " x " +
                            std::to_string(layout.height) + " picture");
    }
}

const char* FileKind(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
#ifdef S_ISFIFO
    if (S_ISFIFO(mode)) return "a FIFO";
#endif
    if (S_ISCHR(mode)) return "a character device";
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "a block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "not a regular file";
}

// Flags that only some systems know are nothing where they are unknown.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

}  // namespace

// The kind and size checks use the open descriptor, not the path, so they apply to the very file
// that is read, even if the path is replaced meanwhile.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO with no writer would wait for one forever.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_BINARY);
    if (fd < 0) throw EGraphicError("Cannot open picture " + path + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0) throw EGraphicError("Cannot read picture " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw EGraphicError("Not reading picture " + path + ": it is " + FileKind(st.st_mode) +
                            ", and only a regular file can hold a picture");
    // Tested before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes passes.
    if (std::uintmax_t(st.st_size) > maxBytes)
        throw EGraphicError("Not reading picture " + path + ": it has " + std::to_string(st.st_size) +
                            " bytes, more than the " + std::to_string(maxBytes) + " a picture file may have");
    std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
    std::size_t got = 0;
    // One read may deliver less than asked, so each round continues at got. A read interrupted by
    // a signal is simply repeated. Bytes appended to the file after fstat are not picked up.
    while (got < bytes.size()) {
        const auto n = read(fd, bytes.data() + got, unsigned(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EGraphicError("Cannot read picture " + path + ": " + std::strerror(errno));
        if (n == 0) break;  // it shrank meanwhile
        got += std::size_t(n);
    }
    // Cuts off the zero-filled tail that remains when the file ended early.
    bytes.resize(got);
    return bytes;
}

void TBitmap::LoadFromBMPData(const std::uint8_t* data, std::size_t size) {
    DecodedPicture pic = CheckAndDecodeBMP(data, size, kMaxPicturePixels);
    // WillChange comes before the size and pixels are replaced and Changed after, with ClipRect()
    // asked for only once the new size is set.
    canvas_.WillChange();
    width_ = pic.width;
    height_ = pic.height;
    pixels_.assign(pic.pixels.begin(), pic.pixels.end());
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
            // Puts a file header in front of the bare DIB so that both forms go through the same
            // checks and decoder.
            const std::vector<std::uint8_t> file = BMPFileFromDIB(res->data, res->size);
            LoadFromBMPData(file.data(), file.size());
        }
    } catch (const EGraphicError& e) {
        throw EGraphicError("Bitmap resource \"" + name + "\": " + e.what());
    }
}

void TBitmap::LoadFromFile(const std::string& path, std::size_t maxPixels) {
    // Zero stands for the default limit, not for "no pixels".
    if (maxPixels == 0) maxPixels = kMaxPicturePixels;
    // Stays outside the try block because its messages already name the path.
    const std::vector<std::uint8_t> bytes = ReadPictureFile(path);
    try {
        // An empty file is not a PNG, so it goes to CheckBMPFile, which rejects it as too short.
        DecodedPicture pic = IsPNG(bytes.data(), bytes.size()) ? DecodePNG(bytes.data(), bytes.size(), maxPixels)
                                                               : CheckAndDecodeBMP(bytes.data(), bytes.size(), maxPixels);
        canvas_.WillChange();
        width_ = pic.width;
        height_ = pic.height;
        pixels_.assign(pic.pixels.begin(), pic.pixels.end());
        canvas_.Changed(canvas_.ClipRect());
    } catch (const EGraphicError& e) {
        throw EGraphicError(path + ": " + e.what());
    }
}

void SaveBitmapPNG(const TBitmap& bmp, const std::string& path) {
    // Only the address of row 0 is passed, so the encoder must reach the other rows from there.
    EncodePNGFile(bmp.ScanLine(0), bmp.Width(), bmp.Height(), path);
}
