#include "platform/pixel_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

namespace {

#if defined(__linux__)
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// Below this a surface is no screen; it stays in the ordinary heap.
constexpr std::size_t kLargeSurface = std::size_t(4) << 20;

std::size_t LargeSpan(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }
#endif

}  // namespace

void* AllocatePixels(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kLargeSurface && bytes <= std::size_t(-1) / 2) {
        // Aligned to a large page, and asked for large pages before the
        // first touch (afterwards only a slow background scan would merge).
        const std::size_t span = LargeSpan(bytes);
        void* raw = mmap(nullptr, span + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const std::uintptr_t start = std::uintptr_t(raw);
        const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
        if (aligned > start) munmap(raw, aligned - start);
        const std::uintptr_t end = start + span + kLargePage;
        if (end > aligned + span) munmap(reinterpret_cast<void*>(aligned + span), end - (aligned + span));
        void* p = reinterpret_cast<void*>(aligned);
        madvise(p, span, MADV_HUGEPAGE);  // a hint: without it the pages are small
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreePixels(void* p, std::size_t bytes) {
    if (!p) return;
#if defined(__linux__)
    if (bytes >= kLargeSurface && bytes <= std::size_t(-1) / 2) {
        munmap(p, LargeSpan(bytes));
        return;
    }
#endif
    ::operator delete(p);
}

}  // namespace platform
