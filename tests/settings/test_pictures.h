// Small solid-colour pictures registered as bitmap resources, standing in for
// the catalogue's art in tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

// An uncompressed 24-bit bottom-up BMP file of one colour.
inline std::vector<std::uint8_t> SolidBmp(int w, int h, TColor c) {
    int row = (w * 3 + 3) & ~3;
    std::uint32_t size = 54 + std::uint32_t(row * h);
    std::vector<std::uint8_t> b(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(w));
    put32(22, std::uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &b[54 + y * row + x * 3];
            p[0] = std::uint8_t(GetBValue(c));
            p[1] = std::uint8_t(GetGValue(c));
            p[2] = std::uint8_t(GetRValue(c));
        }
    return b;
}

inline void RegisterSolidPicture(const std::string& name, int w, int h, TColor c) {
    auto bytes = SolidBmp(w, h, c);
    RegisterResource(name, "BITMAP", bytes.data(), bytes.size());
}
