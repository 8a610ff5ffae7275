// Pictures that stand in for the desktop.
#include <algorithm>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<TBitmap> FallbackDesktop(int width, int height) {
    auto bmp = std::make_unique<TBitmap>(width, height, clBlack);
    // Dusk blue at the top easing into a muted teal at the bottom.
    for (int y = 0; y < height; ++y) {
        // k runs from 0 in the top row to 255 in the bottom one; a single row takes 0, which
        // avoids dividing by zero.
        int k = height > 1 ? y * 255 / (height - 1) : 0;
        // From (24, 40, 72) at k = 0 to (40, 100, 100) at k = 255.
        TColor c = RGB(24 + k * 16 / 255, 40 + k * 60 / 255, 72 + k * 28 / 255);
        TColor* row = bmp->ScanLine(y);
        std::fill(row, row + width, c);
    }
    return bmp;
}

std::unique_ptr<TBitmap> Backend::FitDesktopPicture(const TBitmap& picture) {
    return FitPicture(picture, ScreenWidth(), ScreenHeight());
}

// Nothing is scaled: the top left corner is kept, and an 800x600 picture on 1024x768 leaves 224
// columns and 168 rows black.
std::unique_ptr<TBitmap> FitPicture(const TBitmap& picture, int width, int height) {
    if (picture.Width() == width && picture.Height() == height) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(picture);
        return copy;
    }
    auto bmp = std::make_unique<TBitmap>(width, height, clBlack);
    int w = std::min(width, picture.Width()), h = std::min(height, picture.Height());
    for (int y = 0; y < h; ++y) std::copy(picture.ScanLine(y), picture.ScanLine(y) + w, bmp->ScanLine(y));
    return bmp;
}

// The result has the size of part even where that reaches past the picture; those pixels stay
// black.
std::unique_ptr<TBitmap> CutPicture(const TBitmap& picture, TRect part) {
    auto bmp = std::make_unique<TBitmap>(std::max(part.Width(), 0), std::max(part.Height(), 0), clBlack);
    // With part.Left at -5, copying starts at picture column 0 and lands in column 5 of the
    // result.
    const int left = std::max(part.Left, 0), right = std::min(part.Right, picture.Width());
    // Without left < right, a part wholly beside the picture would give std::copy a reversed
    // range.
    for (int y = std::max(part.Top, 0); y < std::min(part.Bottom, picture.Height()) && left < right; ++y)
        std::copy(picture.ScanLine(y) + left, picture.ScanLine(y) + right, bmp->ScanLine(y - part.Top) + (left - part.Left));
    return bmp;
}

}  // namespace platform
