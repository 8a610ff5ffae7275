// What the application loop needs from a backend (headless or SDL), and the
// few hooks the other platform pieces use. Internal to platform/.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/types.h"

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Program milliseconds since the backend started.
    virtual std::int64_t Now() = 0;
    // Moves pending input into the loop (PostInput). When nothing is pending
    // and deadline lies ahead, waits for input, a Wake or the deadline
    // (a virtual clock jumps to it). deadline < 0: no deadline.
    virtual void WaitEvents(std::int64_t deadline) = 0;
    // Any thread: ends a WaitEvents early.
    virtual void Wake() = 0;

    // Shows top (nullptr: no visible form). whole: the top form changed or was
    // repainted; otherwise only rects changed.
    virtual void Present(TForm* top, const std::vector<TRect>& rects, bool whole) = 0;
    // False when nothing is shown anywhere, so merging rectangles is wasted.
    virtual bool WantsRects() const { return true; }

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    virtual bool GetCursorPos(TPoint* p) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorShape(const void* shape) = 0;
    virtual void SetScreenSaverRunning(bool running) = 0;
    virtual std::unique_ptr<TBitmap> CaptureDesktop() = 0;
    // True when a message box can be shown (a real display is open).
    virtual bool HasDisplay() = 0;
    // Gets the full-screen window out of the way of a message box.
    virtual void HideOutputWindow() {}

    int cursorCount = 0;  // ShowCursor's display count
};

// The running backend; starts a headless one with default options when the
// program never called StartPlatform (unit tests of other layers).
Backend& CurrentBackend();
bool BackendStarted();
// Replaces the backend (headless::Start, StartPlatform).
void InstallBackend(std::unique_ptr<Backend> backend, const RunOptions& options);

std::unique_ptr<Backend> MakeHeadlessBackend(const RunOptions& options);
std::unique_ptr<Backend> MakeSdlBackend(const RunOptions& options);

// Backends hand their input to the loop here (UI thread).
void PostInput(const TMsg& msg);

// Other event sources (the dialog's toolkit) are polled from the loop, which
// then never waits longer than 10 ms at a time. Returns an id for removal.
int AddLoopSource(std::function<void()> poll);
void RemoveLoopSource(int id);

// Told whenever a form becomes visible or hidden, after its handlers ran;
// the dialog's toolkit view follows its form this way.
int AddFormVisibilityObserver(std::function<void(TForm* form, bool visible)> observer);
void RemoveFormVisibilityObserver(int id);

// Forms that the output window shows (maximised or borderless); others are
// dialogs, which the toolkit view shows.
bool IsScreenForm(const TForm* form);

// A calm gradient at the given size, shown when the desktop cannot be read.
std::unique_ptr<TBitmap> FallbackDesktop(int width, int height);
// A copy of picture cut or padded (black) to width x height.
std::unique_ptr<TBitmap> FitPicture(const TBitmap& picture, int width, int height);

}  // namespace platform
