/*
 * Reads pixels, sizes, positions and the keyboard focus from the X server, and can put the focus
 * back. The queries install the error handler, then open a connection and close it before
 * returning; WindowSize and HoldDisplayConnection keep theirs open. CaptureRoot and
 * CaptureFrameworkScreenshot settle which drawable and area to read, and ReadDrawable turns that
 * into a bitmap, with Channel decoding the less common pixel layouts. RestoreInputFocus takes what
 * CurrentInputFocus recorded earlier.
 */
#include "platform/x11/root_capture.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/x11/connection.h"

namespace platform::x11 {

namespace {

// Returning keeps the process alive, and the failed Xlib call then hands its caller a zero or null
// result.
int ReportError(Display* display, XErrorEvent* error) {
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "zendrikss: X error: %s (request %d)\n", text, int(error->request_code));
    return 0;
}

// Where a colour channel sits in a pixel: shift right, then scale to 8 bits.
struct Channel {
    unsigned long mask;
    // The lowest set bit, and the length of the run of ones from there: 0x7E0 gives shift 5 and
    // bits 6.
    int shift = 0, bits = 0;
    explicit Channel(unsigned long m) : mask(m) {
        // Without a set bit the first loop would never end. bits stays 0, and Get then returns 0.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while ((m >> (shift + bits)) & 1) ++bits;
    }
    int Get(unsigned long pixel) const {
        if (!bits) return 0;
        unsigned long v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits, so 1023 of 10 bits gives 255. Narrow ones are
        // scaled so that full stays full: of 5 bits, 31 gives 255, and 16 gives 4080 / 31, cut to
        // 131.
        return bits >= 8 ? int(v >> (bits - 8)) : int(v * 255 / ((1ul << bits) - 1));
    }
};

}  // namespace

void InstallQuietErrorHandler() {
    static std::once_flag once;
    // Later calls change nothing, so a handler set elsewhere after the first call stays in place.
    std::call_once(once, [] {
        XSetErrorHandler(ReportError);
        InstallConnectionLossHandler();
    });
}

bool HoldDisplayConnection() {
    InstallQuietErrorHandler();
    // Opened on the first call only, and a failure is remembered too: later calls return false
    // without another try.
    static Display* held = XOpenDisplay(nullptr);
    return held != nullptr;
}

namespace {

// The pixels of a window or pixmap, w x h from (x, y).
std::unique_ptr<TBitmap> ReadDrawable(Display* display, Drawable drawable, unsigned w, unsigned h, int x0 = 0,
                                      int y0 = 0) {
    std::unique_ptr<TBitmap> result;
    {
        XImage* image = XGetImage(display, drawable, x0, y0, w, h, AllPlanes, ZPixmap);
        if (image && !image->red_mask && !image->green_mask && !image->blue_mask) {
            // A pixmap has no visual, and Xlib leaves the masks empty: its
            // pixels are those of the screen's own visual.
            Visual* visual = DefaultVisual(display, DefaultScreen(display));
            image->red_mask = visual->red_mask;
            image->green_mask = visual->green_mask;
            image->blue_mask = visual->blue_mask;
        }
        if (image) {
            result = std::make_unique<TBitmap>(image->width, image->height, clBlack);
            Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
            // Pixels laid out as 0x00RRGGBB in little-endian words are read straight from memory;
            // XGetPixel copes with other depths and byte orders, at a call a pixel.
            bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                           image->byte_order == LSBFirst;
            for (int y = 0; y < image->height; ++y) {
                TColor* row = result->ScanLine(y);
                if (plain32) {
                    auto* src = reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
                    for (int x = 0; x < image->width; ++x) {
                        std::uint32_t p = src[x];
                        // Swaps red and blue, as the bitmap has red in the low byte: 0x123456
                        // becomes 0x563412.
                        row[x] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
                    }
                } else {
                    for (int x = 0; x < image->width; ++x) {
                        unsigned long p = XGetPixel(image, x, y);
                        row[x] = RGB(red.Get(p), green.Get(p), blue.Get(p));
                    }
                }
            }
            XDestroyImage(image);
        }
    }
    return result;
}

}  // namespace

std::unique_ptr<TBitmap> CaptureRoot(const std::string& name, const TRect* part) {
    InstallQuietErrorHandler();
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) return nullptr;
    std::unique_ptr<TBitmap> result;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, root, &attributes) && attributes.width > 0 && attributes.height > 0) {
        TRect whole = Rect(0, 0, attributes.width, attributes.height);
        // XGetImage fails on a rectangle that leaves the window, so part is cut first: a span from
        // -10 to 50 becomes 0 to 50.
        TRect r = part ? Rect(std::max(part->Left, 0), std::max(part->Top, 0), std::min(part->Right, whole.Right),
                              std::min(part->Bottom, whole.Bottom))
                       : whole;
        // A part wholly outside leaves a zero or negative width or height, and unsigned() would
        // turn a negative one into a huge size.
        if (!r.Empty()) result = ReadDrawable(display, root, unsigned(r.Width()), unsigned(r.Height()), r.Left, r.Top);
    }
    XCloseDisplay(display);
    return result;
}

unsigned long RootWindowId() {
    InstallQuietErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

KeyboardFocus CurrentInputFocus() {
    InstallQuietErrorHandler();
    KeyboardFocus focus;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return focus;
    Window window = None;
    XGetInputFocus(display, &window, &focus.revertTo);
    focus.window = window;
    // Set even when window is None: that nothing had the focus is an answer too.
    focus.known = true;
    XCloseDisplay(display);
    return focus;
}

void RestoreInputFocus(const KeyboardFocus& before) {
    if (!before.known) return;
    InstallQuietErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    Window now = None;
    int revert = 0;
    XGetInputFocus(display, &now, &revert);
    // A focus that is somewhere by now, PointerRoot included, is left alone.
    if (now == None) {
        Window target = Window(before.window);
        XWindowAttributes attributes{};
        // A window that went meanwhile cannot take it: the pointer's then.
        if (target > PointerRoot && !XGetWindowAttributes(display, target, &attributes)) target = PointerRoot;
        // If nothing had the focus before either, the window under the pointer gets it, so that
        // keys still reach one.
        if (target == None) target = PointerRoot;
        XSetInputFocus(display, target, target == PointerRoot ? RevertToPointerRoot : before.revertTo, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
}

bool WindowSize(unsigned long id, int* width, int* height) {
    InstallQuietErrorHandler();
    // Asked several times a second while the saver draws in a framework's
    // window: one connection kept for it, as a new one each time costs us
    // and the server a whole connection set-up.
    static Display* display = nullptr;
    // A failed open is tried again at the next call.
    if (!display) display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, Window(id), &attributes) == 0) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool WindowOnRoot(unsigned long id, TRect* where) {
    InstallQuietErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = None;
    // The first call fills attributes.root, which the second needs. The point translated is the
    // window's inner corner, so a border counts neither in the position nor in the size.
    bool ok = XGetWindowAttributes(display, Window(id), &attributes) != 0 &&
              XTranslateCoordinates(display, Window(id), attributes.root, 0, 0, &x, &y, &child);
    XCloseDisplay(display);
    if (ok) *where = Bounds(x, y, attributes.width, attributes.height);
    return ok;
}

std::unique_ptr<TBitmap> CaptureFrameworkScreenshot(unsigned long window) {
    InstallQuietErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::unique_ptr<TBitmap> result;
    // True means the atom is not created: None says the server does not know the name, and the
    // loop over the candidates then stops at once.
    Atom name = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", True);
    // The property sits on the framework's window, one of its parents or the root.
    std::vector<Window> candidates;
    // Climbs from window through its parents. The root's parent is 0 and ends the walk, and the
    // limit of 16 bounds it.
    for (Window w = Window(window); w && candidates.size() < 16;) {
        candidates.push_back(w);
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent;
    }
    // A full walk has listed the root already; this covers one that broke off early, or a window
    // of 0.
    candidates.push_back(DefaultRootWindow(display));
    for (Window w : candidates) {
        if (name == None || result) break;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for a single 32-bit item. A property of another type still returns Success, but
        // without items, hence the checks that follow.
        if (XGetWindowProperty(display, w, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
                Success &&
            data && type == XA_PIXMAP && format == 32 && count == 1) {
            // Xlib hands over format 32 items as longs, so one fits a Pixmap even where a long has
            // 64 bits.
            Pixmap pixmap = *reinterpret_cast<Pixmap*>(data);
            Window rootReturn;
            int x, y;
            unsigned pw = 0, ph = 0, border, depth;
            // Its pixels are read as the screen's own visual's: a pixmap of
            // the screen's depth, 16 bits as well as 24.
            if (XGetGeometry(display, pixmap, &rootReturn, &x, &y, &pw, &ph, &border, &depth) && pw && ph &&
                int(depth) == DefaultDepth(display, DefaultScreen(display)))
                result = ReadDrawable(display, pixmap, pw, ph);
        }
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return result;
}

}  // namespace platform::x11
