/*
 * Opens one X connection, retrying for about five seconds, and keeps it for the process's later
 * calls.
 */
#include "display_hold.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

bool HoldDisplay() {
    static Display* held = nullptr;
    for (int attempt = 0; !held && attempt < 50; ++attempt) {
        held = XOpenDisplay(nullptr);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return held != nullptr;
}
