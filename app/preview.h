// Preview mode: the still picture painted into a window someone else owns.
#pragma once
#include <stdexcept>
#include <string>

struct EPreviewError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The platform's string-to-integer conversion: decimal with an optional sign,
// fitting 32 bits. Throws EPreviewError for anything else.
long StrToInt(const std::string& text);

// Paints "PrevPic" at (0, 0) of the window named by windowArg about every
// 10 ms while that window is viewable. Waits while it exists but is not yet
// viewable; throws EPreviewError when it names no window.
void RunPreview(const std::string& windowArg);
