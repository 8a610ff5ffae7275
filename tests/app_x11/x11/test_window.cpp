/*
 * Gives the tests an X11 window of their own and lets them find, close and inspect windows of
 * another process by title. TestWindow::Create opens a display connection that the returned object
 * owns until its destructor closes it. The functions that work by title each open and close a
 * separate connection, and share FindNamed, which walks the window tree from the root. Requests
 * are followed by XSync where another process must see their effect, since Xlib otherwise keeps
 * them in a buffer.
 */
#include "test_window.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Counts the zero bits below a colour mask: 0xFF0000 gives 16 and 0xFF gives 0. The test for a
// zero mask stops the loop from running forever.
int Shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

class XTestWindow : public TestWindow {
public:
    XTestWindow(Display* d, int w, int h) : d_(d) {
        int screen = DefaultScreen(d);
        XSetWindowAttributes attrs{};
        attrs.background_pixel = BlackPixel(d, screen);
        attrs.override_redirect = True;  // no window manager decides for us
        w_ = XCreateWindow(d, RootWindow(d, screen), 10, 10, unsigned(w), unsigned(h), 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attrs);
        // The window must exist on the server before its id is handed to a child process, which
        // uses a different connection.
        XSync(d, False);
    }
    ~XTestWindow() override {
        // After Destroy the id is no longer valid, and using it again would raise an X error,
        // which by default ends the process.
        if (alive_) XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }
    unsigned long Id() const override { return w_; }
    void Map() override {
        XMapWindow(d_, w_);
        XSync(d_, False);
        // Mapping completes on the server's side, so the state is polled up to 200 times at 5 ms,
        // about one second in all.
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d_, w_, &a) && a.map_state == IsViewable) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Unmap() override {
        XUnmapWindow(d_, w_);
        XSync(d_, False);
    }
    void Destroy() override {
        XDestroyWindow(d_, w_);
        XSync(d_, False);
        alive_ = false;
    }
    std::uint32_t Pixel(int x, int y) override {
        XImage* img = XGetImage(d_, w_, x, y, 1, 1, AllPlanes, ZPixmap);
        // The result for a failed read has its top byte set, so it cannot equal a 0x00BBGGRR
        // colour.
        if (!img) return 0xFFFFFFFFu;
        unsigned long p = XGetPixel(img, 0, 0);
        // The masks come from the image, so the channel order of the display does not matter. With
        // a red mask of 0xFF0000, green 0xFF00 and blue 0xFF, pixel 0x123456 splits into 12, 34
        // and 56 and is returned as 0x563412.
        auto chan = [&](unsigned long mask) { return std::uint32_t((p & mask) >> Shift(mask)); };
        std::uint32_t r = chan(img->red_mask), g = chan(img->green_mask), b = chan(img->blue_mask);
        XDestroyImage(img);
        return r | (g << 8) | (b << 16);
    }

private:
    Display* d_;
    Window w_;
    bool alive_ = true;
};

}  // namespace

std::unique_ptr<TestWindow> TestWindow::Create(int width, int height) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    return std::make_unique<XTestWindow>(d, width, height);
}

namespace {

// Searches depth first, testing a window before its children, and returns 0 when no title matches
// exactly. It has to go below the root's direct children because a window manager may put a
// program's window inside a frame of its own. The name and the child list are allocated by Xlib
// and are released with XFree.
Window FindNamed(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = title == name;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = FindNamed(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

bool CloseWindowNamed(const std::string& title) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window w = FindNamed(d, DefaultRootWindow(d), title);
    if (w) {
        // This is the WM_DELETE_WINDOW message of the ICCCM: the program is asked to close and
        // runs its normal closing code, whereas destroying the window from here would bypass it.
        // Format 32 means that the data is read from the l array. With an empty event mask the
        // server sends the event to the client that created the window.
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &ev);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return w != 0;
}

std::vector<std::uint32_t> WindowIconNamed(const std::string& title) {
    std::vector<std::uint32_t> icon;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return icon;
    if (Window w = FindNamed(d, DefaultRootWindow(d), title)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // 32-bit properties come as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            // The count is tested before 2 is subtracted, since the unsigned difference would
            // otherwise wrap. A 48 x 48 icon needs 2 + 2304 = 2306 values; further images after
            // the first are left out. The copy narrows each long to 32 bits.
            if (format == 32 && count >= 2 && count - 2 >= values[0] * values[1])
                icon.assign(values, values + 2 + values[0] * values[1]);
            XFree(data);
        }
    }
    XCloseDisplay(d);
    return icon;
}
