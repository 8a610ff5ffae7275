// A window made by someone else, as a screen saver framework makes one for
// its hack; and a look at the root window.
#pragma once
#include <cstdint>
#include <memory>

class FrameworkWindow {
public:
    // nullptr when no display can be opened. background: 0x00BBGGRR.
    static std::unique_ptr<FrameworkWindow> Create(int width, int height, std::uint32_t background);
    virtual ~FrameworkWindow() = default;
    virtual unsigned long Id() const = 0;
    virtual void Resize(int width, int height) = 0;
    // The colour at (x, y) as 0x00BBGGRR.
    virtual std::uint32_t Pixel(int x, int y) = 0;
};

// The colour of the root window at (x, y) as 0x00BBGGRR; 0xFFFFFFFF on failure.
std::uint32_t RootPixel(int x, int y);
