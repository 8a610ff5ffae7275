// Forms, timers, the application object and its message loop.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/property.h"
#include "platform/types.h"

class TForm;

// Window messages, numbered as the input filter expects them.
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;
constexpr std::uint32_t VK_ESCAPE = 0x1B;

using HWND = std::uintptr_t;  // a form's window handle; 0 is none

// One queued message, as the application's message hook sees it.
struct TMsg {
    HWND hwnd = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// A message-driven timer: fires on the UI thread from the loop, one handler at
// a time, on the system tick of 64 a second: the interval is rounded up to
// whole ticks (platform/system_tick.h). Writing Enabled or a new Interval
// restarts the countdown.
class TTimer {
public:
    TTimer(TForm* owner, std::string name, int interval, bool enabled = false);
    ~TTimer();
    Property<bool> Enabled;
    Property<int> Interval;
    std::function<void()> OnTimer;
    TForm* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    std::int64_t DueMs() const;  // program ms of the next tick
    void Fire();                                  // called by the loop

private:
    void Restart();
    void CountRate(std::int64_t nowMs, std::int64_t missedTicks);
    TForm* owner_;
    std::string name_;
    std::int64_t dueTick_ = 0;  // the system tick it fires on next
    // For the once-a-second "timer.rate" trace event: since rateSince_ (ms),
    // the ticks the handler ran on and the ticks it was due on.
    std::int64_t rateSince_ = -1, rateFired_ = 0, rateDue_ = 0;
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderStyle { bsNone, bsSingle, bsDialog };

class TForm {
public:
    explicit TForm(std::string name);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const std::string Name;
    std::string Caption;
    TColor Color = clBtnFace;
    TWindowState WindowState = wsNormal;
    TBorderStyle BorderStyle = bsSingle;
    bool StayOnTop = false;
    // Size of a form that is not maximised (a dialog).
    int DesignWidth = 0, DesignHeight = 0;
    // The client-aligned image that holds the desktop snapshot, if any: on a
    // scaled screen the output shows the full-resolution desktop wherever
    // the form still shows that image's pixel.
    TImage* DesktopImage = nullptr;

    // Event handlers, set by the derived form to its own methods.
    std::function<void()> OnCreate, OnShow, OnHide, OnClose, OnResize;

    void Show();   // OnShow, then visible, repainted, and top of the output
    void Hide();   // when visible: hidden, then OnHide
    void Close();  // OnClose; the main form ends the loop, any other hides
    bool Visible() const { return visible_; }

    HWND Handle() const { return HWND(this); }
    TCanvas* Canvas() { return surface_->Canvas(); }
    TBitmap* Surface() { return surface_.get(); }
    int ClientWidth() const;
    int ClientHeight() const;
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

    // Images and timers owned by the form. Client-aligned visible images are
    // drawn when the form repaints.
    TImage* AddImage(const std::string& name, int w = 0, int h = 0, bool visible = false);
    TTimer* AddTimer(const std::string& name, int interval, bool enabled = false);
    const std::vector<std::unique_ptr<TImage>>& Images() const { return images_; }

    void Repaint();  // fill with Color, draw the visible client-aligned images
    void Resized();  // the backend calls this when the screen size changed

    // For the loop: sizes the surface for the window state (screen size when
    // maximised or borderless), running OnResize on a change if notify.
    void FitSurface(bool notify);
    // The canvas changes since the last call, merged.
    std::vector<TRect> TakeDirtyRects();
    void ClearDirtyRects();

private:
    bool visible_ = false;
    std::unique_ptr<TBitmap> surface_;
    std::unique_ptr<DirtySink> dirty_;
    std::vector<std::unique_ptr<TImage>> images_;
    std::vector<std::unique_ptr<TTimer>> timers_;
};

class TApplication {
public:
    TApplication();
    void Initialize();
    std::string Title;
    TForm* MainForm = nullptr;
    // Sees every queued message before it is dispatched.
    std::function<void(TMsg& msg, bool& handled)> OnMessage;

    // Assigns the reference first, then runs the form's OnCreate; the first
    // form created is the main form.
    template <class F>
    void CreateForm(F*& ref) {
        ref = new F();
        Adopt(ref);
        if (ref->OnCreate) ref->OnCreate();
    }

    void Run();              // shows the main form, loops until it closes
    void ProcessMessages();  // handles pending input and due timers, no wait
    void Terminate();        // the loop ends once pending messages are handled
    bool Terminated() const { return terminated_; }
    void ShowException(const std::exception& e);  // the platform's error box
    void PostMessage(const TMsg& msg);            // queue a message (tests)
    // Thread-safe: runs fn on the UI thread from the loop (audio callbacks).
    void QueueCall(std::function<void()> fn);
    HWND Handle() const { return HWND(this); }
    void HideWindow() {}  // there is no separate application window here

    // The application owns adopted forms; the first one is the main form.
    void Adopt(TForm* form);
    void Forget(TForm* form);  // a form being destroyed
    const std::vector<TForm*>& Forms() const { return forms_; }
    // Back to a fresh application: frees the forms, clears the hook (tests).
    void Reset();

private:
    bool terminated_ = false;
    std::vector<TForm*> forms_;
};

extern TApplication* Application;

// The screen the saver covers.
struct TScreen {
    int Width() const;
    int Height() const;
};
extern TScreen* Screen;
