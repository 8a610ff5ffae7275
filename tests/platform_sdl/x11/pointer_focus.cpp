/*
 * Sets the focus over its own X connection, synced before closing; does nothing without one.
 */
#include "pointer_focus.h"

#include <X11/Xlib.h>

void FocusFollowsPointer() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}
