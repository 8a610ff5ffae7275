// The real backend: one borderless output window over the primary monitor
// (on one monitor: the whole screen, at (0, 0)) showing the top visible
// screen form, presented with only the changed rectangles: through an image
// shared with the X server, all of a frame in one request, or else through
// SDL's window surface; a black cover over every other monitor; SDL input as window
// messages; timers on SDL's millisecond clock.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/x11_window.h"
#include "platform/monitor_layout.h"
#include "platform/dirty_region.h"
#include "platform/pixel_scale.h"
#include "platform/presented_copy.h"
#include "platform/row_copy.h"
#include "platform/rows_ahead.h"
#include "platform/x11/connection.h"
#include "platform/x11/monitors.h"
#include "platform/x11/root_capture.h"
#include "platform/x11/shm_output.h"

namespace platform {

namespace {

constexpr std::uintptr_t MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                         MK_MBUTTON = 0x0010;
constexpr std::intptr_t HTCLIENT = 1;

std::intptr_t PackPoint(int x, int y) { return std::intptr_t((std::uint32_t(y & 0xFFFF) << 16) | std::uint32_t(x & 0xFFFF)); }

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const RunOptions& options) {
        x11::InstallQuietErrorHandler();
        const char* display = std::getenv("DISPLAY");
        if (!display || !display[0])
            throw std::runtime_error("no display: DISPLAY is not set. Start the saver inside an X session.");
        // Before anything else talks to the server: one that accepts the
        // connection but never answers must not hold up the start for good.
        switch (x11::HoldConnection(kDisplayAnswerMs)) {
        case x11::DisplayAnswer::Answers: break;
        case x11::DisplayAnswer::Unreachable:
            throw std::runtime_error(std::string("cannot open the display ") + display +
                                     ": no X server accepts connections there");
        case x11::DisplayAnswer::Silent:
            throw std::runtime_error(std::string("the display ") + display + " does not answer: nothing came back within " +
                                     std::to_string(kDisplayAnswerMs / 1000) + " s");
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // the saver flag decides
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The desktop snapshot and the preview are X11 work: no other driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (IsHackMode(options)) {
            hackWindow_ = options.root ? x11::RootWindowId() : *options.windowId;
            int w = 0, h = 0;
            if (!hackWindow_ || !x11::WindowSize(hackWindow_, &w, &h)) {
                char text[96];
                std::snprintf(text, sizeof text, "there is no window 0x%lx to draw into", hackWindow_);
                throw std::runtime_error(text);
            }
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot open the display ") + display + ": " + SDL_GetError());
        x11::InstallConnectionLossHandler();  // over any handler of SDL's
        start_ = SDL_GetTicks64();
        wakeEvent_ = SDL_RegisterEvents(1);
        if (pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
        if (hackWindow_ && !AdoptHackWindow()) {
            std::string error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error("cannot draw into the window given: " + error);
        }
        if (!hackWindow_) focusBefore_ = x11::CurrentInputFocus();
        ReadScreenSize();
    }

    ~SdlBackend() override {
        shmScaled_.reset();  // before its connection goes
        shm_.reset();
        SDL_FreeSurface(staging_);
        DropCovers();
        if (window_) SDL_DestroyWindow(window_);  // a foreign window stays
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        x11::RestoreInputFocus(focusBefore_);
        for (int fd : wakePipe_)
            if (fd >= 0) close(fd);
    }

    const char* Name() const override { return "sdl"; }

    std::int64_t Now() override { return std::int64_t(SDL_GetTicks64() - start_); }

    void WaitEvents(std::int64_t deadline) override {
        if (hackWindow_) WatchHackWindow();
        // Each look SDL takes at the display asks the X connection for news,
        // four system calls even when there is none, and SDL's own wait
        // looks several times: the wait is on the connection itself, and SDL
        // looks at the display only when the connection brought something,
        // and now and then for its own timed work (the desktop's screen
        // saver held off, focus changes it lets settle).
        const std::int64_t now = Now();
        const bool wait = !LoopHasWork() && (deadline < 0 || deadline > now);
        const int timeout = !wait ? 0 : deadline < 0 ? -1 : int(std::min<std::int64_t>(deadline - now, INT_MAX));
        bool look = true;
        switch (WaitOnConnection(timeout)) {
        case Waited::Unable:
            if (wait) {
                SDL_Event event;
                if (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) Translate(event);
            }
            break;
        case Waited::Quiet: look = Now() >= nextLook_; break;
        case Waited::News: break;
        }
        if (look) {
            SDL_PumpEvents();
            nextLook_ = Now() + kLookEveryMs;
        }
        TranslateQueued();
    }

    // How a wait on the X connection went: it could not serve (no X window
    // yet, no wake pipe, or no deadline: SDL's own threads may post events
    // that only its wait sees); nothing came from the server (a Wake, or the
    // time ran out); or the server sent something, or Xlib holds events
    // read already, for SDL to look at.
    enum class Waited { Unable, Quiet, News };
    // Until input reaches the X connection, a Wake, or timeout ms.
    Waited WaitOnConnection(int timeout) {
        void* display = nullptr;
        unsigned long xid = 0;
        if (timeout < 0 || wakePipe_[0] < 0 || !window_ || !sdl::X11WindowOf(window_, &display, &xid))
            return Waited::Unable;
        // Events already read, by SDL or by a reply's wait, need no waiting.
        if (sdl::X11EventsRead(display)) return Waited::News;
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) timeout = 0;
        pollfd fds[2] = {{sdl::X11ConnectionOf(display), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) return Waited::News;  // a signal: look all the same
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (read(wakePipe_[0], drain, sizeof drain) > 0) {}
        }
        return fds[0].revents ? Waited::News : Waited::Quiet;  // input, or a hang-up for SDL to find
    }

    void TranslateQueued() {
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(event);
    }

    void Wake() override {
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
        if (wakePipe_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &byte, 1);  // a full pipe wakes already
        }
    }

    void Present(TForm* top, const std::vector<TRect>& rects, bool whole) override {
        PresentFrame(top, rects, whole);
        // A small frame is waited for; a large one is read while the next
        // is drawn.
        if (shm_) shm_->Finish();
        if (shmScaled_) shmScaled_->Finish();
    }

    void PresentFrame(TForm* top, const std::vector<TRect>& rects, bool whole) {
        if (!top || !IsScreenForm(top)) {
            // The framework's window is not ours to hide: it keeps the last frame.
            if (window_ && shown_ && !hackWindow_) {
                SDL_HideWindow(window_);
                ShowCovers(false);
            }
            shown_ = nullptr;
            shownHandle_ = 0;
            return;
        }
        if (!window_ && (hackWindow_ || !CreateWindow())) return;
        if (shown_ != top) {
            if (!shown_ && !hackWindow_) {
                ShowCovers(true);
                SDL_ShowWindow(window_);
                SDL_RaiseWindow(window_);
            }
            shown_ = top;
            shownHandle_ = top->Handle();
            whole = true;
        }
        if (OpenSharedOutput()) whole = true;
        WindowPixels target;
        SDL_Surface* surface = nullptr;
        if (shm_) {
            // The last frame went out without waiting for the server.
            shm_->WaitUntilRead();
            if (shmScaled_) shmScaled_->WaitUntilRead();
            target = WindowPixels{shm_->Pixels(), shm_->Pitch(), shm_->Width(), shm_->Height(), shm_->RedHigh()};
        } else {
            surface = SDL_GetWindowSurface(window_);
            if (!surface) {
                ReportNoOutput();
                return;
            }
            target = TargetOf(surface);
        }
        const TBitmap* bmp = top->Surface();
        if (int s = PixelScale(); s > 1) {
            if (target.pixels) PresentScaled(top, rects, whole, target, s);
            else PresentScaledConverted(top, rects, whole, surface, s);
            return;
        }
        if (target.pixels) {
            PresentPlain(bmp, rects, whole, target);
            return;
        }
        presented_.Forget();
        presentedImage_.Forget();
        if (whole) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            Copy(bmp, surface, Rect(0, 0, bmp->Width(), bmp->Height()));
            SDL_UpdateWindowSurface(window_);
            return;
        }
        sdlRects_.clear();
        for (const TRect& r : rects) {
            TRect clipped = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min({r.Right, bmp->Width(), surface->w}),
                                 std::min({r.Bottom, bmp->Height(), surface->h}));
            if (clipped.Empty()) continue;
            Copy(bmp, surface, clipped);
            sdlRects_.push_back(SDL_Rect{clipped.Left, clipped.Top, clipped.Width(), clipped.Height()});
        }
        if (!sdlRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(), int(sdlRects_.size()));
    }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }

    // Cursor positions count from the primary monitor's corner, as the
    // screen's do: left of it or above it they are negative.
    // The X server is asked directly: SDL's own global position is only
    // brought up to date by relative motion, so a pointer that jumps (a
    // tablet, a touch screen, a remote desktop, a warp) would stay where it
    // was.
    bool GetCursorPos(TPoint* p) override {
        int x = 0, y = 0;
        if (!sdl::X11PointerOf(window_, &x, &y)) SDL_GetGlobalMouseState(&x, &y);
        *p = Point(x - area_.Left, y - area_.Top);
        return true;
    }
    // In hack mode the cursor, the pointer and the saver state belong to
    // the framework (or, on the bare root window, to the user).
    bool SetCursorPos(int x, int y) override {
        return !hackWindow_ && SDL_WarpMouseGlobal(x + area_.Left, y + area_.Top) == 0;
    }
    void SetCursorVisible(bool visible) override {
        cursorVisible_ = visible;
        if (!hackWindow_) SDL_ShowCursor(visible && !noShape_ ? SDL_ENABLE : SDL_DISABLE);
    }
    void SetCursorShape(const void* shape) override {
        noShape_ = shape == nullptr;
        if (!hackWindow_) SDL_ShowCursor(cursorVisible_ && !noShape_ ? SDL_ENABLE : SDL_DISABLE);
    }
    void SetScreenSaverRunning(bool running) override {
        if (hackWindow_) return;
        if (running) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    std::unique_ptr<TBitmap> CaptureDesktop() override {
        // A framework that blanked the screen first kept a copy of it.
        if (hackWindow_)
            if (auto saved = x11::CaptureFrameworkScreenshot(hackWindow_)) return PartUnderOurWindow(*saved);
        auto root = x11::CaptureRoot("", &area_);
        if (!root) return FallbackDesktop(width_, height_);
        return FitPicture(*root, width_, height_);
    }
    std::unique_ptr<TBitmap> FitDesktopPicture(const TBitmap& picture) override { return PartUnderOurWindow(picture); }
    bool HasDisplay() override { return true; }
    void HideOutputWindow() override {
        if (window_ && !hackWindow_) SDL_HideWindow(window_);
        ShowCovers(false);
        shown_ = nullptr;
        shownHandle_ = 0;
    }

private:
    static SDL_Window* MakeScreenWindow(TRect r) {
        return SDL_CreateWindow("Zendrik Screen Saver", r.Left, r.Top, r.Width(), r.Height(),
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                                    SDL_WINDOW_HIDDEN);
    }

    bool CreateWindow() {
        window_ = MakeScreenWindow(area_);
        if (!window_) {
            std::fprintf(stderr, "zendrikss: cannot create the output window: %s\n", SDL_GetError());
            return false;
        }
        MakeCovers();
        return true;
    }

    // ---- The other monitors: one black window each, shown with ours ----

    struct Cover {
        SDL_Window* window;
        TRect rect;  // in the whole screen's coordinates
    };

    void MakeCovers() {
        DropCovers();
        for (TRect r : otherAreas_) {
            SDL_Window* cover = MakeScreenWindow(r);
            if (!cover) {
                std::fprintf(stderr, "zendrikss: cannot black out the monitor at %d,%d: %s\n", r.Left, r.Top,
                             SDL_GetError());
                continue;
            }
            covers_.push_back({cover, r});
        }
        if (shown_) ShowCovers(true);
    }

    void DropCovers() {
        for (const Cover& c : covers_) SDL_DestroyWindow(c.window);
        covers_.clear();
    }

    void ShowCovers(bool show) {
        for (const Cover& c : covers_) {
            if (!show) {
                SDL_HideWindow(c.window);
                continue;
            }
            SDL_ShowWindow(c.window);
            PaintBlack(c.window);
        }
        // The hidden cursor reaches windows made after it was hidden.
        if (show && !covers_.empty()) SDL_SetCursor(nullptr);
    }

    static void PaintBlack(SDL_Window* window) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }

    const Cover* CoverOf(Uint32 windowId) const {
        for (const Cover& c : covers_)
            if (SDL_GetWindowID(c.window) == windowId) return &c;
        return nullptr;
    }

    // A position in the window under the pointer, in the output window's
    // coordinates (those of the primary monitor).
    std::intptr_t PointIn(Uint32 windowId, int x, int y) const {
        if (const Cover* c = CoverOf(windowId)) return PackPoint(x + c->rect.Left - area_.Left, y + c->rect.Top - area_.Top);
        return PackPoint(x, y);
    }

    // A picture of the whole screen (the framework's copy of it, kept for
    // all its hacks, one per monitor; or a desktop picture of that size)
    // lies under every monitor as the desktop does: we show the part under
    // our own window, the framework's or ours over the primary monitor. A
    // picture of another size is cut or padded to our window.
    std::unique_ptr<TBitmap> PartUnderOurWindow(const TBitmap& picture) const {
        TRect where = area_, root;
        if ((!hackWindow_ || x11::WindowOnRoot(hackWindow_, &where)) && x11::WindowOnRoot(x11::RootWindowId(), &root) &&
            picture.Width() == root.Width() && picture.Height() == root.Height() && !(where == root))
            return FitPicture(*CutPicture(picture, where), width_, height_);
        return FitPicture(picture, width_, height_);
    }

    // The framework's window becomes our screen: forms take its size.
    bool AdoptHackWindow() {
        window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(std::uintptr_t(hackWindow_)));
        return window_ != nullptr;
    }

    // SDL hears nothing of a foreign window's size; ask the server now and
    // then, and take the window afresh at its new size.
    void WatchHackWindow() {
        std::int64_t now = Now();
        if (now < nextSizeCheck_) return;
        nextSizeCheck_ = now + kSizeCheckMs;
        int w = 0, h = 0;
        if (!x11::WindowSize(hackWindow_, &w, &h) || (w == width_ && h == height_) || w <= 0 || h <= 0) return;
        shmScaled_.reset();
        shm_.reset();
        shmTried_ = false;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (!AdoptHackWindow()) {
            std::fprintf(stderr, "zendrikss: cannot draw into the resized window: %s\n", SDL_GetError());
            return;
        }
        ReadScreenSize();
    }

    void ReadScreenSize() {
        if (hackWindow_) {
            int w = 0, h = 0;
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
            bool first = width_ == 0;
            width_ = w;
            height_ = h;
            TraceEvent("screen.size", {F("width", w), F("height", h)});
            RepaintRequested();
            if (!first) ScreenResized();
            return;
        }
        const std::vector<TRect> othersBefore = otherAreas_;
        const TRect area = PrimaryMonitor();
        const bool changed = area.Width() != width_ || area.Height() != height_;
        const bool moved = !(area == area_) || otherAreas_ != othersBefore;
        area_ = area;
        width_ = area.Width();
        height_ = area.Height();
        if (changed) TraceEvent("screen.size", {F("width", width_), F("height", height_)});
        if (moved && !otherAreas_.empty())
            TraceEvent("screen.monitor", {F("left", area.Left), F("top", area.Top), F("others", int(otherAreas_.size()))});
        if (!window_) return;
        if (moved) {
            SDL_SetWindowPosition(window_, area.Left, area.Top);
            SDL_SetWindowSize(window_, width_, height_);
            MakeCovers();
        }
        if (changed) ScreenResized();
    }

    // The primary monitor's rectangle, and the others in otherAreas_. The
    // whole screen when the server tells of no monitors.
    TRect PrimaryMonitor() {
        x11::ScreenMonitors screen = x11::ReadMonitors();
        if (screen.known && screen.width > 0 && screen.height > 0) {
            const TRect whole = Rect(0, 0, screen.width, screen.height);
            const TRect primary = PrimaryArea(screen.monitors, whole);
            otherAreas_ = OtherAreas(screen.monitors, whole, primary);
            return primary;
        }
        otherAreas_.clear();
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) bounds = {0, 0, 800, 600};
        return Bounds(bounds.x, bounds.y, bounds.w, bounds.h);
    }

    // Where a frame's pixels are written: 32-bit words, 0x00RRGGBB when swap
    // (ours are 0x00BBGGRR). No pixels: a surface of another format.
    struct WindowPixels {
        Uint32* pixels = nullptr;
        std::size_t pitch = 0;  // in pixels
        int w = 0, h = 0;
        bool swap = false;
    };
    static WindowPixels TargetOf(SDL_Surface* surface) {
        const Uint32 format = surface->format->format;
        const bool swap = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
        if (!swap && format != SDL_PIXELFORMAT_BGR888 && format != SDL_PIXELFORMAT_ABGR8888) return WindowPixels{};
        return WindowPixels{static_cast<Uint32*>(surface->pixels), std::size_t(surface->pitch) / 4, surface->w, surface->h,
                      swap};
    }

    // Our own image shared with the X server, once per window and size;
    // true when a new one was made (it holds nothing yet). Without one (a
    // remote display, an odd visual) SDL's window surface does the work.
    bool OpenSharedOutput() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (shmTried_ && (!shm_ || (shm_->Width() == w && shm_->Height() == h))) return false;
        shmTried_ = true;
        shmScaled_.reset();
        presentedImage_.Forget();
        shm_.reset();
        imageDesktop_ = SharpDesktop{};
        void* display = nullptr;
        unsigned long xid = 0;
        if (sdl::X11WindowOf(window_, &display, &xid)) shm_ = x11::ShmOutput::Open(display, xid, w, h);
        // The server enlarges what the scenes draw; the desktop scenes' sharp
        // desktop goes out from shm_'s image at the screen's resolution.
        if (shm_ && shm_->Shared() && PixelScale() > 1)
            shmScaled_ = x11::ShmScaledOutput::Open(display, xid, w, h, PixelScale());
        const char* path = !shm_ ? "window surface" : shm_->Shared() ? "shared image" : "sent image";
        TraceEvent("present.output", {F("path", path), F("width", w), F("height", h),
                                      F("enlarged", shmScaled_ ? "by the server" : "here")});
        outputReported_ = false;
        return shm_ != nullptr;
    }

    // A display whose pixels neither our image nor SDL can write (an odd
    // depth or visual): the window stays black, and stderr says why, once
    // for each window and size.
    void ReportNoOutput() {
        if (outputReported_) return;
        outputReported_ = true;
        std::fprintf(stderr, "zendrikss: cannot show anything on this display, its pixel format is not one we can write: %s\n",
                     SDL_GetError());
    }

    // Sends what the rectangles cover (in window pixels), or the whole window.
    void SendWhole() {
        if (converting_) SDL_BlitSurface(staging_, nullptr, converting_, nullptr);
        if (shm_) shm_->SendAll();
        else SDL_UpdateWindowSurface(window_);
    }
    void SendRects() {
        if (sendRects_.empty()) return;
        if (converting_)
            for (SDL_Rect r : sendRects_) {
                SDL_Rect to = r;
                SDL_BlitSurface(staging_, &r, converting_, &to);
            }
        if (!shm_) {
            SDL_UpdateWindowSurfaceRects(window_, sendRects_.data(), int(sendRects_.size()));
            return;
        }
        shmRects_.clear();
        for (const SDL_Rect& r : sendRects_) shmRects_.push_back(x11::ShmOutput::Rect{r.x, r.y, r.w, r.h});
        shm_->Send(shmRects_.data(), int(shmRects_.size()));
    }
    static void Clear(const WindowPixels& target) {
        for (int y = 0; y < target.h; ++y) std::fill_n(target.pixels + std::size_t(y) * target.pitch, target.w, 0xFF000000u);
    }

    // The screen at its own resolution: the changed rectangles, copied. (A
    // compare with what was presented would cost as much as the copy it
    // saves.)
    void PresentPlain(const TBitmap* bmp, const std::vector<TRect>& rects, bool whole, const WindowPixels& target) {
        presented_.Forget();
        presentedImage_.Forget();
        imageDesktop_ = SharpDesktop{};
        if (whole) {
            Clear(target);
            const TRect all = Rect(0, 0, bmp->Width(), bmp->Height());
            if (bmp->Width() < target.w || bmp->Height() < target.h || !CopyAndPut(bmp, target, all)) {
                Copy(bmp, target, all);
                SendWhole();
            }
            CountPresented(rects, 0);
            return;
        }
        sendRects_.clear();
        long long sent = 0;
        // Scattered points make hundreds of short rows, each in a cold line
        // of the window's image. A rectangle that goes in slabs is written
        // past the caches: its rows are not fetched.
        RowsAhead ahead(rects, std::min(bmp->Width(), target.w), std::min(bmp->Height(), target.h), *bmp,
                        target.pixels, target.pitch, true);
        for (const TRect& r : rects) {
            TRect clipped = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min({r.Right, bmp->Width(), target.w}),
                                 std::min({r.Bottom, bmp->Height(), target.h}));
            if (clipped.Empty()) continue;
            if (GoesInSlabs(clipped)) {
                ahead.Skip(clipped.Height());
            } else {
                for (int row = 0; row < clipped.Height(); ++row) ahead.Step();
            }
            if (!CopyAndPut(bmp, target, clipped))
                sendRects_.push_back(SDL_Rect{clipped.Left, clipped.Top, clipped.Width(), clipped.Height()});
            sent += (long long)clipped.Width() * clipped.Height();
        }
        if (!sendRects_.empty()) SendRects();
        CountPresented(rects, sent);
    }

    // A large rectangle goes to the server a slab of rows at a time, each as
    // soon as it is copied, so that the server reads one slab while the next
    // is written: at 3840x2160 a whole screen takes the server about as long
    // to read as us to write. The slabs go in with stores that skip the
    // caches (the server reads them from memory), on a screen that large by
    // two threads. True when it went out so.
    static constexpr int kSlabPixels = 1 << 18;  // a megabyte
    static constexpr int kServerEnlargesOverDesktopFrom = 4;  // pixel scale
    bool GoesInSlabs(const TRect& r) const { return shm_ && (long long)r.Width() * r.Height() >= 2 * kSlabPixels; }
    bool CopyAndPut(const TBitmap* bmp, const WindowPixels& target, const TRect& r) {
        if (!GoesInSlabs(r)) {
            Copy(bmp, target, r);
            return false;
        }
        const RowBlock block{bmp->ScanLine(r.Top) + r.Left, std::size_t(bmp->Width()),
                             target.pixels + std::size_t(r.Top) * target.pitch + r.Left, target.pitch,
                             r.Width(), r.Height(), target.swap};
        slabCopier_.Copy(block, std::max(1, kSlabPixels / r.Width()), [&](int top, int rows) {
            const x11::ShmOutput::Rect out{r.Left, r.Top + top, r.Width(), rows};
            shm_->Send(&out, 1);
        });
        return true;
    }
    // The same for a logical rectangle enlarged s times.
    bool EnlargeAndPut(const TBitmap& bmp, const TRect& r, int s, const SharpDesktop& sharp,
                       const WindowPixels& target) {
        const long long screenRow = (long long)r.Width() * s * s;  // screen pixels of one logical row
        if (!shm_ || converting_ || screenRow * r.Height() < 2 * kSlabPixels) {
            EnlargeRect(bmp, r, s, sharp, target.pixels, target.pitch, target.swap);
            return false;
        }
        const int rows = int(std::max<long long>(1, kSlabPixels / screenRow));
        for (int top = r.Top; top < r.Bottom; top += rows) {
            const TRect slab = Rect(r.Left, top, r.Right, std::min(r.Bottom, top + rows));
            EnlargeRect(bmp, slab, s, sharp, target.pixels, target.pitch, target.swap);
            const x11::ShmOutput::Rect out{slab.Left * s, slab.Top * s, slab.Width() * s, slab.Height() * s};
            shm_->Send(&out, 1);
        }
        return true;
    }

    // A scaled screen: each logical rectangle that really changed since it
    // was presented becomes an s times larger one, written in one pass with
    // the sharp desktop where the form shows it.
    void PresentScaled(TForm* top, const std::vector<TRect>& rects, bool whole, const WindowPixels& target, int s) {
        const TBitmap* bmp = top->Surface();
        const SharpDesktop sharp = SharpDesktopOf(top, s);
        // Where the desktop behind the form is another picture, pixels that
        // kept their value may look different now: compare nothing.
        if (sharp.reduced != presentedSharp_.reduced || sharp.full != presentedSharp_.full ||
            sharp.capture != presentedSharp_.capture) {
            presented_.Forget();
            presentedImage_.Forget();
        }
        presentedSharp_ = sharp;
        const bool serverEnlarges = shmScaled_ && shmScaled_->Scale() == s && !converting_ && shm_ &&
                                    target.pixels == shm_->Pixels();
        // Over the sharp desktop the server's enlargement pays only at four
        // times: its nearest-pixel composite costs the server more a pixel
        // than its plain copy does, and at two times that outweighs the
        // enlarging it saves us (measured on the desktop scenes at 1080p and
        // at 2160p).
        const Enlarged how = !serverEnlarges                       ? Enlarged::Here
                             : !sharp.reduced                      ? Enlarged::ByServer
                             : s >= kServerEnlargesOverDesktopFrom ? Enlarged::ByServerOverDesktop
                                                                   : Enlarged::Here;
        if (how != enlarged_) whole = true;  // the other image holds older pixels
        enlarged_ = how;
        if (how == Enlarged::ByServer) {
            PresentEnlargedByServer(bmp, rects, whole);
            return;
        }
        if (how == Enlarged::ByServerOverDesktop) {
            PresentOverDesktopByServer(bmp, rects, whole, sharp, target);
            return;
        }
        imageDesktop_ = SharpDesktop{};  // the screen's image gets other pixels
        // Logical rectangles that fit on the surface once enlarged.
        const int w = std::min(bmp->Width(), target.w / s), h = std::min(bmp->Height(), target.h / s);
        if (whole) {
            Clear(target);
            EnlargeRect(*bmp, Rect(0, 0, w, h), s, sharp, target.pixels, target.pitch, target.swap);
            presented_.TakeAll(*bmp);
            SendWhole();
            CountPresented(rects, 0);
            return;
        }
        presented_.Narrow(*bmp, rects, DirtyRegion::kJoinScreenPixels / (s * s), changed_);
        sendRects_.clear();
        long long sent = 0;
        for (const TRect& r : changed_) {
            TRect clipped = Rect(r.Left, r.Top, std::min(r.Right, w), std::min(r.Bottom, h));
            if (clipped.Empty()) continue;
            if (!EnlargeAndPut(*bmp, clipped, s, sharp, target)) sendRects_.push_back(
                SDL_Rect{clipped.Left * s, clipped.Top * s, clipped.Width() * s, clipped.Height() * s});
            sent += (long long)clipped.Width() * clipped.Height();
        }
        if (!sendRects_.empty()) SendRects();
        CountPresented(rects, sent);
    }

    // The same pixels at the image's own size: the X server enlarges them.
    void PresentEnlargedByServer(const TBitmap* bmp, const std::vector<TRect>& rects, bool whole) {
        const WindowPixels image{shmScaled_->Pixels(), shmScaled_->Pitch(), shmScaled_->Width(), shmScaled_->Height(),
                                 shmScaled_->RedHigh()};
        // The image the server enlarges from is what the screen shows: what
        // changed is found against it and written into it in one pass.
        const ScreenImage shown{image.pixels, image.pitch, image.w, image.h, image.swap};
        const int w = std::min(bmp->Width(), image.w), h = std::min(bmp->Height(), image.h);
        if (whole) {
            Clear(image);
            Copy(bmp, image, Rect(0, 0, w, h));
            presentedImage_.Take(*bmp, shown);
            presented_.Forget();  // kept by the other ways of presenting only
            shmScaled_->SendAll();
            CountPresented(rects, 0);
            return;
        }
        presentedImage_.Narrow(*bmp, rects, shown,
                               DirtyRegion::kJoinScreenPixels / (shmScaled_->Scale() * shmScaled_->Scale()), changed_);
        shmRects_.clear();
        long long sent = 0;
        for (const TRect& r : changed_) {
            shmRects_.push_back(x11::ShmOutput::Rect{r.Left, r.Top, r.Width(), r.Height()});
            sent += (long long)r.Width() * r.Height();
        }
        if (!shmRects_.empty()) shmScaled_->Send(shmRects_.data(), int(shmRects_.size()));
        sendRects_.clear();
        if (TraceFileOpen()) count_.rects += (long long)shmRects_.size();
        CountPresented(rects, sent);
    }

    // A desktop scene: the sharp desktop is put from the screen's own image,
    // which keeps the whole full-resolution desktop for as long as nothing
    // else is written into it, and the drawn pixels go through the server's
    // enlargement. We write one pixel per drawn block and none for the
    // desktop; each changed rectangle becomes rectangles of either kind.
    void PresentOverDesktopByServer(const TBitmap* bmp, const std::vector<TRect>& rects, bool whole,
                                    const SharpDesktop& sharp, const WindowPixels& target) {
        presentedImage_.Forget();  // its image gets pixels of another kind
        const int s = shmScaled_->Scale();
        if (imageDesktop_.full != sharp.full || imageDesktop_.capture != sharp.capture) {
            CopySharpDesktop(sharp, target.pixels, target.pitch, target.w, target.h, target.swap);
            imageDesktop_ = sharp;
        }
        const WindowPixels image{shmScaled_->Pixels(), shmScaled_->Pitch(), shmScaled_->Width(), shmScaled_->Height(),
                                 shmScaled_->RedHigh()};
        const int w = std::min(bmp->Width(), image.w), h = std::min(bmp->Height(), image.h);
        sharpRects_.clear();
        drawnRects_.clear();
        long long sent = 0;
        if (whole) {
            // Beside a smaller form the screen is black.
            Clear(image);
            Copy(bmp, image, Rect(0, 0, w, h));
            SplitSharpAndDrawn(*bmp, Rect(0, 0, w, h), sharp, sharpRects_, drawnRects_);
            if (w < image.w) drawnRects_.push_back(Rect(w, 0, image.w, image.h));
            if (h < image.h) drawnRects_.push_back(Rect(0, h, w, image.h));
            presented_.TakeAll(*bmp);
        } else {
            presented_.Narrow(*bmp, rects, DirtyRegion::kJoinScreenPixels / (s * s), changed_);
            for (const TRect& r : changed_) {
                TRect clipped = Rect(r.Left, r.Top, std::min(r.Right, w), std::min(r.Bottom, h));
                if (clipped.Empty()) continue;
                Copy(bmp, image, clipped);
                SplitSharpAndDrawn(*bmp, clipped, sharp, sharpRects_, drawnRects_);
                sent += (long long)clipped.Width() * clipped.Height();
            }
        }
        shmRects_.clear();
        for (const TRect& r : sharpRects_)
            shmRects_.push_back(x11::ShmOutput::Rect{r.Left * s, r.Top * s, r.Width() * s, r.Height() * s});
        if (!shmRects_.empty()) shm_->Send(shmRects_.data(), int(shmRects_.size()));
        const std::size_t sharpCount = shmRects_.size();
        shmRects_.clear();
        for (const TRect& r : drawnRects_) shmRects_.push_back(x11::ShmOutput::Rect{r.Left, r.Top, r.Width(), r.Height()});
        if (!shmRects_.empty()) shmScaled_->Send(shmRects_.data(), int(shmRects_.size()));
        sendRects_.clear();
        if (TraceFileOpen()) count_.rects += (long long)(sharpCount + shmRects_.size());
        CountPresented(rects, sent);
    }

    // Once a second, while a trace file is written: the pixels the canvases
    // reported changed and those that really differed and went out (both in
    // the form's pixels), and the rectangles sent.
    void CountPresented(const std::vector<TRect>& reported, long long sent) {
        if (!TraceFileOpen()) return;
        ++count_.frames;
        for (const TRect& r : reported) count_.reported += (long long)r.Width() * r.Height();
        count_.reportedRects += (long long)reported.size();
        count_.sent += sent;
        count_.rects += (long long)sendRects_.size();
        const std::int64_t now = ProgramMs();
        if (count_.since < 0) count_.since = now;
        if (now - count_.since < 1000) return;
        TraceEvent("present.pixels", {F("frames", count_.frames), F("reported", count_.reported),
                                      F("reportedRects", count_.reportedRects), F("sent", count_.sent),
                                      F("rects", count_.rects), F("ms", (long long)(now - count_.since))});
        count_ = PresentCount{};
        count_.since = now;
    }

    // A window surface of another format (a 16-bit display): the enlarged
    // frame goes into a 32-bit copy of the window, and SDL converts what
    // changed into the window's format as it is sent.
    void PresentScaledConverted(TForm* top, const std::vector<TRect>& rects, bool whole, SDL_Surface* surface, int s) {
        if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (!staging_) return;
            whole = true;
        }
        converting_ = surface;
        PresentScaled(top, rects, whole, TargetOf(staging_), s);
        converting_ = nullptr;
    }

    // Our pixels are 0x00BBGGRR; most windows take 0x00RRGGBB.
    static void Copy(const TBitmap* bmp, const WindowPixels& target, const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y) {
            const TColor* src = bmp->ScanLine(y) + r.Left;
            Uint32* dst = target.pixels + std::size_t(y) * target.pitch + r.Left;
            if (target.swap) SwapRedBlueRow(src, dst, r.Width());
            else std::memcpy(dst, src, std::size_t(r.Width()) * 4);
        }
    }
    // A window surface of another format: SDL converts.
    static void Copy(const TBitmap* bmp, SDL_Surface* surface, TRect r) {
        r.Right = std::min({r.Right, bmp->Width(), surface->w});
        r.Bottom = std::min({r.Bottom, bmp->Height(), surface->h});
        if (r.Empty()) return;
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(bmp->ScanLine(0)), bmp->Width(),
                                                              bmp->Height(), 32, bmp->Width() * 4,
                                                              SDL_PIXELFORMAT_XBGR8888);
        if (!src) return;
        SDL_Rect area{r.Left, r.Top, r.Width(), r.Height()};
        SDL_Rect to = area;
        SDL_BlitSurface(src, &area, surface, &to);
        SDL_FreeSurface(src);
    }

    HWND Target() const {
        if (shownHandle_) return shownHandle_;
        TForm* top = ShownForm();
        return top ? top->Handle() : 0;
    }

    static std::uintptr_t KeyFlags(Uint32 buttons) {
        std::uintptr_t flags = 0;
        if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
        if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
        if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
        SDL_Keymod mod = SDL_GetModState();
        if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
        if (mod & KMOD_CTRL) flags |= MK_CONTROL;
        return flags;
    }

    void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        PostInput(TMsg{Target(), message, wParam, lParam});
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            std::uint32_t vk = sdl::VirtualKey(e.key.keysym.sym);
            bool alt = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU;
            std::uint32_t message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            std::uint32_t lParam = 1u | ((std::uint32_t(e.key.keysym.scancode) & 0xFF) << 16);
            if (alt) lParam |= 1u << 29;
            if (e.key.repeat || !down) lParam |= 1u << 30;
            if (!down) lParam |= 1u << 31;
            Post(message, vk, std::intptr_t(std::int32_t(lParam)));
            break;
        }
        case SDL_MOUSEMOTION:
            Post(WM_SETCURSOR, Target(), HTCLIENT | (std::intptr_t(WM_MOUSEMOVE) << 16));
            Post(WM_MOUSEMOVE, KeyFlags(e.motion.state), PointIn(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            std::uint32_t message = 0;
            if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            if (message)
                Post(message, KeyFlags(SDL_GetMouseState(nullptr, nullptr)),
                     PointIn(e.button.windowID, e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            int delta = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            std::uintptr_t wParam = (std::uintptr_t(std::uint16_t(std::int16_t(delta))) << 16) |
                                    KeyFlags(SDL_GetMouseState(nullptr, nullptr));
            Post(WM_MOUSEWHEEL, wParam, PackPoint(x - area_.Left, y - area_.Top));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Post(WM_ACTIVATEAPP, 1, 0);
                Post(WM_ACTIVATE, 1, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Post(WM_ACTIVATE, 0, 0);
                Post(WM_ACTIVATEAPP, 0, 0);
                break;
            case SDL_WINDOWEVENT_ENTER:
                Post(WM_SETCURSOR, Target(), HTCLIENT | (std::intptr_t(WM_MOUSEMOVE) << 16));
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (const Cover* c = CoverOf(e.window.windowID)) PaintBlack(c->window);
                else RepaintRequested();
                break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                ReadScreenSize();
                break;
            default:
                break;
            }
            break;
        case SDL_DISPLAYEVENT:
            ReadScreenSize();
            break;
        case SDL_QUIT:
            // The window system asked us to go: end as the main form would.
            CloseRequested();
            break;
        default:
            break;
        }
    }

    static constexpr std::int64_t kSizeCheckMs = 250;
    static constexpr std::int64_t kLookEveryMs = 100;  // SDL looks at the display at least this often
    static constexpr int kDisplayAnswerMs = 5000;
    unsigned long hackWindow_ = 0;  // the framework's window, or 0
    x11::KeyboardFocus focusBefore_;
    std::int64_t nextSizeCheck_ = 0;
    std::int64_t nextLook_ = 0;
    Uint64 start_ = 0;
    Uint32 wakeEvent_ = 0;
    int wakePipe_[2] = {-1, -1};  // Wake's byte ends a wait on the X connection
    int width_ = 0, height_ = 0;
    TRect area_;                     // the output window on the whole screen; (0, 0) in hack mode
    std::vector<TRect> otherAreas_;  // the other monitors
    std::vector<Cover> covers_;
    SDL_Window* window_ = nullptr;
    const TForm* shown_ = nullptr;  // compared only: the form may be gone
    HWND shownHandle_ = 0;
    bool cursorVisible_ = true, noShape_ = false;
    std::vector<SDL_Rect> sdlRects_, sendRects_;
    std::vector<x11::ShmOutput::Rect> shmRects_;
    std::unique_ptr<x11::ShmOutput> shm_;
    SlabCopier slabCopier_;  // a large rectangle into shm_'s image
    bool shmTried_ = false;  // for this window: shm_ is its image or it has none
    std::unique_ptr<x11::ShmScaledOutput> shmScaled_;  // with shm_, at a pixel scale the server can enlarge
    // How the last frame was enlarged: here, by the server, or by the server
    // over the sharp desktop that shm_'s image holds.
    enum class Enlarged { Here, ByServer, ByServerOverDesktop };
    Enlarged enlarged_ = Enlarged::Here;
    SharpDesktop imageDesktop_;  // the full desktop that all of shm_'s image holds, if any
    std::vector<TRect> sharpRects_, drawnRects_;
    bool outputReported_ = false;  // ReportNoOutput said it for this window
    PresentedCopy presented_;  // what the window's pixels show of shown_
    PresentedImage presentedImage_;  // the same, read from shmScaled_'s image while the server enlarges it
    SharpDesktop presentedSharp_;
    std::vector<TRect> changed_;
    struct PresentCount {
        long long frames = 0, reported = 0, reportedRects = 0, sent = 0, rects = 0;
        std::int64_t since = -1;
    } count_;
    SDL_Surface* staging_ = nullptr;     // the 32-bit frame of a window of another format
    SDL_Surface* converting_ = nullptr;  // while presenting through staging_: the window's surface
};

}  // namespace

std::unique_ptr<Backend> sdl::MakeBackend(const RunOptions& options) { return std::make_unique<SdlBackend>(options); }

}  // namespace platform
