#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

namespace platform::sdl {

bool X11WindowOf(SDL_Window* window, void** display, unsigned long* xid) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xid = info.info.x11.window;
    return *display != nullptr && *xid != 0;
}

}  // namespace platform::sdl
