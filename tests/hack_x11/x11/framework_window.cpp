/*
 * Makes a plain X window for another process to draw into, and reads single pixels back from it or
 * from the root. Each window object holds its own display connection, separate from the drawing
 * process, so what it reads is what the server holds. Colours cross this interface as 0x00BBGGRR
 * and are swapped to and from the server's pixel layout here.
 */
#include "framework_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Swaps red and blue, taking red to be in the pixel's third byte: 0x112233 becomes 0x332211. Real
// colours have a zero top byte, so 0xFFFFFFFF can only mean failure. The point must lie inside the
// drawable.
std::uint32_t ReadPixel(Display* display, Drawable drawable, int x, int y) {
    XImage* image = XGetImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return std::uint32_t(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}

class XFrameworkWindow : public FrameworkWindow {
public:
    XFrameworkWindow(Display* display, int width, int height, std::uint32_t background) : display_(display) {
        unsigned long pixel = ((background & 0xFF) << 16) | (background & 0xFF00) | ((background >> 16) & 0xFF);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height),
                                      0, 0, pixel);
        // Must come before XMapWindow, or MapNotify would not be delivered and the loop below
        // would wait forever.
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        // Pixels can be read only from a window that is mapped, so the constructor returns no
        // earlier than that.
        for (XEvent e;;) {
            XNextEvent(display_, &e);
            if (e.type == MapNotify) break;
        }
        XSync(display_, False);
    }
    ~XFrameworkWindow() override {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    unsigned long Id() const override { return window_; }
    void Resize(int width, int height) override {
        XResizeWindow(display_, window_, unsigned(width), unsigned(height));
        // Pushes the request out of Xlib's buffer and waits until the server has handled it.
        XSync(display_, False);
    }
    std::uint32_t Pixel(int x, int y) override { return ReadPixel(display_, window_, x, y); }

private:
    Display* display_;
    Window window_;
};

}  // namespace

std::unique_ptr<FrameworkWindow> FrameworkWindow::Create(int width, int height, std::uint32_t background) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    // The window object takes over the connection and closes it in its destructor.
    return std::make_unique<XFrameworkWindow>(display, width, height, background);
}

std::uint32_t RootPixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0xFFFFFFFFu;
    std::uint32_t p = ReadPixel(display, DefaultRootWindow(display), x, y);
    XCloseDisplay(display);
    return p;
}
