// A look at an X screen from outside the saver: its top-level windows, a
// root window painted per area, and a window of someone else's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// Where the mapped top-level windows of the given title are.
std::vector<TRect> MappedWindowsNamed(const std::string& display, const std::string& title);

// Paints the root window's background: each area in its colour (0x00BBGGRR),
// the rest in rest. It stays after the connection closes.
bool PaintRoot(const std::string& display, const std::vector<std::pair<TRect, std::uint32_t>>& areas,
               std::uint32_t rest);

// The copy of the whole screen a framework keeps for its hacks (a pixmap
// named by a property on the root), each area in its colour; it lives as
// long as the object.
class SavedScreen {
public:
    static std::unique_ptr<SavedScreen> Create(const std::string& display,
                                               const std::vector<std::pair<TRect, std::uint32_t>>& areas);
    virtual ~SavedScreen() = default;
};

// A plain window at r in one colour, as a screen saver framework makes one
// for its hack; it lives as long as the object.
class PlainWindow {
public:
    static std::unique_ptr<PlainWindow> Create(const std::string& display, TRect r, std::uint32_t colour);
    virtual ~PlainWindow() = default;
    virtual unsigned long Id() const = 0;
    // The colour at (x, y) of the window as 0x00BBGGRR.
    virtual std::uint32_t Pixel(int x, int y) = 0;
};
