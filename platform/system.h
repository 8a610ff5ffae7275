// System services: the cursor, the saver-running flag, the single-instance
// guard, the desktop snapshot and the error box.
#pragma once
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/types.h"

bool GetCursorPos(TPoint* p);
bool SetCursorPos(int x, int y);
int ShowCursor(bool show);      // returns the new display count
void SetCursor(const void* shape);  // nullptr: no cursor shape

// Keeps the desktop's own screen saver from starting while we run.
void SetScreenSaverRunning(bool running);

// Takes the named single-instance guard for the rest of the process.
enum class GuardResult { Acquired, AlreadyHeld, Unavailable };
GuardResult AcquireInstanceGuard(const std::string& name);

// The screen as it looked before our window appeared, at the screen's size.
// Falls back to a picture of our own when the display cannot be read.
std::unique_ptr<TBitmap> CaptureDesktop();

// Shows an error: a message box with a display, stderr without one.
void ShowErrorBox(const std::string& title, const std::string& message);
