// What tests do to the headless backend: run the virtual clock, inject input,
// set the desktop picture, make sound or music fail. Only tests include this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/graphics.h"

namespace headless {

// Starts the platform headless (virtual clock, virtual cursor and screen).
// Safe to call again: resets the clock, the cursor, the trace and the queue.
void Start(int screenWidth = 800, int screenHeight = 600, unsigned seed = 1);

// Runs the loop for ms of program time: due timers fire in order, each tick
// taking no virtual time. Returns early if the application terminated.
void Advance(std::int64_t ms);
// Runs the loop up to the n-th system tick after the last one at or before
// now (ticks fall 64 a second, see platform/system_tick.h): a 1 ms timer
// fires n times.
void AdvanceTicks(std::int64_t n);
// Runs until the predicate holds or maxMs have passed; true if it held.
bool AdvanceUntil(const std::function<bool()>& done, std::int64_t maxMs);

// Queues an input message; it passes the message hook when the loop runs.
void Inject(const TMsg& msg);
void MoveCursor(int x, int y);  // the virtual cursor, without a message
void SetScreenSize(int width, int height);  // resizes, as a display change
void SetDesktopPicture(const TBitmap& picture);
void SetCursorPosFails(bool fails);
// The presenting check (--check-presenting): from the next present on, the
// backend builds a screen only from what is presented and traces
// "present.miss" with the box and count of pixels that differ from the form.
void CheckPresenting(bool on);

void FailEffects(bool fail);  // PlaySound returns false from now on
void FailMusic(bool fail);    // TMediaPlayer::Open throws from now on

// The output window as the user sees it: the top visible form's surface.
const TBitmap* OutputWindow();
TForm* TopForm();

}  // namespace headless
