// What the screen shows of a form: a copy of the form's pixels as they were
// last presented. A changed rectangle a canvas reports holds many pixels
// that did not really change (the black around a ship, the parts of its
// faces that kept their colour, the rows of a 16-row band the change missed);
// on a scaled screen each one costs a whole s x s block to enlarge and send.
// Against this copy only the pixels that differ go out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/pixel_memory.h"

namespace platform {

class PresentedCopy {
public:
    // The whole form is presented as it is now.
    void TakeAll(const TBitmap& form);
    // Nothing is known of the screen (the next present is whole).
    void Forget();
    bool Holds(const TBitmap& form) const;

    // The pixels of rects (clipped to the form) that differ from what was
    // presented, into out: each row's span from its first to its last
    // changed pixel, and spans of rows below one another joined into their
    // bounding box where that adds at most joinPixels pixels. The copy then
    // holds them. Without a copy of the form's size, the copy starts over
    // and out is rects, clipped.
    void Narrow(const TBitmap& form, const std::vector<TRect>& rects, long long joinPixels, std::vector<TRect>& out);

private:
    int width_ = 0, height_ = 0;
    std::vector<TColor, PixelAllocator<TColor>> pixels_;  // on large pages, as the form is
};

// The image the screen shows, at the form's size: 32-bit pixels, the form's
// own (0x00BBGGRR) or, with swap, red and blue changed places and the top
// byte full (0xFFRRGGBB).
struct ScreenImage {
    std::uint32_t* pixels = nullptr;
    std::size_t pitch = 0;  // in pixels
    int width = 0, height = 0;
    bool swap = false;
};

// The same compare without a copy of our own, where an image shared with the
// display is what the screen shows: the form's pixels are compared with the
// image's, and each changed span is written into the image as it is found.
// One picture fewer is read each frame, and each changed row is read once.
class PresentedImage {
public:
    // The caller has written the whole form into image.
    void Take(const TBitmap& form, const ScreenImage& image);
    void Forget();
    bool Holds(const TBitmap& form, const ScreenImage& image) const;

    // As PresentedCopy::Narrow, the rectangles clipped to the form and the
    // image; the image then shows the form there. Without Take for this form
    // and image, every reported box (clipped) is written and goes out.
    void Narrow(const TBitmap& form, const std::vector<TRect>& rects, const ScreenImage& image, long long joinPixels,
                std::vector<TRect>& out);

private:
    ScreenImage image_;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
