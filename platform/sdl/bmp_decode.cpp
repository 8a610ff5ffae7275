// BMP decoding through SDL's loader, converted to our TColor rows.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/sdl/bmp_decode.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL's error text is read at the moment of the throw, so call this before another SDL call can
// replace it.
[[noreturn]] void Fail(const std::string& what) {
    throw EGraphicError("Cannot decode BMP data: " + what + " (" + SDL_GetError() + ")");
}

}  // namespace

DecodedPicture platform::sdl::DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) {
    // SDL takes the length as an int, so a larger size would be cut by the cast below.
    if (size > std::size_t(SDL_MAX_SINT32)) throw EGraphicError("BMP data too large");
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) Fail("no memory stream");
    // The 1 hands the stream to SDL, which closes it even when loading fails, so rw must not be
    // closed here.
    Surface loaded(SDL_LoadBMP_RW(rw, 1));
    if (!loaded) Fail("the loader refused it");
    if (loaded->w != layout.width || loaded->h != layout.height) Fail("unexpected picture size");

    DecodedPicture out;
    out.width = loaded->w;
    out.height = loaded->h;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));

    const SDL_Palette* palette = loaded->format->palette;
    if (loaded->format->BitsPerPixel == 8 && palette) {
        // Look colours up ourselves: an index past a short palette is an error
        // in the file, not something to read beyond the table for.
        TColor table[256];
        // All 256 entries are filled, so every 8-bit index stays inside the table. With a
        // 16-colour palette, index 20 yields black and is reported after the loop.
        for (int i = 0; i < 256; ++i) {
            if (i < palette->ncolors) {
                const SDL_Color& c = palette->colors[i];
                table[i] = RGB(c.r, c.g, c.b);
            } else {
                table[i] = clBlack;
            }
        }
        if (SDL_LockSurface(loaded.get()) != 0) Fail("cannot lock the surface");
        bool outOfPalette = false;
        for (int y = 0; y < out.height; ++y) {
            // The pitch counts bytes and may include padding: at width 5 and pitch 8, row 2 starts
            // at byte 16 here but at pixel 10 in the output.
            const Uint8* src = static_cast<const Uint8*>(loaded->pixels) + std::size_t(y) * loaded->pitch;
            TColor* dst = out.pixels.data() + std::size_t(y) * out.width;
            for (int x = 0; x < out.width; ++x) {
                const Uint8 index = src[x];
                // The flag is only collected here, so that the surface is unlocked before the
                // throw.
                outOfPalette |= index >= palette->ncolors;
                dst[x] = table[index];
            }
        }
        SDL_UnlockSurface(loaded.get());
        if (outOfPalette) throw EGraphicError("Bad BMP data: a pixel's colour index is beyond the palette");
        return out;
    }

    // Direct colour: let SDL convert to 32-bit X,B,G,R (red in the low byte).
    Surface rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_XBGR8888, 0));
    if (!rgb) Fail("cannot convert the pixels");
    if (SDL_LockSurface(rgb.get()) != 0) Fail("cannot lock the surface");
    for (int y = 0; y < out.height; ++y) {
        // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels.
        const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) +
                                                            std::size_t(y) * rgb->pitch);
        TColor* dst = out.pixels.data() + std::size_t(y) * out.width;
        // The mask clears the unused top byte: 0xFF3366CC becomes 0x003366CC, blue 0x33, green
        // 0x66, red 0xCC.
        for (int x = 0; x < out.width; ++x) dst[x] = src[x] & 0x00FFFFFF;
    }
    SDL_UnlockSurface(rgb.get());
    return out;
}
