#include "platform/x11/shm_output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

namespace {

// What the server may still be reading of an image. A frame of fewer window
// pixels than this is waited for as it goes out (the wait is short, and an
// event would wake the loop for nothing); a larger one is not, so that the
// server copies it while the next frame is drawn.
constexpr long long kOverlapPixels = 1 << 18;

struct Pending {
    unsigned long last = 0;  // the last put's request number, or one after it
    bool unread = false;     // the server may still read it
    bool signalled = false;  // the last put asked for an event when done
    long long pixels = 0;    // window pixels put in this frame
};

}  // namespace

struct ShmOutput::Handles {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    // A deep (30-bit) window: Pixels() is this 8-bit frame, widened into
    // the image's 10-bit channels as rectangles go out.
    std::vector<std::uint32_t> frame;
    bool deepRedHigh = true;  // the image's red is in its high bits
    bool clipped = false;  // the GC holds a clip list
    Pending pending;  // of the puts from shared memory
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

// 8 bits to 10 with the ends kept: 0 stays 0 and 255 becomes 1023, and the
// top 8 bits are the value again.
inline std::uint32_t Widen(std::uint32_t v) { return (v << 2) | (v >> 6); }

// Rows of 0x00RRGGBB pixels into a deep image's 10-bit channels.
void WidenRect(const std::uint32_t* src, std::size_t srcPitch, std::uint32_t* dst, std::size_t dstPitch, int l,
               int t, int r, int b, bool redHigh) {
    const int hi = redHigh ? 16 : 0, lo = redHigh ? 0 : 16;
    for (int y = t; y < b; ++y) {
        const std::uint32_t* s = src + std::size_t(y) * srcPitch;
        std::uint32_t* d = dst + std::size_t(y) * dstPitch;
        for (int x = l; x < r; ++x) {
            const std::uint32_t c = s[x];
            d[x] = Widen((c >> hi) & 0xFF) << 20 | Widen((c >> 8) & 0xFF) << 10 | Widen((c >> lo) & 0xFF);
        }
    }
}

// The next clip list of a frame's rectangles, from start on: up to
// kMaxClipRects of them, clipped to width x height and empty ones left
// out, times scale, into clip. Returns their bounding box before the scale.
ShmOutput::Rect NextClipList(const ShmOutput::Rect* rects, int count, int& start, int width, int height, int scale,
                             std::vector<XRectangle>& clip) {
    clip.clear();
    int left = width, top = height, right = 0, bottom = 0;
    for (; start < count && int(clip.size()) < kMaxClipRects; ++start) {
        const ShmOutput::Rect& r = rects[start];
        const int l = std::max(r.x, 0), t = std::max(r.y, 0);
        const int rr = std::min(r.x + r.w, width), b = std::min(r.y + r.h, height);
        if (rr <= l || b <= t) continue;
        clip.push_back(XRectangle{short(l * scale), short(t * scale), static_cast<unsigned short>((rr - l) * scale),
                                  static_cast<unsigned short>((b - t) * scale)});
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, rr);
        bottom = std::max(bottom, b);
    }
    return ShmOutput::Rect{left, top, right - left, bottom - top};
}

// Returns once the server has handled request number request. The request
// numbers count on past it once the server has answered it or anything
// after it: mostly an event that has come in already, else the answer to a
// round trip.
void WaitForRequest(Display* display, unsigned long request) {
    const auto handled = [&] { return long(LastKnownRequestProcessed(display) - request) >= 0; };
    if (!handled()) XEventsQueued(display, QueuedAfterReading);
    if (!handled()) XSync(display, False);
}

// Before the image is written again.
void WaitUntilRead(Display* display, Pending& p) {
    if (p.unread) WaitForRequest(display, p.last);
    p = Pending{};
}

// At the end of a frame: a small one is waited for now.
void FinishFrame(Display* display, Pending& p) {
    if (p.unread && !p.signalled) {
        // One round trip serves every image on the connection.
        if (LastKnownRequestProcessed(display) + 1 != NextRequest(display)) XSync(display, False);
        p.unread = false;
    }
    p.pixels = 0;
}

// The next request is the last put of pixels window pixels so far: into
// p. True when it is to ask for an event when done, where it can.
bool NextPut(Display* display, Pending& p, long long pixels, bool canSignal = true) {
    p.pixels += pixels;
    p.last = NextRequest(display);
    p.unread = true;
    p.signalled = canSignal && p.pixels >= kOverlapPixels;
    return p.signalled;
}

}  // namespace

std::unique_ptr<ShmOutput> ShmOutput::Open(void* displayHandle, unsigned long window, int width, int height) {
    auto* display = static_cast<Display*>(displayHandle);
    if (!display || !window || width <= 0 || height <= 0) return nullptr;
    XWindowAttributes attrs{};
    // SDL takes a direct-colour visual where there is one, with a colour map
    // that passes every value through: the pixels are the same.
    if (!XGetWindowAttributes(display, window, &attrs) || (attrs.depth != 24 && attrs.depth != 30) ||
        !attrs.visual || (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor))
        return nullptr;
    const bool deep = attrs.depth == 30;
    const unsigned long top = deep ? 0x3FF00000 : 0xFF0000, middle = deep ? 0xFFC00 : 0xFF00,
                        bottom = deep ? 0x3FF : 0xFF;
    const unsigned long r = attrs.visual->red_mask, g = attrs.visual->green_mask, b = attrs.visual->blue_mask;
    const bool redHigh = r == top && g == middle && b == bottom;
    if (!redHigh && !(r == bottom && g == middle && b == top)) return nullptr;
    const bool shared = XShmQueryExtension(display);
    if (!shared && !deep) return nullptr;

    std::unique_ptr<ShmOutput> out(new ShmOutput);
    out->x_ = std::make_unique<Handles>();
    Handles& x = *out->x_;
    x.display = display;
    x.window = window;
    if (shared)
        x.image = XShmCreateImage(display, attrs.visual, unsigned(attrs.depth), ZPixmap, nullptr, &x.shm,
                                  unsigned(width), unsigned(height));
    else
        x.image = XCreateImage(display, attrs.visual, unsigned(attrs.depth), ZPixmap, 0, nullptr, unsigned(width),
                               unsigned(height), 32, 0);
    if (!x.image) return nullptr;
    if (x.image->bits_per_pixel != 32 || x.image->bytes_per_line % 4 != 0 ||
        (x.image->byte_order == LSBFirst) != HostIsLittleEndian())
        return nullptr;
    const std::size_t bytes = std::size_t(x.image->bytes_per_line) * std::size_t(height);
    void* address = nullptr;
    if (shared) {
        // Readable and writable by our own user only: a server that cannot
        // tell who we are (a connection over the network) is refused it.
        x.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (x.shm.shmid < 0) return nullptr;
        address = shmat(x.shm.shmid, nullptr, 0);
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
    } else {
        address = std::calloc(bytes, 1);  // XDestroyImage frees it
        if (!address) return nullptr;
        x.image->data = static_cast<char*>(address);
    }
    XGCValues values{};
    values.graphics_exposures = False;
    x.gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    if (!x.gc) return nullptr;
    out->width_ = width;
    out->height_ = height;
    std::fill_n(static_cast<std::uint32_t*>(address), bytes / 4, 0u);
    if (deep) {
        x.frame.assign(std::size_t(width) * std::size_t(height), 0u);
        x.deepRedHigh = redHigh;
        out->pixels_ = x.frame.data();
        out->pitch_ = std::size_t(width);
        out->redHigh_ = true;
    } else {
        out->pixels_ = static_cast<std::uint32_t*>(address);
        out->pitch_ = std::size_t(x.image->bytes_per_line) / 4;
        out->redHigh_ = redHigh;
    }
    return out;
}

bool ShmOutput::Shared() const { return x_->attached; }

ShmOutput::~ShmOutput() {
    if (!x_) return;
    Handles& x = *x_;
    if (x.gc) XFreeGC(x.display, x.gc);
    if (x.attached) {
        XShmDetach(x.display, &x.shm);
        XSync(x.display, False);
    }
    if (x.shm.shmaddr) {
        shmdt(x.shm.shmaddr);
        if (x.image) x.image->data = nullptr;  // the segment, gone above
    }
    if (x.image) XDestroyImage(x.image);
}

void ShmOutput::SendAll() {
    Rect all{0, 0, width_, height_};
    Send(&all, 1);
}

void ShmOutput::Finish() { FinishFrame(x_->display, x_->pending); }

void ShmOutput::WaitUntilRead() {
    Handles& x = *x_;
    platform::x11::WaitUntilRead(x.display, x.pending);
}

void ShmOutput::Send(const Rect* rects, int count) {
    Handles& x = *x_;
    for (int start = 0; start < count;) {
        const Rect box = NextClipList(rects, count, start, width_, height_, 1, x.clip);
        if (x.clip.empty()) continue;
        if (!x.frame.empty())
            for (const XRectangle& r : x.clip)
                WidenRect(pixels_, pitch_, reinterpret_cast<std::uint32_t*>(x.image->data),
                          std::size_t(x.image->bytes_per_line) / 4, r.x, r.y, r.x + r.width, r.y + r.height,
                          x.deepRedHigh);
        // One rectangle needs no clip list; several go out as one put of
        // their bounding box, clipped to them.
        if (x.clip.size() > 1) {
            XSetClipRectangles(x.display, x.gc, 0, 0, x.clip.data(), int(x.clip.size()), Unsorted);
            x.clipped = true;
        } else if (x.clipped) {
            XSetClipMask(x.display, x.gc, None);
            x.clipped = false;
        }
        if (x.attached) {
            long long pixels = 0;  // what the clip list lets through, not its bounding box
            for (const XRectangle& r : x.clip) pixels += (long long)r.width * r.height;
            const bool signal = NextPut(x.display, x.pending, pixels);
            XShmPutImage(x.display, x.window, x.gc, x.image, box.x, box.y, box.x, box.y, unsigned(box.w),
                         unsigned(box.h), signal);
        } else
            XPutImage(x.display, x.window, x.gc, x.image, box.x, box.y, box.x, box.y, unsigned(box.w),
                      unsigned(box.h));
    }
    // A small frame goes out with the wait that ends it, in one write.
    if (!x.attached || x.pending.signalled) XFlush(x.display);
}

struct ShmScaledOutput::Handles {
    Display* display = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    Pixmap pixmap = 0;
    Picture source = 0, window = 0;
    // A composite sends no event when done: a one-pixel put from the same
    // image onto a pixmap of our own, after it, does.
    Pixmap mark = 0;
    GC markGc = nullptr;
    XImage* markImage = nullptr;
    Pending pending;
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
        x.mark = XCreatePixmap(display, window, 1, 1, 24);
        x.markGc = XCreateGC(display, x.mark, 0, nullptr);
        x.markImage = XShmCreateImage(display, attrs.visual, 24, ZPixmap, x.shm.shmaddr, &x.shm, 1, 1);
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
    if (x.markImage) {
        x.markImage->data = nullptr;  // the segment's, let go of below
        XDestroyImage(x.markImage);
    }
    if (x.markGc) XFreeGC(x.display, x.markGc);
    if (x.mark) XFreePixmap(x.display, x.mark);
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
    long long pixels = 0;  // in the window
    for (int start = 0; start < count;) {
        const Rect box = NextClipList(rects, count, start, width_, height_, s, x.clip);
        if (x.clip.empty()) continue;
        for (const XRectangle& r : x.clip) pixels += (long long)r.width * r.height;
        // Their bounding box in one request, clipped to them.
        XRenderSetPictureClipRectangles(x.display, x.window, 0, 0, x.clip.data(), int(x.clip.size()));
        XRenderComposite(x.display, PictOpSrc, x.source, None, x.window, box.x * s, box.y * s, 0, 0, box.x * s,
                         box.y * s, unsigned(box.w * s), unsigned(box.h * s));
    }
    if (!pixels) return;
    // The mark's put when it asks for an event; else the composites go out
    // with the wait at the frame's end, the next request.
    if (NextPut(x.display, x.pending, pixels, x.markImage && x.markGc && x.mark)) {
        XShmPutImage(x.display, x.mark, x.markGc, x.markImage, 0, 0, 0, 0, 1, 1, True);
        XFlush(x.display);
    }
}

void ShmScaledOutput::Finish() { FinishFrame(x_->display, x_->pending); }

void ShmScaledOutput::WaitUntilRead() {
    Handles& x = *x_;
    platform::x11::WaitUntilRead(x.display, x.pending);
}

}  // namespace platform::x11
