/*
 * Stages and inspects an X display for tests, each entry point opening a connection of its own by
 * display name. One part paints areas of colour into a screen-sized pixmap, which becomes either
 * the root's background or a picture announced through a root property; the others open a bare
 * window whose pixels can be read back and list the visible windows with a given title. Colours
 * pass through ToPixel and FromPixel, so callers keep to 0x00BBGGRR at any depth. The window and
 * the saved picture last as long as the objects that hold them.
 */
#include "screen_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Colours (0x00BBGGRR) to and from pixels of the screen's own visual, of
// whatever depth: each channel keeps its top bits.
int Shift(unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; }
int Bits(unsigned long mask) { return __builtin_popcountl(mask); }

// Channel i sits in byte i of the colour, red lowest. With a 5-bit red mask of 0xF800, red 0xFF
// becomes 0xFF >> 3 = 31, shifted left by 11 to 0xF800.
unsigned long ToPixel(Display* d, std::uint32_t c) {
    const Visual* v = DefaultVisual(d, DefaultScreen(d));
    unsigned long p = 0;
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    for (int i = 0; i < 3; ++i) {
        const unsigned long value = (c >> (8 * i)) & 0xFF;
        const int bits = Bits(masks[i]);
        p |= ((bits >= 8 ? value << (bits - 8) : value >> (8 - bits)) << Shift(masks[i])) & masks[i];
    }
    return p;
}

// Narrow channels are stretched back to 0..255, so full and zero intensity survive the round trip
// but values between may not: at 5 bits 122 is stored as 15 and comes back as 15 * 255 / 31 = 123.
std::uint32_t FromPixel(Display* d, unsigned long p) {
    const Visual* v = DefaultVisual(d, DefaultScreen(d));
    std::uint32_t c = 0;
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    for (int i = 0; i < 3; ++i) {
        const unsigned long value = (p & masks[i]) >> Shift(masks[i]);
        const int bits = Bits(masks[i]);
        // A channel without a mask would make the divisor below zero.
        if (!bits) continue;
        c |= std::uint32_t(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1)) << (8 * i);
    }
    return c;
}

// Takes over the display connection and closes it in the destructor, after destroying the window.
class XPlainWindow : public PlainWindow {
public:
    XPlainWindow(Display* display, TRect r, std::uint32_t colour) : display_(display) {
        XSetWindowAttributes attributes{};
        // Keeps a window manager from redirecting the map request or moving the window.
        attributes.override_redirect = True;
        attributes.background_pixel = ToPixel(display_, colour);
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), r.Left, r.Top, unsigned(r.Width()),
                                unsigned(r.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &attributes);
        // Must come before the map request: otherwise MapNotify could go unreported and the loop
        // below would wait forever.
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        for (XEvent e;;) {
            XNextEvent(display_, &e);
            if (e.type == MapNotify) break;
        }
        XSync(display_, False);
    }
    ~XPlainWindow() override {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    unsigned long Id() const override { return window_; }
    std::uint32_t Pixel(int x, int y) override {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        // No colour equals this value, since FromPixel leaves the top byte zero.
        if (!image) return 0xFFFFFFFFu;
        unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return FromPixel(display_, p);
    }

private:
    Display* display_;
    Window window_;
};

}  // namespace

// Looks only at direct children of the root, so their positions are already screen coordinates. An
// unreachable display gives the same empty list as no match.
std::vector<TRect> MappedWindowsNamed(const std::string& display, const std::string& title) {
    std::vector<TRect> found;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            char* name = nullptr;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            if (XFetchName(d, children[i], &name) && name) {
                if (title == name) found.push_back(Bounds(a.x, a.y, a.width, a.height));
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

namespace {

// The whole screen's size of pixmap, each area filled in its colour, the rest black.
Pixmap PaintedPixmap(Display* d, const std::vector<std::pair<TRect, std::uint32_t>>& areas, std::uint32_t rest) {
    Window root = DefaultRootWindow(d);
    int screen = DefaultScreen(d);
    unsigned w = unsigned(DisplayWidth(d, screen)), h = unsigned(DisplayHeight(d, screen));
    // The root's own depth, which a background pixmap for it must have.
    Pixmap pixmap = XCreatePixmap(d, root, w, h, unsigned(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XSetForeground(d, gc, ToPixel(d, rest));
    XFillRectangle(d, pixmap, gc, 0, 0, w, h);
    // Areas go over the fill in list order, so a later one covers an earlier one where they
    // overlap.
    for (const auto& [r, colour] : areas) {
        XSetForeground(d, gc, ToPixel(d, colour));
        XFillRectangle(d, pixmap, gc, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()));
    }
    XFreeGC(d, gc);
    return pixmap;
}

// Keeps its connection open for its whole life, because the server frees a client's pixmaps when
// that client disconnects.
class XSavedScreen : public SavedScreen {
public:
    XSavedScreen(Display* d, const std::vector<std::pair<TRect, std::uint32_t>>& areas) : display_(d) {
        pixmap_ = PaintedPixmap(d, areas, 0);
        Atom name = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
        // Format 32 data is handed to Xlib as an array of longs, which a Pixmap id already is, so
        // its address can be passed directly.
        XChangeProperty(d, DefaultRootWindow(d), name, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap_), 1);
        // Waits until the server has handled the requests, so a program started afterwards finds
        // the property.
        XSync(d, False);
    }
    ~XSavedScreen() override {
        XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_SCREENSAVER_SCREENSHOT", False));
        XFreePixmap(display_, pixmap_);
        XCloseDisplay(display_);
    }

private:
    Display* display_;
    Pixmap pixmap_;
};

}  // namespace

std::unique_ptr<SavedScreen> SavedScreen::Create(const std::string& display,
                                                 const std::vector<std::pair<TRect, std::uint32_t>>& areas) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    return std::make_unique<XSavedScreen>(d, areas);
}

bool PaintRoot(const std::string& display, const std::vector<std::pair<TRect, std::uint32_t>>& areas,
               std::uint32_t rest) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window root = DefaultRootWindow(d);
    Pixmap pixmap = PaintedPixmap(d, areas, rest);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    // Setting a background does not repaint the window; clearing it makes the new one appear.
    XClearWindow(d, root);
    XFreePixmap(d, pixmap);  // the root keeps it as its background
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

std::unique_ptr<PlainWindow> PlainWindow::Create(const std::string& display, TRect r, std::uint32_t colour) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    return std::make_unique<XPlainWindow>(d, r, colour);
}
