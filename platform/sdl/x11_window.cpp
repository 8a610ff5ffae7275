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

bool X11PointerOf(SDL_Window* window, int* x, int* y) {
    void* display = nullptr;
    unsigned long xid = 0;
    if (!X11WindowOf(window, &display, &xid)) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(static_cast<Display*>(display), xid, &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    *x = rootX;
    *y = rootY;
    return true;
}

int X11ConnectionOf(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }

bool X11EventsRead(void* display) {
    Display* d = static_cast<Display*>(display);
    // When the server has answered every request made so far, none waits
    // to be sent, and the flush, which reads the connection twice, is left out.
    if (LastKnownRequestProcessed(d) + 1 != NextRequest(d)) XFlush(d);
    return XEventsQueued(d, QueuedAlready) > 0;
}

}  // namespace platform::sdl
