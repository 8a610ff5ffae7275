// PNG reading and writing through the Windows Imaging Component.
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/picture_codec.h"
#include "platform/win32/win32.h"

#include <wincodec.h>

namespace {

// Owns one COM reference and releases it at scope end, also when Check throws. The address
// operator hands out the raw slot without releasing what it holds, so each object is filled once
// only. Copying one would release the same reference twice.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// COM for this thread, once; the imaging factory lives for the process.
IWICImagingFactory* Factory() {
    static IWICImagingFactory* factory = [] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IWICImagingFactory* f = nullptr;
        // A failure leaves f null, and the static keeps that null, so later calls throw as well
        // instead of trying again.
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&f));
        return f;
    }();
    if (!factory) throw EGraphicError("The imaging component is not available");
    return factory;
}

// Turns a failed HRESULT into an exception whose text ends in the code, such as (0x80004005) for
// E_FAIL. Success codes other than S_OK pass.
void Check(HRESULT hr, const std::string& what) {
    if (FAILED(hr)) {
        char code[16];
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
        throw EGraphicError(what + " (" + code + ")");
    }
}

std::wstring Wide(const std::string& s) {
    // With length -1 the count includes the terminator: "ab" gives n = 3, and the last resize cuts
    // it back to 2. A failed conversion gives n = 0 and ends as an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

}  // namespace

DecodedPicture DecodePNG(const std::uint8_t* data, std::size_t size, std::size_t maxPixels) {
    IWICImagingFactory* factory = Factory();
    Com<IWICStream> stream;
    Check(factory->CreateStream(&stream), "Cannot decode PNG data: no stream");
    // The stream reads the caller's bytes in place, so data must stay valid until the pixels are
    // copied out below.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size)), "Cannot decode PNG data: no stream");
    Com<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder), "Cannot decode PNG data: no decoder");
    Check(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand), "Cannot decode PNG data");
    Com<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "Cannot decode PNG data");
    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height), "Cannot decode PNG data");
    // The size is checked before the pixel buffers are allocated, so a small file that declares
    // huge dimensions is refused first.
    try {
        CheckPictureSize(width, height, maxPixels);
    } catch (const EGraphicError& e) {
        throw EGraphicError(std::string("Cannot decode PNG data: ") + e.what());
    }
    Com<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter), "Cannot decode PNG data");
    // Whatever layout the PNG stores, the converter delivers four bytes a pixel in the order blue,
    // green, red, alpha, which the loop below relies on.
    Check(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          "Cannot decode PNG data");
    std::vector<BYTE> bgra(std::size_t(width) * height * 4);
    Check(converter->CopyPixels(nullptr, width * 4, UINT(bgra.size()), bgra.data()), "Cannot decode PNG data");
    DecodedPicture out;
    out.width = int(width);
    out.height = int(height);
    out.pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // Transparent parts come out on white.
        const unsigned a = bgra[4 * i + 3];
        // Adding 127 rounds to nearest. Black at a = 128 gives (0 + 32385 + 127) / 255 = 127; a =
        // 255 returns c unchanged and a = 0 gives 255.
        auto over = [a](unsigned c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        out.pixels[i] = RGB(over(bgra[4 * i + 2]), over(bgra[4 * i + 1]), over(bgra[4 * i]));
    }
    return out;
}

void EncodePNGFile(const TColor* pixels, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0) throw EGraphicError("Cannot write an empty picture to " + path);
    const std::string fail = "Cannot write PNG file " + path;
    IWICImagingFactory* factory = Factory();
    std::vector<BYTE> bgr(std::size_t(width) * 3);
    Com<IWICStream> stream;
    Check(factory->CreateStream(&stream), fail);
    Check(stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE), fail);
    Com<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), fail);
    Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), fail);
    Com<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(&frame, nullptr), fail);
    Check(frame->Initialize(nullptr), fail);
    Check(frame->SetSize(UINT(width), UINT(height)), fail);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder may replace format with the nearest one it supports, so it is compared
    // afterwards; the rows below are laid out for 24-bit BGR only.
    Check(frame->SetPixelFormat(&format), fail);
    if (format != GUID_WICPixelFormat24bppBGR) throw EGraphicError(fail + ": no 24-bit format");
    for (int y = 0; y < height; ++y) {
        const TColor* row = pixels + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            bgr[3 * x] = BYTE(GetBValue(row[x]));
            bgr[3 * x + 1] = BYTE(GetGValue(row[x]));
            bgr[3 * x + 2] = BYTE(GetRValue(row[x]));
        }
        Check(frame->WritePixels(1, UINT(width * 3), UINT(bgr.size()), bgr.data()), fail);
    }
    // The frame is committed before the encoder, which completes the file; neither can be left
    // out.
    Check(frame->Commit(), fail);
    Check(encoder->Commit(), fail);
}
