// Filling a run of pixels in a row, shared by the canvas's fills.
#pragma once
#include <cstddef>
#include <cstring>

#include "platform/types.h"

namespace platform {

// Fills n pixels of a row. Plain std::fill compiles to one 4-byte store at a
// time, several times slower than memset on long rows; black (all zero bytes)
// goes to memset, and on x86 long rows use the string store, which runs at
// memset's speed for any colour. Shorter rows (most polygon spans) take four
// pixels a store, the last store overlapping the one before.
inline void FillRow(TColor* p, std::size_t n, TColor c) {
    if (c == 0) {
        std::memset(p, 0, n * sizeof(TColor));
        return;
    }
#if defined(__GNUC__) && defined(__x86_64__)
    if (n >= 256) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(c) : "memory");
        return;
    }
#endif
    if (n >= 4) {
        using Quad = TColor __attribute__((vector_size(4 * sizeof(TColor))));
        const Quad q = {c, c, c, c};
        TColor* const last = p + n - 4;
        for (; p < last; p += 4) std::memcpy(p, &q, sizeof q);
        std::memcpy(last, &q, sizeof q);
        return;
    }
    for (; n > 0; --n) *p++ = c;
}

}  // namespace platform
