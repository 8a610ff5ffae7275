// The program's icon for window managers, read from the embedded icon group.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Straight (not premultiplied) R, G, B, A bytes, top row first.
struct IconPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The largest image of an icon file (palette images of 1, 4 or 8 bits, or
// 24 and 32 bits); width 0 when the data is not such a file.
IconPixels DecodeIcon(const std::uint8_t* data, std::size_t size);

// The largest image of MAINICON; width 0 when it is missing or unreadable.
IconPixels ProgramIcon();
