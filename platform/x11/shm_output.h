// A window's pixels in memory shared with the X server. A frame's changed
// rectangles go to the window in one request: the server's work per request
// (dispatch, lookups, damage) outweighs its work per pixel for the many
// small rectangles of a starfield. Free of Xlib, so that the SDL backend
// can use it with its own connection.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::x11 {

class ShmOutput {
public:
    struct Rect {
        int x, y, w, h;
    };
    // The window's size in pixels, for display (a Display*) and window. Null
    // when this cannot work: a window that is neither 24-bit nor 30-bit
    // (deep) true colour in 32-bit pixels, or a 24-bit one without shared
    // memory with the server (a remote display, or a server without the
    // extension), where SDL's window surface does as well. A deep window has
    // no SDL window surface at all, so without shared memory its image goes
    // to the server in the requests themselves.
    static std::unique_ptr<ShmOutput> Open(void* display, unsigned long window, int width, int height);
    ~ShmOutput();
    ShmOutput(const ShmOutput&) = delete;
    ShmOutput& operator=(const ShmOutput&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Pixels() const { return pixels_; }
    std::size_t Pitch() const { return pitch_; }  // in pixels
    // Pixels are 0x00RRGGBB (else 0x00BBGGRR).
    bool RedHigh() const { return redHigh_; }
    // The image is in memory shared with the server (else sent with each put).
    bool Shared() const;

    // Puts these rectangles of the image on the window (clipped to it). It
    // returns at once: the server reads them while we go on. Parts of the
    // image not put since WaitUntilRead may be written meanwhile, as in a
    // frame that goes out a slab at a time. (On a deep window the put
    // rectangles are widened into the image as they go.)
    void Send(const Rect* rects, int count);
    void SendAll();
    // A frame is complete. A small one is waited for here; a large one is
    // not: the server says when it has read it (an event), and copies it
    // while the next frame is drawn.
    void Finish();
    // Returns once the server has read all that was put: the image is ours
    // to write again. Mostly the server has long said so, and nothing waits.
    void WaitUntilRead();

private:
    ShmOutput() = default;
    struct Handles;
    std::unique_ptr<Handles> x_;
    int width_ = 0, height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t pitch_ = 0;
    bool redHigh_ = true;
};

// A window that shows an image of 1/scale its size, each pixel as a scale x
// scale block: the X server enlarges what we send (RENDER, nearest pixel),
// so we write and it reads one pixel where the screen shows scale * scale.
// Null when the server cannot: no shared pixmaps or no RENDER, a visual as
// ShmOutput refuses it, a size that is not whole blocks, or a scale whose
// step is not exact in the server's fixed point (2 and 4 are).
class ShmScaledOutput {
public:
    using Rect = ShmOutput::Rect;
    static std::unique_ptr<ShmScaledOutput> Open(void* display, unsigned long window, int width, int height,
                                                 int scale);
    ~ShmScaledOutput();
    ShmScaledOutput(const ShmScaledOutput&) = delete;
    ShmScaledOutput& operator=(const ShmScaledOutput&) = delete;

    int Scale() const { return scale_; }
    // The image, in the window's pixels divided by the scale.
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Pixels() const { return pixels_; }
    std::size_t Pitch() const { return pitch_; }  // in pixels
    bool RedHigh() const { return redHigh_; }

    // Puts these rectangles of the image (in its own pixels) on the window,
    // enlarged. As ShmOutput's: it returns at once, Finish ends a frame,
    // and WaitUntilRead comes before the image is written again.
    void Send(const Rect* rects, int count);
    void SendAll();
    void Finish();
    void WaitUntilRead();

private:
    ShmScaledOutput() = default;
    struct Handles;
    std::unique_ptr<Handles> x_;
    int scale_ = 1, width_ = 0, height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::size_t pitch_ = 0;
    bool redHigh_ = true;
};

}  // namespace platform::x11
