// A window of another program that the preview paints into, by its X11 id.
#pragma once
#include <memory>
#include <stdexcept>

#include "platform/graphics.h"

struct EPreviewWindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PreviewWindow {
public:
    // Connects to the display; throws EPreviewWindowError without one. A
    // window that vanishes later raises no error, it only reads as Gone.
    static std::unique_ptr<PreviewWindow> Open(unsigned long id);
    virtual ~PreviewWindow() = default;

    enum State { Viewable, Unmapped, Gone };
    virtual State Query() = 0;
    // Copies the picture unscaled with its top-left at (x, y).
    virtual void Draw(const TBitmap& picture, int x, int y) = 0;
};
