/*
 * Copies blocks of 32-bit pixels between pictures, optionally exchanging red and blue, and spreads
 * large blocks over two threads. Copy cuts a block into slabs of rows, and the caller and the
 * helper each claim the next slab number under one mutex, then copy it with the mutex released.
 * Each thread fences its own streamed stores at the end of a slab, before that slab is reported.
 * The helper only queues its finished slabs; the caller collects them and runs the callback.
 * Before Copy returns or throws, Settle withdraws unclaimed slabs and waits for the helper,
 * because the block's memory belongs to the caller.
 */
#include "platform/row_copy.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// For example, 0x00112233 becomes 0xFF332211.
inline std::uint32_t Swapped(std::uint32_t c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

#if defined(__SSE2__)
template <bool Swap>
void StreamRowSse2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    // With dst 8 bytes past a boundary and n = 11, two pixels go out singly, eight in two streamed
    // stores and one singly at the end.
    int x = 0;
    // Ordinary stores up to the first 16-byte boundary of the row; then
    // aligned streamed stores, and the last few pixels ordinary again.
    for (; x < n && (reinterpret_cast<std::uintptr_t>(dst + x) & 15); ++x) dst[x] = Swap ? Swapped(src[x]) : src[x];
    const __m128i top = _mm_set1_epi32(int(0xFF000000u)), green = _mm_set1_epi32(0xFF00),
                  low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= n; x += 4) {
        // Only dst was brought to a boundary, so src needs the unaligned load.
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        if constexpr (Swap)
            c = _mm_or_si128(_mm_or_si128(top, _mm_slli_epi32(_mm_and_si128(c, low), 16)),
                             _mm_or_si128(_mm_and_si128(c, green), _mm_and_si128(_mm_srli_epi32(c, 16), low)));
        // This store requires a 16-byte aligned address, which the first loop provides.
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), c);
    }
    for (; x < n; ++x) dst[x] = Swap ? Swapped(src[x]) : src[x];
}
#endif

}  // namespace

// Shifts and masks, so that the compiler can do several pixels at once
// even at -O2.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize")]]
#endif
void SwapRedBlueRow(const std::uint32_t* __restrict src, std::uint32_t* __restrict dst, int n) {
    for (int x = 0; x < n; ++x) dst[x] = Swapped(src[x]);
}

void StreamRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool swap) {
#if defined(__SSE2__)
    if (swap) StreamRowSse2<true>(src, dst, n);
    else StreamRowSse2<false>(src, dst, n);
#else
    if (swap) SwapRedBlueRow(src, dst, n);
    else if (n > 0) std::memcpy(dst, src, std::size_t(n) * sizeof *dst);
#endif
}

void EndStreamedRows() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

namespace {

void CopySlab(const RowBlock& b, int slabRows, int slab) {
    // The last slab may be short: 100 rows in slabs of 32 give slab 3 the rows 96 to 99.
    const int top = slab * slabRows, bottom = std::min(b.rows, top + slabRows);
    for (int y = top; y < bottom; ++y)
        StreamRow(b.src + std::size_t(y) * b.srcPitch, b.dst + std::size_t(y) * b.dstPitch, b.width, b.swap);
    EndStreamedRows();
}

}  // namespace

SlabCopier::~SlabCopier() {
    if (!helper_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the helper cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    work_.notify_one();
    helper_.join();
}

void SlabCopier::Copy(const RowBlock& block, int slabRows, const Done& done) {
    if (block.width <= 0 || block.rows <= 0) return;
    slabRows = std::max(slabRows, 1);
    const int slabs = (block.rows + slabRows - 1) / slabRows;
    const auto handOne = [&](int slab) {
        const int top = slab * slabRows;
        done(top, std::min(block.rows, top + slabRows) - top);
    };
    if ((long long)block.width * block.rows < helpFrom_ || slabs == 1) {
        for (int slab = 0; slab < slabs; ++slab) {
            CopySlab(block, slabRows, slab);
            handOne(slab);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The helper reads these fields under the same mutex, so it sees either no work or a
        // complete new block.
        block_ = block;
        slabRows_ = slabRows;
        slabs_ = slabs;
        next_ = 0;
        finished_.clear();
    }
    if (!helper_.joinable() && !noHelper_) {
        try {
            // A new thread needs no notification, as Help tests for work before it sleeps.
            helper_ = std::thread([this] { Help(); });
        } catch (const std::system_error&) {
            noHelper_ = true;  // no thread to be had: the caller copies every slab
        }
    } else {
        work_.notify_one();
    }
    try {
        for (;;) {
            int slab = -1;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (next_ < slabs_) slab = next_++;
                // The helper's finished slabs are taken out under the lock, so that done runs
                // without it and cannot hold the helper up.
                handing_.swap(finished_);
            }
            for (int s : handing_) handOne(s);
            handing_.clear();
            if (slab < 0) break;
            CopySlab(block, slabRows, slab);
            handOne(slab);
        }
    } catch (...) {
        Settle();  // the block may be gone once we return
        handing_.clear();
        throw;
    }
    Settle();
    for (int s : handing_) handOne(s);
    handing_.clear();
}

void SlabCopier::Settle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With both at 0 the helper's wait condition is false, so it claims nothing more from this
    // block.
    slabs_ = next_ = 0;
    // Only the slab the helper is in the middle of, if any, is waited for.
    idle_.wait(lock, [this] { return helping_ == 0; });
    handing_.insert(handing_.end(), finished_.begin(), finished_.end());
    finished_.clear();
}

void SlabCopier::Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || next_ < slabs_; });
        if (stop_) return;
        const int slab = next_++;
        const RowBlock block = block_;
        const int slabRows = slabRows_;
        // Raised in the same locked stretch that claims the slab, so Settle cannot find helping_
        // at 0 while a copy is about to start.
        ++helping_;
        lock.unlock();
        CopySlab(block, slabRows, slab);
        lock.lock();
        --helping_;
        // Queued before the lock is released, so once Settle sees helping_ at 0 the slab is
        // already in finished_.
        finished_.push_back(slab);
        if (helping_ == 0) idle_.notify_one();
    }
}

}  // namespace platform
