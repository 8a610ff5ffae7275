// Another program's window, by its X11 id, for the preview to paint into.
#pragma once
#include <memory>

#include "platform/preview_window.h"

namespace platform::x11 {

// Connects to the display; throws EPreviewWindowError without one.
std::unique_ptr<PreviewWindow> OpenPreviewWindow(unsigned long id);

}  // namespace platform::x11
