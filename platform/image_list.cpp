// Picture holders (TImage) and transparent sprite tables (TImageList).
#include <algorithm>

#include "platform/graphics.h"

// ---- TImage ----

TImage::TImage(std::string name) : Name(std::move(name)) {}

// The bitmap is created on the first call, at the size Width and Height have then, with negative
// sizes taken as 0. Later calls return the same object, which this TImage keeps owning.
TBitmap* TImage::Picture() {
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>(std::max(Width, 0), std::max(Height, 0));
    return bitmap_.get();
}

void TImage::LoadFromResourceName(const std::string& name) {
    TBitmap* bmp = Picture();
    bmp->LoadFromResourceName(name);
    // With AutoSize off and both sizes nonzero, Width and Height stay as they were and may differ
    // from the bitmap's.
    if (AutoSize || Width == 0 || Height == 0) {
        Width = bmp->Width();
        Height = bmp->Height();
    }
}

// ---- TImageList ----

TImageList::TImageList(int width, int height) : Width(width), Height(height) {
    if (width <= 0 || height <= 0)
        throw EGraphicError("Invalid image list cell size " + std::to_string(width) + " x " + std::to_string(height));
}

// A cell holds the picture's top-left Width x Height pixels; anything the
// picture or the mask does not cover is transparent.
TImageList::Cell TImageList::MakeCell(const TBitmap* image, const TBitmap* mask, bool keyed, TColor key) const {
    if (!image) throw EGraphicError("Image list: no picture to add");
    // The product is taken in 64 bits so that it cannot overflow int before the comparison. The
    // limit is 67108864 pixels, so 8192 x 8192 still passes.
    if (Width <= 0 || Height <= 0 || (long long)Width * Height > (1LL << 26))
        throw EGraphicError("Invalid image list cell size " + std::to_string(Width) + " x " + std::to_string(Height));
    Cell cell;
    const std::size_t n = std::size_t(Width) * std::size_t(Height);
    cell.pixels.assign(n, clBlack);
    std::vector<std::uint8_t> opaque(std::size_t(Width), 0);
    const TColor plainKey = ColorToRGB(key);
    const int w = std::min(Width, image->Width()), h = std::min(Height, image->Height());
    cell.rowRuns.reserve(std::size_t(Height) + 1);
    for (int y = 0; y < Height; ++y) {
        // rowRuns[y] is the index of row y's first run. It is pushed before the skip below, so
        // rows under the picture get an entry too, with no runs.
        cell.rowRuns.push_back(cell.runs.size());
        if (y >= h) continue;
        const TColor* src = image->ScanLine(y);
        TColor* dst = cell.pixels.data() + std::size_t(y) * Width;
        std::uint8_t* op = opaque.data();
        // The flags are shared by all rows; without this reset, a row or column beyond the mask
        // would keep the previous row's opacity.
        std::fill(opaque.begin(), opaque.end(), std::uint8_t(0));
        std::copy_n(src, w, dst);
        if (keyed) {
            for (int x = 0; x < w; ++x) op[x] = src[x] != plainKey;
        } else if (!mask) {
            std::fill_n(op, w, std::uint8_t(1));
        } else if (y < mask->Height()) {
            // A mask is white where the picture is transparent, any other colour
            // (black in a 1-bit mask) where it is opaque.
            const TColor* m = mask->ScanLine(y);
            const int mw = std::min(w, mask->Width());
            for (int x = 0; x < mw; ++x) op[x] = m[x] != clWhite;
        }
        // Neighbouring opaque pixels become one half-open run: flags 0 1 1 0 1 give {1, 3} and {4,
        // 5}.
        for (int x = 0; x < w;) {
            if (!op[x]) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < w && op[x]) ++x;
            cell.runs.push_back({begin, x});
        }
    }
    // This closing entry lets Draw use rowRuns[row + 1] on the last row as well. Rows with 2, 0
    // and 1 runs give 0, 2, 2, 3.
    cell.rowRuns.push_back(cell.runs.size());
    return cell;
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask) {
    // MakeCell throws before anything is appended, so a rejected picture leaves the list and its
    // indexes unchanged.
    images_.push_back(MakeCell(image, mask, false, 0));
    return Count() - 1;
}

int TImageList::AddMasked(const TBitmap* image, TColor transparent) {
    images_.push_back(MakeCell(image, nullptr, true, transparent));
    return Count() - 1;
}

void TImageList::Replace(int index, const TBitmap* image, const TBitmap* mask) {
    if (index < 0 || index >= Count())
        throw EGraphicError("Image list index " + std::to_string(index) + " out of bounds (" +
                            std::to_string(Count()) + " images)");
    // The new cell is complete before it is assigned, so if MakeCell throws, the old picture
    // stays.
    images_[std::size_t(index)] = MakeCell(image, mask, false, 0);
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) const {
    if (!canvas) throw EGraphicError("Image list: no canvas to draw on");
    if (index < 0 || index >= Count())
        throw EGraphicError("Image list index " + std::to_string(index) + " out of bounds (" +
                            std::to_string(Count()) + " images)");
    const Cell& cell = images_[std::size_t(index)];
    // Cells keep the size they were made at; a list resized since is unusable.
    if (Width <= 0 || Height <= 0 || cell.pixels.size() != std::size_t(Width) * std::size_t(Height) ||
        cell.rowRuns.size() != std::size_t(Height) + 1)
        throw EGraphicError("Image list cell size changed after images were added");
    TBitmap* target = canvas->Target();
    // Clipping uses 64 bits because x + Width can exceed int. With x = -3, Width 16 and a target
    // 100 wide, columns 0 to 12 remain.
    const long long left = std::max<long long>(0, x), top = std::max<long long>(0, y);
    const long long right = std::min<long long>(target->Width(), (long long)x + Width);
    const long long bottom = std::min<long long>(target->Height(), (long long)y + Height);
    if (left >= right || top >= bottom) return;
    // This call precedes the first pixel write, and Changed follows the last. A cell wholly
    // outside the target reaches neither.
    canvas->WillChange();
    for (long long ty = top; ty < bottom; ++ty) {
        const std::size_t row = std::size_t(ty - y);
        const TColor* src = cell.pixels.data() + row * std::size_t(Width);
        TColor* dst = target->ScanLine(int(ty));
        for (std::size_t k = cell.rowRuns[row]; k < cell.rowRuns[row + 1]; ++k) {
            // Runs count from the cell's left edge, so x is added for clipping and subtracted
            // again for the source. With x = -3, run {1, 6} becomes 0 to 3 and copies source
            // columns 3 to 5.
            const long long from = std::max<long long>(left, x + (long long)cell.runs[k].begin);
            const long long to = std::min<long long>(right, x + (long long)cell.runs[k].end);
            if (from < to) std::copy(src + (from - x), src + (to - x), dst + from);
        }
    }
    // The reported rectangle is the whole clipped cell, including transparent pixels that were not
    // written.
    canvas->Changed(TRect{int(left), int(top), int(right), int(bottom)});
}
