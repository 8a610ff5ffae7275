// Memory for the pixels of bitmaps. A screen-sized surface goes onto large
// memory pages where the system offers them: the flight's scattered points
// each land on another 4 KiB page of a screen, and finding a page costs more
// than writing the pixel.
#pragma once
#include <cstddef>
#include <new>

namespace platform {

void* AllocatePixels(std::size_t bytes);
void FreePixels(void* p, std::size_t bytes);

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocatePixels(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { FreePixels(p, n * sizeof(T)); }
    template <class U> bool operator==(const PixelAllocator<U>&) const { return true; }
};

}  // namespace platform
