// A plain X11 window for the preview tests, standing in for the control
// panel's preview window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestWindow {
public:
    // nullptr when no display can be opened.
    static std::unique_ptr<TestWindow> Create(int width, int height);
    virtual ~TestWindow() = default;
    virtual unsigned long Id() const = 0;
    virtual void Map() = 0;      // returns once the window is viewable
    virtual void Unmap() = 0;
    virtual void Destroy() = 0;
    // The colour at (x, y) as 0x00BBGGRR.
    virtual std::uint32_t Pixel(int x, int y) = 0;
};

// Asks the top-level window with this title to close, as a window manager's
// close button does. False when there is no display or no such window.
bool CloseWindowNamed(const std::string& title);

// The first image of the _NET_WM_ICON of the top-level window with this
// title: width, height, then a 0xAARRGGBB value for each pixel. Empty when
// there is no display, no such window or no icon.
std::vector<std::uint32_t> WindowIconNamed(const std::string& title);
