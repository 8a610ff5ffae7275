// Cursor, saver flag, desktop snapshot and error box: the
// parts every backend shares, with the display work left to the backend.
#include "platform/system.h"

#include <algorithm>
#include <cstdio>

#include "platform/backend.h"
#include "platform/picture_codec.h"
#include "platform/pixel_scale.h"
#include "platform/runtime.h"

bool GetCursorPos(TPoint* p) {
    if (!p) return false;
    return platform::CurrentBackend().GetCursorPos(p);
}

bool SetCursorPos(int x, int y) {
    bool ok = platform::CurrentBackend().SetCursorPos(x, y);
    TraceEvent("cursor.set", {F("x", x), F("y", y), F("ok", ok)});
    return ok;
}

int ShowCursor(bool show) {
    platform::Backend& backend = platform::CurrentBackend();
    backend.cursorCount += show ? 1 : -1;
    backend.SetCursorVisible(backend.cursorCount >= 0);
    TraceEvent("cursor.show", {F("on", show), F("count", backend.cursorCount)});
    return backend.cursorCount;
}

void SetCursor(const void* shape) {
    platform::CurrentBackend().SetCursorShape(shape);
    TraceEvent("cursor.shape", {F("none", shape == nullptr)});
}

void SetScreenSaverRunning(bool running) {
    platform::CurrentBackend().SetScreenSaverRunning(running);
    TraceEvent("saver.running", {F("on", running)});
}

namespace {

// The desktop at the screen's real size: the chosen picture, which keeps
// the screen unread, or the screen itself.
std::unique_ptr<TBitmap> FullSizeDesktop() {
    platform::Backend& backend = platform::CurrentBackend();
    const std::string& file = platform::DesktopPictureFile();
    if (!file.empty()) {
        TraceEvent("desktop.picture", {F("file", file)});
        try {
            // The picture is cut to the screen: what it cannot show is not
            // worth a gigabyte. A 4K picture is always welcome.
            std::size_t screen = std::size_t(backend.ScreenWidth()) * std::size_t(backend.ScreenHeight());
            std::size_t maxPixels = std::min(std::max(4 * screen, std::size_t(3840) * 2160), kMaxPicturePixels);
            TBitmap picture;
            picture.LoadFromFile(file, maxPixels);
            return backend.FitDesktopPicture(picture);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zendrikss: cannot use the desktop picture %s: %s\n", file.c_str(), e.what());
            return platform::FallbackDesktop(backend.ScreenWidth(), backend.ScreenHeight());
        }
    }
    TraceEvent("desktop.capture", {F("backend", backend.Name())});
    return backend.CaptureDesktop();
}

}  // namespace

std::unique_ptr<TBitmap> CaptureDesktop() {
    std::unique_ptr<TBitmap> full = FullSizeDesktop();
    const int s = platform::PixelScale();
    if (s == 1) {
        platform::KeepFullDesktop(nullptr, 1);
        return full;
    }
    // The scenes get the logical picture; the output keeps the sharp one.
    std::unique_ptr<TBitmap> reduced = platform::ReducePicture(*full, s);
    platform::KeepFullDesktop(std::move(full), s);
    return reduced;
}

void ShowErrorBox(const std::string& title, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    platform::Backend& backend = platform::CurrentBackend();
    // Under a framework nobody could click the box away: stderr is all.
    platform::Toolkit* toolkit = platform::CurrentToolkit();
    if (!toolkit || !backend.HasDisplay() || HackModeActive()) return;
    backend.HideOutputWindow();  // it stays on top and would hide the box
    toolkit->MessageBox(title, message);
}
