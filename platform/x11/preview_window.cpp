// The preview's target window through Xlib. The window belongs to another
// program and may vanish at any moment, so X errors are absorbed and the
// window then simply reads as gone.
#include "platform/x11/preview_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/x11/connection.h"

namespace {

int failedRequests = 0;
constexpr int kDisplayAnswerMs = 5000;

// Xlib's default handler would end the process. Returning lets the failed call report its failure,
// and the count lets Query notice it.
int AbsorbError(Display*, XErrorEvent*) {
    ++failedRequests;
    return 0;
}

// Places an 8-bit channel value into a visual's colour mask.
unsigned long Channel(int value, unsigned long mask) {
    // A zero mask has no lowest set bit, and the loop below would never end.
    if (!mask) return 0;
    int shift = 0, bits = 0;
    unsigned long m = mask;
    while (!(m & 1)) {
        m >>= 1;
        ++shift;
    }
    while (m & 1) {
        m >>= 1;
        ++bits;
    }
    // Drops the low bits a narrow channel cannot hold, or shifts up for a wide one. The mask
    // 0xF800 gives shift 11 and bits 5: 255 >> 3 is 31, and 31 << 11 fills the mask.
    unsigned long v = bits >= 8 ? (unsigned long)value << (bits - 8) : (unsigned long)value >> (8 - bits);
    return (v << shift) & mask;
}

// Owns its connection and graphics context, while the window stays its program's. Query must have
// succeeded once before Draw paints anything, as Draw takes the visual, depth and colour map from
// the attributes Query keeps.
class X11PreviewWindow : public PreviewWindow {
public:
    X11PreviewWindow(Display* display, Window window) : display_(display), window_(window) {
        // The handler is process-wide, not tied to display_, so the one it replaces is kept for
        // the destructor to put back.
        previous_ = XSetErrorHandler(AbsorbError);
    }

    ~X11PreviewWindow() override {
        if (gc_) XFreeGC(display_, gc_);
        // Errors of requests still under way must arrive while AbsorbError is installed, so the
        // sync comes before the old handler returns.
        XSync(display_, False);
        XSetErrorHandler(previous_);
        XCloseDisplay(display_);
    }

    State Query() override {
        XWindowAttributes attrs;
        int before = failedRequests;
        Status ok = XGetWindowAttributes(display_, window_, &attrs);
        // A vanished window shows as a zero status or as an error counted during the call. attrs_
        // then keeps its last good values.
        if (!ok || failedRequests != before) return Gone;
        attrs_ = attrs;
        // IsViewable needs the ancestors mapped too, so a mapped window in an unmapped parent
        // reads as Unmapped.
        return attrs.map_state == IsViewable ? Viewable : Unmapped;
    }

    void Draw(const TBitmap& picture, int x, int y) override {
        if (!attrs_.visual || picture.Width() <= 0 || picture.Height() <= 0) return;
        if (!gc_) gc_ = XCreateGC(display_, window_, 0, nullptr);
        if (attrs_.visual->c_class == TrueColor || attrs_.visual->c_class == DirectColor) DrawImage(picture, x, y);
        else DrawByPoints(picture, x, y);
        XSync(display_, False);
    }

private:
    void DrawImage(const TBitmap& picture, int x, int y) {
        int w = picture.Width(), h = picture.Height();
        XImage* image = XCreateImage(display_, attrs_.visual, unsigned(attrs_.depth), ZPixmap, 0, nullptr, unsigned(w),
                                     unsigned(h), 32, 0);
        if (!image) return;
        std::vector<char> data(std::size_t(image->bytes_per_line) * std::size_t(h));
        image->data = data.data();
        const Visual* v = attrs_.visual;
        for (int row = 0; row < h; ++row) {
            const TColor* src = picture.ScanLine(row);
            for (int col = 0; col < w; ++col) {
                TColor c = src[col];
                XPutPixel(image, col, row,
                          Channel(GetRValue(c), v->red_mask) | Channel(GetGValue(c), v->green_mask) |
                              Channel(GetBValue(c), v->blue_mask));
            }
        }
        XPutImage(display_, window_, gc_, image, 0, 0, x, y, unsigned(w), unsigned(h));
        // XDestroyImage frees data when it is set, and the vector would free it again.
        image->data = nullptr;  // owned by the vector
        XDestroyImage(image);
    }

    // Visuals without colour masks get each pixel through the colour map.
    void DrawByPoints(const TBitmap& picture, int x, int y) {
        for (int row = 0; row < picture.Height(); ++row) {
            const TColor* src = picture.ScanLine(row);
            for (int col = 0; col < picture.Width(); ++col) {
                XColor xc;
                // X colour channels have 16 bits: 255 * 257 is 65535, and 0 stays 0.
                xc.red = std::uint16_t(GetRValue(src[col]) * 257);
                xc.green = std::uint16_t(GetGValue(src[col]) * 257);
                xc.blue = std::uint16_t(GetBValue(src[col]) * 257);
                xc.flags = DoRed | DoGreen | DoBlue;
                // A colour the map cannot supply leaves that point of the window as it was.
                if (!XAllocColor(display_, attrs_.colormap, &xc)) continue;
                XSetForeground(display_, gc_, xc.pixel);
                XDrawPoint(display_, window_, gc_, x + col, y + row);
            }
        }
    }

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    XWindowAttributes attrs_{};
    XErrorHandler previous_ = nullptr;
};

}  // namespace

std::unique_ptr<PreviewWindow> platform::x11::OpenPreviewWindow(unsigned long id) {
    // A display that accepts and never answers would hold the preview's
    // start for good.
    if (platform::x11::HoldConnection(kDisplayAnswerMs) == platform::x11::DisplayAnswer::Silent) {
        const char* name = std::getenv("DISPLAY");
        // Thrown before any further Xlib call, which would wait on the lock the silent connection
        // holds.
        throw EPreviewWindowError(std::string("The display ") + (name ? name : "") + " does not answer.");
    }
    Display* display = XOpenDisplay(nullptr);
    // An Unreachable answer is not tested above: it ends here if this open fails as well.
    if (!display) throw EPreviewWindowError("The preview needs a display, and none could be opened.");
    return std::make_unique<X11PreviewWindow>(display, Window(id));
}
