// The X connection and window behind an SDL window, kept apart because
// SDL's system header brings in all of Xlib's macros.
#pragma once
#include <SDL.h>

namespace platform::sdl {

// False when the window is not an X11 window.
bool X11WindowOf(SDL_Window* window, void** display, unsigned long* xid);

// Where the pointer is now, on the screen of the window's X server, asked
// of the server itself. False when the window is not an X11 window or the
// pointer is on another screen.
bool X11PointerOf(SDL_Window* window, int* x, int* y);

// The descriptor of a display's connection, for waiting on it.
int X11ConnectionOf(void* display);
// Whether Xlib holds events it has read already; first sends what it holds
// of requests, as anyone does before waiting on the server.
bool X11EventsRead(void* display);

}  // namespace platform::sdl
