#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/row_copy.h"

namespace {

using platform::RowBlock;
using platform::SlabCopier;

// The copy into the window's image as it has always been written: one
// pixel at a time.
std::uint32_t OldSwap(std::uint32_t c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
std::uint32_t OldCopy(std::uint32_t c, bool swap) { return swap ? OldSwap(c) : c; }

constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;

std::vector<std::uint32_t> Noise(std::mt19937& random, std::size_t n) {
    std::vector<std::uint32_t> v(n);
    for (auto& p : v) p = std::uint32_t(random());
    return v;
}

// Every length up to a few cache lines and some long rows, from and to
// every 4-byte offset within 64 bytes: the row's pixels must be the old
// copy's, and nothing on either side of it may change.
TEST(RowCopy, StreamedAndSwappedRowsAreTheOldCopyAndTouchNothingElse) {
    std::mt19937 random(16);
    std::vector<int> lengths;
    for (int n = 0; n <= 70; ++n) lengths.push_back(n);
    for (int n : {255, 256, 257, 1023, 1025, 3840}) lengths.push_back(n);
    constexpr int kGuard = 16;
    alignas(64) static std::uint32_t dst[3840 + 16 + 2 * kGuard];
    for (int n : lengths)
        for (int from = 0; from < 16; from += 3)
            for (int to = 0; to < 16; ++to)
                for (int kind = 0; kind < 3; ++kind) {
                    const bool swap = kind != 1;
                    const std::vector<std::uint32_t> src = Noise(random, std::size_t(n + from));
                    std::fill(std::begin(dst), std::end(dst), kUntouched);
                    std::uint32_t* row = dst + kGuard + to;
                    if (kind == 2) platform::SwapRedBlueRow(src.data() + from, row, n);
                    else platform::StreamRow(src.data() + from, row, n, swap);
                    platform::EndStreamedRows();
                    int wrong = 0;
                    for (int x = 0; x < n; ++x) wrong += row[x] != OldCopy(src[std::size_t(from + x)], swap);
                    for (std::uint32_t* p = dst; p < row; ++p) wrong += *p != kUntouched;
                    for (std::uint32_t* p = row + n; p < std::end(dst); ++p) wrong += *p != kUntouched;
                    ASSERT_EQ(wrong, 0) << "length " << n << ", from offset " << from << ", to offset " << to
                                        << (kind == 2 ? ", swap row" : swap ? ", streamed swap" : ", streamed copy");
                }
}

// Seeded blocks of odd sizes and pitches, some of many slabs so that the
// helper thread takes its share, through one copier (some through one that
// copies small blocks alone). Each slab is handed
// over once, on the calling thread, already whole; together the slabs are
// every row once; the image is the old copy's, and the pixels between its
// rows are left alone.
TEST(SlabCopier, HandsOverEachSlabWholeOnceAndCopiesWhatTheOldCopyDid) {
    std::mt19937 random(1080);
    SlabCopier copier(0), alone;  // helped with every block; and at the sizes of the screen
    for (int round = 0; round < 160; ++round) {
        const bool large = round % 4 == 0;
        const int width = large ? 1500 + int(random() % 700) : 1 + int(random() % 300);
        const int rows = large ? 200 + int(random() % 200) : 1 + int(random() % 90);
        const int slabRows = 1 + int(random() % (large ? 12 : 40));
        const std::size_t srcPitch = std::size_t(width) + random() % 9, dstPitch = std::size_t(width) + random() % 9;
        const std::size_t offset = random() % 16;
        const bool swap = random() % 3 != 0;
        const std::vector<std::uint32_t> src = Noise(random, srcPitch * std::size_t(rows));
        std::vector<std::uint32_t> image(offset + dstPitch * std::size_t(rows) + 16, kUntouched);
        const RowBlock block{src.data(), srcPitch, image.data() + offset, dstPitch, width, rows, swap};
        const auto rowIsCopied = [&](int y) {
            for (int x = 0; x < width; ++x)
                if (image[offset + std::size_t(y) * dstPitch + std::size_t(x)] !=
                    OldCopy(src[std::size_t(y) * srcPitch + std::size_t(x)], swap))
                    return false;
            return true;
        };
        std::vector<int> handed(std::size_t(rows), 0);
        int notWhole = 0, elsewhere = 0, outside = 0;
        const std::thread::id caller = std::this_thread::get_id();
        (round % 8 == 1 ? alone : copier).Copy(block, slabRows, [&](int top, int n) {
            elsewhere += std::this_thread::get_id() != caller;
            if (top < 0 || n <= 0 || top + n > rows || n > slabRows) {
                ++outside;
                return;
            }
            for (int y = top; y < top + n; ++y) {
                ++handed[std::size_t(y)];
                notWhole += !rowIsCopied(y);
            }
        });
        const std::string what = "round " + std::to_string(round) + ": " + std::to_string(width) + "x" +
                                 std::to_string(rows) + " in slabs of " + std::to_string(slabRows);
        EXPECT_EQ(outside, 0) << what;
        EXPECT_EQ(elsewhere, 0) << what;
        EXPECT_EQ(notWhole, 0) << what;
        int wrong = 0, left = 0;
        for (int y = 0; y < rows; ++y) {
            wrong += handed[std::size_t(y)] != 1;
            wrong += !rowIsCopied(y);
            for (std::size_t x = std::size_t(width); x < dstPitch && y + 1 < rows; ++x)
                left += image[offset + std::size_t(y) * dstPitch + x] != kUntouched;
        }
        for (std::size_t i = 0; i < offset; ++i) left += image[i] != kUntouched;
        for (std::size_t i = offset + dstPitch * std::size_t(rows - 1) + std::size_t(width); i < image.size(); ++i)
            left += image[i] != kUntouched;
        EXPECT_EQ(wrong, 0) << what;
        ASSERT_EQ(left, 0) << what;
    }
}

// A hand-over that throws (the display gone) ends the copy: once the
// exception is out, nothing writes into the block any more, and the next
// block is copied whole.
TEST(SlabCopier, AThrowingHandOverEndsTheCopyAndTheNextOneIsWhole) {
    std::mt19937 random(64);
    SlabCopier copier(0);
    const int width = 1900, rows = 300;
    const std::vector<std::uint32_t> src = Noise(random, std::size_t(width) * rows);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::uint32_t> image(std::size_t(width) * rows, kUntouched);
        const RowBlock block{src.data(), std::size_t(width), image.data(), std::size_t(width), width, rows, true};
        const int throwAt = 1 + int(random() % 6);
        int calls = 0;
        EXPECT_THROW(copier.Copy(block, 2,
                                 [&](int, int) {
                                     if (++calls == throwAt) throw std::runtime_error("gone");
                                 }),
                     std::runtime_error);
        std::fill(image.begin(), image.end(), kUntouched);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int written = 0;
        for (std::uint32_t p : image) written += p != kUntouched;
        ASSERT_EQ(written, 0) << "round " << round << ": written after the copy ended";
        int handed = 0;
        copier.Copy(block, 7, [&](int, int n) { handed += n; });
        int wrong = 0;
        for (std::size_t i = 0; i < image.size(); ++i) wrong += image[i] != OldSwap(src[i]);
        EXPECT_EQ(handed, rows) << "round " << round;
        ASSERT_EQ(wrong, 0) << "round " << round;
    }
}

}  // namespace
