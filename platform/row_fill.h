// Filling a run of pixels in a row, shared by the canvas's fills.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/types.h"

namespace platform {

// Stores that straddle two cache lines cost two, so a run goes out in
// stores that each lie within one line: an overlapping store at each end
// and aligned ones between. Measured on the spans of a tunnel's bands
// (20 to 200 pixels, one row each), aligned 32-byte stores fill them about
// 1.9 times as fast as unaligned 16-byte ones, aligned 16-byte ones 1.4
// times.
#if defined(__GNUC__) && defined(__x86_64__)
void FillRowAvx2(TColor* p, std::size_t n, TColor c);  // n >= 8
// Set while the program runs if the processor has 32-byte stores (false
// until then, which only means the 16-byte ones).
extern const bool kFillRowAvx2;
#endif

// Fills n pixels of a row. Plain std::fill compiles to one 4-byte store at a
// time, several times slower than memset on long rows; black (all zero bytes)
// goes to memset, and on x86 long rows use the string store, which runs at
// memset's speed for any colour.
inline void FillRow(TColor* p, std::size_t n, TColor c) {
    if (c == 0) {
        std::memset(p, 0, n * sizeof(TColor));
        return;
    }
#if defined(__GNUC__) && defined(__x86_64__)
    if (n >= 1024) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(c) : "memory");
        return;
    }
    if (n >= 16 && kFillRowAvx2) {
        FillRowAvx2(p, n, c);
        return;
    }
#endif
    if (n >= 4) {
        using Quad = TColor __attribute__((vector_size(4 * sizeof(TColor)), may_alias));
        const Quad q = {c, c, c, c};
        TColor* const end = p + n;
        std::memcpy(p, &q, sizeof q);
        auto* at = reinterpret_cast<Quad*>((reinterpret_cast<std::uintptr_t>(p) + sizeof q) & ~(sizeof q - 1));
        for (; reinterpret_cast<TColor*>(at + 1) <= end; ++at) *at = q;
        std::memcpy(end - 4, &q, sizeof q);
        return;
    }
    for (; n > 0; --n) *p++ = c;
}

}  // namespace platform
