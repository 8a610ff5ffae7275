// System services: the cursor, the saver-running flag, the single-instance
// guard, the desktop snapshot and the error box.
#pragma once
#include <functional>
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

// True when a screen saver framework gave us its window (--root,
// --window-id or $XSCREENSAVER_WINDOW): it, not our input hook, ends the run.
bool HackModeActive();

// From now on SIGTERM, SIGINT and SIGHUP ask the run to end. The handler only
// sets a flag; the loop then calls onStop on the UI thread between handlers. A
// second request ends the loop outright. Without onStop the main form is
// closed. Should the process still run 2 s after the first signal (the loop
// is stuck), it ends with status 128 + the signal's number.
void CatchStopSignals(std::function<void()> onStop = nullptr);
// Asks the run to end, as those signals do (async-signal-safe).
void RequestStop();
