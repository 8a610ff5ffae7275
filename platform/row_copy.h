// Copying a frame's rows into the image a window shows: our 0x00BBGGRR
// pixels with red and blue swapped (the 0xFFRRGGBB most windows take) or as
// they are. A whole changed screen passes here each frame, and at 3840x2160
// that copy is memory bound: a large block goes out with stores that skip
// the caches, a slab of rows at a time, with a helper thread copying slabs
// beside the caller.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// n pixels, red and blue swapped and the top byte set.
void SwapRedBlueRow(const std::uint32_t* src, std::uint32_t* dst, int n);

// The same (swap) or a plain copy, with streamed stores: they go to memory
// without reading each line into the cache first, which saves a third of
// the traffic when the reader (the X server) takes the image from memory
// anyway. Ordinary stores where the processor has none. What a thread
// streamed is seen by others once it has called EndStreamedRows.
void StreamRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool swap);
void EndStreamedRows();

// A block of rows to copy; pitches in pixels.
struct RowBlock {
    const std::uint32_t* src = nullptr;
    std::size_t srcPitch = 0;
    std::uint32_t* dst = nullptr;
    std::size_t dstPitch = 0;
    int width = 0, rows = 0;
    bool swap = false;
};

// Copies large blocks (StreamRow) a slab of rows at a time. A helper thread
// of its own, started with the first block it helps with and kept, takes
// slabs too. Each
// slab, once it is in memory, is handed to done(top, rows) on the calling
// thread (rows from the block's top), in the order they finish, so that the
// reader can start on it while the rest are copied. The caller never waits
// for a helper that has not got to the block: it takes every slab left
// itself, so a busy machine makes it no slower than one thread. When done
// throws, the copy stops there and the exception goes on to the caller.
class SlabCopier {
public:
    using Done = std::function<void(int top, int rows)>;
    // Blocks of fewer pixels than helpFrom are copied by the caller alone:
    // at 1920x1080 the copy is short and a second thread saves little time
    // for the CPU it costs (both wait for memory); at 3840x2160 it keeps
    // the frame inside its tick.
    static constexpr long long kHelpFrom = 1 << 22;
    explicit SlabCopier(long long helpFrom = kHelpFrom) : helpFrom_(helpFrom) {}
    ~SlabCopier();
    SlabCopier(const SlabCopier&) = delete;
    SlabCopier& operator=(const SlabCopier&) = delete;

    void Copy(const RowBlock& block, int slabRows, const Done& done);

private:
    void Help();
    // Hands out no more slabs and waits for the helper's, if it is in the
    // middle of one; its slabs not yet handed over go into handing_.
    void Settle();

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    RowBlock block_;    // the block being copied, while next_ < slabs_
    int slabRows_ = 1;
    int slabs_ = 0, next_ = 0;
    int helping_ = 0;  // slabs the helper is copying now
    bool stop_ = false;
    bool noHelper_ = false;  // the system would not start one
    const long long helpFrom_;
    std::vector<int> finished_;  // the helper's slabs not yet handed over
    std::vector<int> handing_;   // the caller's copy of them
    std::thread helper_;
};

}  // namespace platform
