#include "platform/x11/shm_output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>

namespace platform::x11 {

struct ShmOutput::Handles {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    bool clipped = false;  // the GC holds a clip list
    std::vector<XRectangle> clip;
};

namespace {

// A clip list of this many rectangles stays well inside the smallest
// request size a server must accept (4 bytes a word, 2 words a rectangle).
constexpr int kMaxClipRects = 8000;

bool attachFailed = false;
int OnAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

bool HostIsLittleEndian() {
    const std::uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

}  // namespace

std::unique_ptr<ShmOutput> ShmOutput::Open(void* displayHandle, unsigned long window, int width, int height) {
    auto* display = static_cast<Display*>(displayHandle);
    if (!display || !window || width <= 0 || height <= 0 || !XShmQueryExtension(display)) return nullptr;
    XWindowAttributes attrs{};
    // SDL takes a direct-colour visual where there is one, with a colour map
    // that passes every value through: the pixels are the same.
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.depth != 24 || !attrs.visual ||
        (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor))
        return nullptr;
    const unsigned long r = attrs.visual->red_mask, g = attrs.visual->green_mask, b = attrs.visual->blue_mask;
    const bool redHigh = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    if (!redHigh && !(r == 0xFF && g == 0xFF00 && b == 0xFF0000)) return nullptr;

    std::unique_ptr<ShmOutput> out(new ShmOutput);
    out->x_ = std::make_unique<Handles>();
    Handles& x = *out->x_;
    x.display = display;
    x.window = window;
    x.image = XShmCreateImage(display, attrs.visual, 24, ZPixmap, nullptr, &x.shm, unsigned(width), unsigned(height));
    if (!x.image) return nullptr;
    if (x.image->bits_per_pixel != 32 || x.image->bytes_per_line % 4 != 0 ||
        (x.image->byte_order == LSBFirst) != HostIsLittleEndian())
        return nullptr;
    // Readable and writable by our own user only: a server that cannot tell
    // who we are (a connection over the network) is refused it.
    x.shm.shmid = shmget(IPC_PRIVATE, std::size_t(x.image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (x.shm.shmid < 0) return nullptr;
    void* address = shmat(x.shm.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(x.shm.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    x.shm.shmaddr = x.image->data = static_cast<char*>(address);
    x.shm.readOnly = False;
    XSync(display, False);
    attachFailed = false;
    XErrorHandler before = XSetErrorHandler(OnAttachError);
    const bool sent = XShmAttach(display, &x.shm);
    XSync(display, False);
    XSetErrorHandler(before);
    // Gone once both sides let go of it, even if we never get to.
    shmctl(x.shm.shmid, IPC_RMID, nullptr);
    x.attached = sent && !attachFailed;
    if (!x.attached) return nullptr;
    XGCValues values{};
    values.graphics_exposures = False;
    x.gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    if (!x.gc) return nullptr;
    out->width_ = width;
    out->height_ = height;
    out->pixels_ = reinterpret_cast<std::uint32_t*>(address);
    out->pitch_ = std::size_t(x.image->bytes_per_line) / 4;
    out->redHigh_ = redHigh;
    std::fill_n(out->pixels_, out->pitch_ * std::size_t(height), 0u);
    return out;
}

ShmOutput::~ShmOutput() {
    if (!x_) return;
    Handles& x = *x_;
    if (x.gc) XFreeGC(x.display, x.gc);
    if (x.attached) {
        XShmDetach(x.display, &x.shm);
        XSync(x.display, False);
    }
    if (x.shm.shmaddr) shmdt(x.shm.shmaddr);
    if (x.image) {
        x.image->data = nullptr;  // the segment, gone above
        XDestroyImage(x.image);
    }
}

void ShmOutput::SendAll() {
    Rect all{0, 0, width_, height_};
    Send(&all, 1);
}

void ShmOutput::Send(const Rect* rects, int count) {
    Handles& x = *x_;
    for (int start = 0; start < count;) {
        x.clip.clear();
        int left = width_, top = height_, right = 0, bottom = 0;
        for (; start < count && int(x.clip.size()) < kMaxClipRects; ++start) {
            const Rect& r = rects[start];
            const int l = std::max(r.x, 0), t = std::max(r.y, 0);
            const int rr = std::min(r.x + r.w, width_), b = std::min(r.y + r.h, height_);
            if (rr <= l || b <= t) continue;
            x.clip.push_back(XRectangle{short(l), short(t), static_cast<unsigned short>(rr - l),
                                        static_cast<unsigned short>(b - t)});
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, rr);
            bottom = std::max(bottom, b);
        }
        if (x.clip.empty()) continue;
        // One rectangle needs no clip list; several go out as one put of
        // their bounding box, clipped to them.
        if (x.clip.size() > 1) {
            XSetClipRectangles(x.display, x.gc, 0, 0, x.clip.data(), int(x.clip.size()), Unsorted);
            x.clipped = true;
        } else if (x.clipped) {
            XSetClipMask(x.display, x.gc, None);
            x.clipped = false;
        }
        XShmPutImage(x.display, x.window, x.gc, x.image, left, top, left, top, unsigned(right - left),
                     unsigned(bottom - top), False);
    }
    XSync(x.display, False);
}

struct ShmScaledOutput::Handles {
    Display* display = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    Pixmap pixmap = 0;
    Picture source = 0, window = 0;
    std::vector<XRectangle> clip;
};

std::unique_ptr<ShmScaledOutput> ShmScaledOutput::Open(void* displayHandle, unsigned long window, int width,
                                                       int height, int scale) {
    auto* display = static_cast<Display*>(displayHandle);
    if (!display || !window || (scale != 2 && scale != 4) || width <= 0 || height <= 0 || width % scale ||
        height % scale)
        return nullptr;
    int major = 0, minor = 0, event = 0, error = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps || XShmPixmapFormat(display) != ZPixmap ||
        !XRenderQueryExtension(display, &event, &error))
        return nullptr;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.depth != 24 || !attrs.visual ||
        (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor))
        return nullptr;
    const unsigned long r = attrs.visual->red_mask, g = attrs.visual->green_mask, b = attrs.visual->blue_mask;
    const bool redHigh = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    if (!redHigh && !(r == 0xFF && g == 0xFF00 && b == 0xFF0000)) return nullptr;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attrs.visual);
    // Pixmaps of depth 24 hold 32-bit pixels in the host's order.
    if (!format || !HostIsLittleEndian() || ImageByteOrder(display) != LSBFirst) return nullptr;

    std::unique_ptr<ShmScaledOutput> out(new ShmScaledOutput);
    out->x_ = std::make_unique<Handles>();
    Handles& x = *out->x_;
    x.display = display;
    const int w = width / scale, h = height / scale;
    const std::size_t pitch = std::size_t(w);
    // Readable and writable by our own user only, as ShmOutput's.
    x.shm.shmid = shmget(IPC_PRIVATE, pitch * 4 * std::size_t(h), IPC_CREAT | 0600);
    if (x.shm.shmid < 0) return nullptr;
    void* address = shmat(x.shm.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(x.shm.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    x.shm.shmaddr = static_cast<char*>(address);
    x.shm.readOnly = False;
    XSync(display, False);
    attachFailed = false;
    XErrorHandler before = XSetErrorHandler(OnAttachError);
    const bool sent = XShmAttach(display, &x.shm);
    XSync(display, False);
    x.attached = sent && !attachFailed;
    shmctl(x.shm.shmid, IPC_RMID, nullptr);
    if (x.attached) {
        x.pixmap = XShmCreatePixmap(display, window, x.shm.shmaddr, &x.shm, unsigned(w), unsigned(h), 24);
        x.source = XRenderCreatePicture(display, x.pixmap, format, 0, nullptr);
        x.window = XRenderCreatePicture(display, window, format, 0, nullptr);
        // Destination pixel (X, Y) shows the image's pixel (X / s, Y / s):
        // the step 1 / s is exact for s = 2 and 4, so every block is whole.
        XTransform transform = {{{XDoubleToFixed(1.0 / scale), 0, 0},
                                 {0, XDoubleToFixed(1.0 / scale), 0},
                                 {0, 0, XDoubleToFixed(1.0)}}};
        XRenderSetPictureTransform(display, x.source, &transform);
        XRenderSetPictureFilter(display, x.source, FilterNearest, nullptr, 0);
        XSync(display, False);
    }
    XSetErrorHandler(before);
    if (!x.attached || attachFailed || !x.pixmap || !x.source || !x.window) return nullptr;
    out->scale_ = scale;
    out->width_ = w;
    out->height_ = h;
    out->pixels_ = reinterpret_cast<std::uint32_t*>(address);
    out->pitch_ = pitch;
    out->redHigh_ = redHigh;
    std::fill_n(out->pixels_, pitch * std::size_t(h), 0u);
    return out;
}

ShmScaledOutput::~ShmScaledOutput() {
    if (!x_) return;
    Handles& x = *x_;
    if (x.window) XRenderFreePicture(x.display, x.window);
    if (x.source) XRenderFreePicture(x.display, x.source);
    if (x.pixmap) XFreePixmap(x.display, x.pixmap);
    if (x.attached) {
        XShmDetach(x.display, &x.shm);
        XSync(x.display, False);
    }
    if (x.shm.shmaddr) shmdt(x.shm.shmaddr);
}

void ShmScaledOutput::SendAll() {
    Rect all{0, 0, width_, height_};
    Send(&all, 1);
}

void ShmScaledOutput::Send(const Rect* rects, int count) {
    Handles& x = *x_;
    const int s = scale_;
    for (int start = 0; start < count;) {
        x.clip.clear();
        int left = width_, top = height_, right = 0, bottom = 0;
        for (; start < count && int(x.clip.size()) < kMaxClipRects; ++start) {
            const Rect& r = rects[start];
            const int l = std::max(r.x, 0), t = std::max(r.y, 0);
            const int rr = std::min(r.x + r.w, width_), b = std::min(r.y + r.h, height_);
            if (rr <= l || b <= t) continue;
            x.clip.push_back(XRectangle{short(l * s), short(t * s), static_cast<unsigned short>((rr - l) * s),
                                        static_cast<unsigned short>((b - t) * s)});
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, rr);
            bottom = std::max(bottom, b);
        }
        if (x.clip.empty()) continue;
        // Their bounding box in one request, clipped to them.
        XRenderSetPictureClipRectangles(x.display, x.window, 0, 0, x.clip.data(), int(x.clip.size()));
        XRenderComposite(x.display, PictOpSrc, x.source, None, x.window, left * s, top * s, 0, 0, left * s, top * s,
                         unsigned((right - left) * s), unsigned((bottom - top) * s));
    }
    XSync(x.display, False);
}

}  // namespace platform::x11
