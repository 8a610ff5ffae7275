// The Windows backend: one top-most popup window covering the screen shows
// the top visible screen form through a DIB section, changed rectangles go
// out with BitBlt; GetMessage and DispatchMessage drive the loop, SetTimer
// wakes it for the next due timer, and the window's input messages reach the
// application's message hook as they are.
#include "platform/win32/win32_parts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/win32/win32.h"

namespace platform {

namespace {

// Runs the saver's screen and input on Windows with two windows: a message-only helper, made in
// the constructor, and the visible output window, made when Present first has a screen form to
// show. Present copies changed pixels from the form into a DIB section and blits them from there;
// WM_PAINT repeats the blit from the same buffer. WaitEvents pumps the thread's messages, and the
// window procedures find the backend through one global pointer. The stored screen size is shared
// by the window, the frame and the desktop snapshot.
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kWaitTimer = 1;
const char kWindowClass[] = "ZendrikSSWindow";
const char kHelperClass[] = "ZendrikSSHelper";

class Win32Backend;
// Set at the end of the constructor, so messages sent while the helper window is being created go
// to DefWindowProcA.
Win32Backend* active = nullptr;

LRESULT CALLBACK OutputWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HelperWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Our pixels are 0x00BBGGRR; a 32-bit DIB holds 0x00RRGGBB.
void CopySwapped(const TColor* src, std::uint32_t* dst, int n) {
    for (int x = 0; x < n; ++x) {
        const TColor c = src[x];
        // The swap is its own inverse: pure red 0x000000FF becomes 0x00FF0000 and green stays put.
        // CaptureDesktop uses the same expression for the way back.
        dst[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
}

class Win32Backend : public Backend {
public:
    explicit Win32Backend(const RunOptions&) {
        instance_ = GetModuleHandleA(nullptr);
        start_ = GetTickCount64();
        // At least 1, so that no DIB section is asked for with a zero size if the metric comes
        // back as 0.
        width_ = std::max(1, GetSystemMetrics(SM_CXSCREEN));
        height_ = std::max(1, GetSystemMetrics(SM_CYSCREEN));
        WNDCLASSA helper{};
        helper.lpfnWndProc = HelperWindowProc;
        helper.hInstance = instance_;
        helper.lpszClassName = kHelperClass;
        RegisterClassA(&helper);
        // A hidden window of our own for the wait timer and the wake-ups.
        helper_ = CreateWindowExA(0, kHelperClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr);
        if (!helper_) throw std::runtime_error("cannot create the program's message window");
        uiThread_ = GetCurrentThreadId();
        active = this;
    }

    ~Win32Backend() override {
        // Cleared before the windows go, so that the messages sent during their destruction don't
        // reach a backend that is being torn down.
        if (active == this) active = nullptr;
        if (window_) DestroyWindow(window_);
        if (helper_) DestroyWindow(helper_);
        // DC before bitmap: GDI won't delete a bitmap while it is selected into a DC.
        if (frameDC_) DeleteDC(frameDC_);
        if (frame_) DeleteObject(frame_);
    }

    const char* Name() const override { return "win32"; }

    std::int64_t Now() override { return std::int64_t(GetTickCount64() - start_); }

    void WaitEvents(std::int64_t deadline) override {
        // Messages handled here may have given the loop something to do, so the caller gets to
        // look again before any sleep.
        if (DrainMessages() || LoopHasWork()) return;
        const std::int64_t now = Now();
        // A negative deadline means none: the wait then lasts until some message arrives. With now
        // at 1000 and a deadline of 1016, the timer is set for 16 ms.
        if (deadline >= 0 && deadline <= now) return;
        // The system timer ticks in whole steps of its clock: the wait ends
        // on the first tick at or after the deadline.
        if (deadline >= 0)
            SetTimer(helper_, kWaitTimer, UINT(std::min<std::int64_t>(deadline - now, 0x7FFFFFFF)), nullptr);
        MSG msg;
        // Blocks for a message to any window of this thread, dialogs included. The result is 0 for
        // WM_QUIT and -1 for an error, which skips both branches and goes on to the cleanup.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got > 0) {
            if (!win32::HandleDialogMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else if (got == 0) {
            AskToClose();  // someone posted WM_QUIT to us
        }
        // Another message may have ended the wait, and the timer would go on ticking. If
        // HelperMessage has already killed it, this call changes nothing.
        if (deadline >= 0) KillTimer(helper_, kWaitTimer);
        DrainMessages();
    }

    // Posting returns at once and works from any thread. The arrival of the message is what ends
    // GetMessageA; HelperMessage then drops it.
    void Wake() override { PostMessageA(helper_, kWakeMessage, 0, 0); }

    // Null or a form that is not a screen form hides the window. Otherwise rects name the changed
    // areas, in pixels from the window's top left corner; with whole set they are ignored and
    // everything is redrawn.
    void Present(TForm* top, const std::vector<TRect>& rects, bool whole) override {
        if (!top || !IsScreenForm(top)) {
            if (window_ && shown_) ShowWindow(window_, SW_HIDE);
            shown_ = nullptr;
            shownHandle_ = 0;
            return;
        }
        if (!window_ && !CreateOutputWindow()) return;
        if (!EnsureFrame()) return;
        const TBitmap* bmp = top->Surface();
        // The frame still holds the previous form's pixels, so a change of form needs a full
        // redraw whatever the caller passed.
        if (shown_ != top) {
            shown_ = top;
            shownHandle_ = top->Handle();
            whole = true;
        }
        std::vector<TRect> changed;
        if (whole) {
            // Clears to black what the form's surface may not cover. With an 800x600 surface on a
            // 1024x768 screen, 800x600 pixels are copied below but the full 1024x768 is blitted.
            std::fill(framePixels_, framePixels_ + std::size_t(width_) * height_, 0u);
            changed.push_back(Rect(0, 0, width_, height_));
        } else {
            changed = rects;
        }
        HDC dc = GetDC(window_);
        for (TRect r : changed) {
            // CopySwapped writes straight into the frame's memory, so a rectangle must be cut to
            // the screen first: a Left of -5 becomes 0, and one wholly outside ends up empty and
            // is skipped.
            r = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width_), std::min(r.Bottom, height_));
            if (r.Empty()) continue;
            const int right = std::min(r.Right, bmp->Width()), bottom = std::min(r.Bottom, bmp->Height());
            for (int y = r.Top; y < bottom && r.Left < right; ++y)
                CopySwapped(bmp->ScanLine(y) + r.Left, framePixels_ + std::size_t(y) * width_ + r.Left, right - r.Left);
            GdiFlush();
            BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), frameDC_, r.Left, r.Top, SRCCOPY);
        }
        ReleaseDC(window_, dc);
        // Shown only once the frame is filled, so that the WM_PAINT this brings finds a finished
        // picture to copy.
        if (!IsWindowVisible(window_)) {
            ShowWindow(window_, SW_SHOW);
            SetForegroundWindow(window_);
        }
    }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    // The program declares no DPI awareness, so on a scaled desktop Windows
    // itself enlarges what we show; the frame goes out one to one.
    bool EnlargesScenes() const override { return false; }

    bool GetCursorPos(TPoint* p) override {
        POINT pt{};
        if (!::GetCursorPos(&pt)) return false;
        *p = Point(pt.x, pt.y);
        return true;
    }
    bool SetCursorPos(int x, int y) override { return ::SetCursorPos(x, y) != 0; }
    void SetCursorVisible(bool visible) override {
        // The system keeps its own display count: move it by one each time
        // ours crosses between shown and hidden.
        if (visible != cursorShown_) ::ShowCursor(visible ? TRUE : FALSE);
        cursorShown_ = visible;
    }
    void SetCursorShape(const void* shape) override {
        // Only null or not null counts. Null removes the cursor now and, through noShape_, again
        // at each WM_SETCURSOR; another value just lifts that.
        noShape_ = shape == nullptr;
        if (noShape_) ::SetCursor(nullptr);
    }
    void SetScreenSaverRunning(bool running) override {
        BOOL previous = FALSE;
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
    }

    // The screen as it is now, read through the screen's device context
    // before our window covers it.
    std::unique_ptr<TBitmap> CaptureDesktop() override {
        HDC screen = GetDC(nullptr);
        if (!screen) return FallbackDesktop(width_, height_);
        BITMAPINFO info = FrameInfo(width_, height_);
        void* bits = nullptr;
        HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memory = CreateCompatibleDC(screen);
        bool ok = shot && memory && bits;
        if (ok) {
            HGDIOBJ old = SelectObject(memory, shot);
            // CAPTUREBLT takes in layered windows as well.
            ok = BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY | CAPTUREBLT) != 0;
            // GDI may still hold the blit in its batch; it must be done before the pixels are read
            // through bits.
            GdiFlush();
            SelectObject(memory, old);
        }
        std::unique_ptr<TBitmap> picture;
        if (ok) {
            picture = std::make_unique<TBitmap>();
            picture->SetSize(width_, height_);
            const auto* src = static_cast<const std::uint32_t*>(bits);
            for (int y = 0; y < height_; ++y) {
                TColor* row = picture->ScanLine(y);
                const std::uint32_t* from = src + std::size_t(y) * width_;
                for (int x = 0; x < width_; ++x) {
                    const std::uint32_t c = from[x];
                    row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                }
            }
        }
        if (memory) DeleteDC(memory);
        if (shot) DeleteObject(shot);
        ReleaseDC(nullptr, screen);
        TraceEvent("desktop.capture", {F("ok", ok)});
        // A failure at any step above ends in the fallback picture, asked for at the same size.
        return ok ? std::move(picture) : FallbackDesktop(width_, height_);
    }

    bool HasDisplay() override { return true; }
    void HideOutputWindow() override {
        if (window_) ShowWindow(window_, SW_HIDE);
        shown_ = nullptr;
        shownHandle_ = 0;
    }

    // The output window's messages.
    LRESULT OutputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            // Returning 0 keeps these from DefWindowProcA, so Alt+F4 reaches the application as a
            // key message and is not turned into WM_CLOSE.
            Post(message, wParam, lParam);
            return 0;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            // Default handling still follows: on activation DefWindowProcA gives the window the
            // keyboard focus.
            Post(message, wParam, lParam);
            break;
        case WM_SETCURSOR:
            Post(message, wParam, lParam);
            if (noShape_) {
                ::SetCursor(nullptr);
                // TRUE ends the processing here, so nothing after it sets a cursor again.
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            // Reports the background as erased; the frame covers the window, and a fill before
            // each blit would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even with nothing to copy: they mark the area as
            // painted, and without them WM_PAINT would keep coming.
            HDC dc = BeginPaint(hwnd, &ps);
            if (frameDC_ && shown_) {
                const RECT& r = ps.rcPaint;
                BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, frameDC_, r.left, r.top, SRCCOPY);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        // The system uses the low four bits of wParam itself, hence the mask: 0xF142 becomes
        // 0xF140, which is SC_SCREENSAVE.
        case WM_SYSCOMMAND:
            // Another saver or the monitor's power-off must not start over us.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
            break;
        case WM_CLOSE:
            // Not passed on, as DefWindowProcA would destroy the window while window_ still names
            // it.
            AskToClose();
            return 0;
        case WM_DISPLAYCHANGE:
            ReadScreenSize();
            return 0;
        default:
            break;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    LRESULT HelperMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kWakeMessage) return 0;
        if (message == WM_TIMER && wParam == kWaitTimer) {
            // A system timer repeats until killed, and one tick is enough to end the wait.
            KillTimer(hwnd, kWaitTimer);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

private:
    // At 32 bits a pixel the rows have no padding, so row y starts at y * width; the code that
    // indexes the pixels relies on this.
    static BITMAPINFO FrameInfo(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // rows top to bottom, as our bitmaps
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }

    bool CreateOutputWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OutputWindowProc;
        wc.hInstance = instance_;
        wc.hIcon = LoadIconA(instance_, "MAINICON");
        wc.hCursor = nullptr;  // the cursor is ours to set
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc);
        // Created without WS_VISIBLE, so it stays hidden until Present shows it. WS_EX_TOOLWINDOW
        // keeps it off the taskbar.
        window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, "Zendrik Screen Saver", WS_POPUP, 0,
                                  0, width_, height_, nullptr, nullptr, instance_, nullptr);
        if (!window_) return false;
        TraceEvent("window.create", {F("width", width_), F("height", height_)});
        return true;
    }

    // The back buffer: one DIB section at the screen's size.
    bool EnsureFrame() {
        if (frame_ && frameWidth_ == width_ && frameHeight_ == height_) return true;
        if (frameDC_) DeleteDC(frameDC_);
        if (frame_) DeleteObject(frame_);
        frameDC_ = nullptr;
        frame_ = nullptr;
        BITMAPINFO info = FrameInfo(width_, height_);
        void* bits = nullptr;
        // The section owns the memory that framePixels_ points into, so the pointer is good only
        // as long as this bitmap.
        frame_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!frame_ || !bits) return false;
        frameDC_ = CreateCompatibleDC(nullptr);
        SelectObject(frameDC_, frame_);
        framePixels_ = static_cast<std::uint32_t*>(bits);
        frameWidth_ = width_;
        frameHeight_ = height_;
        return true;
    }

    void ReadScreenSize() {
        const int w = std::max(1, GetSystemMetrics(SM_CXSCREEN)), h = std::max(1, GetSystemMetrics(SM_CYSCREEN));
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        TraceEvent("screen.size", {F("width", w), F("height", h)});
        // Only the window is resized here; EnsureFrame sees the size mismatch at the next Present
        // and rebuilds the frame.
        if (window_) SetWindowPos(window_, HWND_TOPMOST, 0, 0, w, h, SWP_NOACTIVATE);
        // Called last, so that it finds the new size already in place.
        ScreenResized();
    }

    // Every message waiting now; true if there was any.
    bool DrainMessages() {
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            // PeekMessageA hands out WM_QUIT like any other message, so it is caught here; the
            // loop goes on with what is left.
            if (msg.message == WM_QUIT) {
                AskToClose();
                continue;
            }
            // Dialogs come first: a message they took must not be dispatched a second time.
            if (win32::HandleDialogMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return any;
    }

    void AskToClose() { CloseRequested(); }

    // Input goes to the form last presented. With none on the window it falls back to ShownForm,
    // and to handle 0 if that gives nothing.
    FormHandle Target() const {
        if (shownHandle_) return shownHandle_;
        TForm* top = ShownForm();
        return top ? top->Handle() : 0;
    }

    void Post(UINT message, WPARAM wParam, LPARAM lParam) {
        PostInput(TMsg{Target(), std::uint32_t(message), std::uintptr_t(wParam), std::intptr_t(lParam)});
    }

    HINSTANCE instance_ = nullptr;
    ULONGLONG start_ = 0;
    DWORD uiThread_ = 0;
    int width_ = 0, height_ = 0;
    HWND helper_ = nullptr;
    HWND window_ = nullptr;
    HBITMAP frame_ = nullptr;
    HDC frameDC_ = nullptr;
    std::uint32_t* framePixels_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    const TForm* shown_ = nullptr;  // compared only: the form may be gone
    // Kept beside shown_ so that Target can name the form without touching it.
    FormHandle shownHandle_ = 0;
    // Starts as shown, so a first SetCursorVisible(true) leaves the system's count alone.
    bool cursorShown_ = true, noShape_ = false;
};

LRESULT CALLBACK OutputWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (active) return active->OutputMessage(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK HelperWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (active) return active->HelperMessage(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Backend> win32::MakeBackend(const RunOptions& options) { return std::make_unique<Win32Backend>(options); }

}  // namespace platform
