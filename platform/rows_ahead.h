// Fetching the rows of a frame's rectangles before their turn: after the
// 15.6 ms between two frames the caches hold little of the pictures, and a
// row read or written only when its turn comes waits for memory on its own.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace platform {

// Walks the rows of the rectangles (clipped to a w x h picture) some rows
// ahead of their user and fetches their ends in the form and in a second
// picture of 32-bit pixels (for writing, with forWrite).
class RowsAhead {
public:
    static constexpr int kRows = 16;
    static constexpr std::size_t kLines = 8;
    RowsAhead(const std::vector<TRect>& rects, int w, int h, const TBitmap& form, const std::uint32_t* other,
              std::size_t otherPitch, bool forWrite = false)
        : rects_(rects), w_(w), h_(h), form_(form), other_(other), pitch_(otherPitch), forWrite_(forWrite) {
        NextRect();
        for (int i = 0; i < kRows; ++i) Step();
    }
    // The user goes on by one row.
    [[gnu::always_inline]] void Step() {
        if (at_ >= rects_.size()) return;
        const std::size_t n = std::size_t(right_ - left_) * sizeof(TColor);
        const char* a = reinterpret_cast<const char*>(form_.ScanLine(y_) + left_);
        const char* b = reinterpret_cast<const char*>(other_ + std::size_t(y_) * pitch_ + left_);
        // Every line of a short row; of a long one its first lines, which
        // start the processor's own fetching ahead, and its last.
        const std::size_t most = std::min<std::size_t>(n, kLines * 64);
        for (std::size_t i = 0; i < most; i += 64) {
            __builtin_prefetch(a + i);
            Fetch(b + i);
        }
        __builtin_prefetch(a + n - 1);
        Fetch(b + n - 1);
        Advance();
    }

    // The user goes on by rows it needs no fetching for.
    void Skip(int rows) {
        for (int i = 0; i < rows && at_ < rects_.size(); ++i) Advance();
    }

private:
    void Advance() {
        if (++y_ >= bottom_) {
            ++at_;
            NextRect();
        }
    }
    [[gnu::always_inline]] void Fetch(const char* p) const {
        if (forWrite_) __builtin_prefetch(p, 1);
        else __builtin_prefetch(p);
    }
    void NextRect() {
        for (; at_ < rects_.size(); ++at_) {
            const TRect& r = rects_[at_];
            left_ = std::max(r.Left, 0);
            right_ = std::min(r.Right, w_);
            y_ = std::max(r.Top, 0);
            bottom_ = std::min(r.Bottom, h_);
            if (left_ < right_ && y_ < bottom_) return;
        }
    }
    const std::vector<TRect>& rects_;
    const int w_, h_;
    const TBitmap& form_;
    const std::uint32_t* other_;
    const std::size_t pitch_;
    const bool forWrite_;
    std::size_t at_ = 0;
    int left_ = 0, right_ = 0, y_ = 0, bottom_ = 0;
};

}  // namespace platform
