// Small bitmaps written as rows of characters, one character per pixel.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/graphics.h"

using Art = std::vector<std::string>;

// The colours the tests draw with, each with its character.
inline const std::map<char, TColor>& ArtColours() {
    // Each colour must stay unique, since ToArt turns colours back into characters; with two
    // alike, the later key would win.
    static const std::map<char, TColor> colours = {
        {'.', clWhite}, {'#', clBlack}, {'o', clRed}, {'b', clBlue},
        {'a', 0x000001}, {'c', 0x000003}, {'d', 0x000004}, {'e', 0x000005}, {'f', 0x000006},
        {'g', 0x000007}, {'h', 0x000008}, {'i', 0x000009}, {'j', 0x00000A}, {'k', 0x00000B},
        {'l', 0x00000C}, {'m', 0x00000D}, {'n', 0x00000E}, {'p', 0x000010}, {'q', 0x000011},
    };
    return colours;
}

// The first row sets the width, so no later row may be shorter. A character without a colour makes
// at() throw.
inline void Paint(TBitmap& bmp, const Art& art) {
    bmp.SetSize(int(art.empty() ? 0 : art[0].size()), int(art.size()));
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) bmp.ScanLine(y)[x] = ArtColours().at(art[y][x]);
}

// A pixel whose colour isn't in the table stays '?', which is no key of it, so stray colours show
// up in a failed comparison.
inline Art ToArt(const TBitmap& bmp) {
    Art out(std::size_t(bmp.Height()), std::string(std::size_t(bmp.Width()), '?'));
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            for (const auto& [ch, colour] : ArtColours())
                if (bmp.ScanLine(y)[x] == colour) out[y][x] = ch;
    return out;
}
