// The X connection and window behind an SDL window, kept apart because
// SDL's system header brings in all of Xlib's macros.
#pragma once
#include <SDL.h>

namespace platform::sdl {

// False when the window is not an X11 window.
bool X11WindowOf(SDL_Window* window, void** display, unsigned long* xid);

}  // namespace platform::sdl
