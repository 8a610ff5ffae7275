// The backend without a display: a virtual clock, cursor and screen. The
// clock jumps straight to the next due timer, or follows the wall clock with
// --realtime. With the presenting check it keeps a screen of its own, built
// only from what the loop presents, as a real window would show it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/system_tick.h"
#include "platform/headless/audio_headless.h"

namespace platform {

namespace {

// Gives the program loop a backend whose time, cursor, screen size and desktop picture are plain
// fields. WaitEvents moves the virtual clock to the deadline instead of sleeping, and AdvanceUntil
// alternates it with RunPendingWork, so program time passes as fast as the work allows. The
// functions that steer this state reach the backend through Active(), which needs a headless
// backend to be installed, as Start does. With the presenting check on, Present copies the
// reported areas into a second bitmap, and ComparePresented looks for pixels where that bitmap and
// the form disagree.
class HeadlessBackend;
HeadlessBackend* active = nullptr;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const RunOptions& options)
        : realtime_(options.realtime),
          width_(options.screenWidth),
          height_(options.screenHeight),
          checkPresenting_(options.checkPresenting),
          start_(std::chrono::steady_clock::now()) {
        active = this;
    }
    ~HeadlessBackend() override {
        // A replacement may be constructed before the old backend is destroyed; without this test
        // the old one would clear the pointer to its successor.
        if (active == this) active = nullptr;
    }

    const char* Name() const override { return "headless"; }

    std::int64_t Now() override {
        if (!realtime_) return now_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }

    void WaitEvents(std::int64_t deadline) override {
        // Every pass ends here, whether it presented or not.
        if (checkPresenting_) ComparePresented(ShownForm());
        // Time stands still while work is waiting, so that work runs at the moment it was due.
        if (LoopHasWork()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        // A wake that arrived before this wait is used up here; the clock does not move, and the
        // loop gets to look at what was posted.
        if (woken_) {
            woken_ = false;
            return;
        }
        // A negative deadline means no time limit. Others count in ms from start_, the same origin
        // as Now(), and the predicate keeps a spurious wakeup from ending the wait.
        if (realtime_) {
            auto wake = [this] { return woken_; };
            if (deadline < 0) cv_.wait(lock, wake);
            else cv_.wait_until(lock, start_ + std::chrono::milliseconds(deadline), wake);
        } else if (deadline > now_) {
            // The jump itself: at 1200 with a deadline of 1500 the clock reads 1500 at once. A
            // deadline from 0 up to now matches neither branch and returns without waiting.
            now_ = deadline;
        } else if (deadline < 0) {
            // Nothing is due on the virtual clock: only another thread can
            // bring work now.
            cv_.wait(lock, [this] { return woken_; });
        }
        woken_ = false;
    }

    void Wake() override {
        // The flag changes under the mutex, so a wake from another thread cannot slip in between
        // the waiter's test and its sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        cv_.notify_all();
    }

    void Present(TForm* top, const std::vector<TRect>& rects, bool whole) override {
        if (!checkPresenting_) return;
        if (!top) {
            // With no form shown, the next form presented is copied whole.
            presentedForm_ = nullptr;
            return;
        }
        const TBitmap& form = *top->Surface();
        // Rectangles suffice only on top of an earlier copy of the same form at the same size; in
        // the other cases the whole surface is taken.
        if (whole || top != presentedForm_ || presented_.Width() != form.Width() ||
            presented_.Height() != form.Height()) {
            presented_.Assign(form);
            presentedForm_ = top;
        } else {
            for (const TRect& r : rects) CopyPresented(form, r);
        }
        ComparePresented(top);
    }
    bool WantsRects() const override { return checkPresenting_; }

    // Each pixel where the presented screen and the form differ was changed
    // without being reported: traced once, then the screen takes the form.
    void ComparePresented(TForm* top) {
        // A form that was not the last one presented has no copy to be compared with.
        if (!top || top != presentedForm_) return;
        const TBitmap& form = *top->Surface();
        if (presented_.Width() != form.Width() || presented_.Height() != form.Height()) return;
        const int w = form.Width(), h = form.Height();
        // The box starts inside out, so the first differing pixel sets all four sides.
        int left = w, top_ = h, right = -1, bottom = -1, count = 0;
        for (int y = 0; y < h; ++y) {
            const TColor* a = form.ScanLine(y);
            const TColor* b = presented_.ScanLine(y);
            // Equal rows are passed over in one compare; the pixel loop runs only for rows that
            // differ.
            if (std::memcmp(a, b, sizeof(TColor) * std::size_t(w)) == 0) continue;
            for (int x = 0; x < w; ++x) {
                if (a[x] == b[x]) continue;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top_ = std::min(top_, y);
                bottom = std::max(bottom, y);
            }
        }
        if (!count) return;
        // Right and bottom are exclusive: one pixel at (5, 7) is traced as left 5, top 7, right 6,
        // bottom 8, pixels 1.
        TraceEvent("present.miss", {F("form", top->Name), F("left", left), F("top", top_), F("right", right + 1),
                                    F("bottom", bottom + 1), F("pixels", count)});
        presented_.Assign(form);
    }

    void CopyPresented(const TBitmap& form, const TRect& r) {
        const int left = std::max(0, r.Left), right = std::min(form.Width(), r.Right);
        const int top = std::max(0, r.Top), bottom = std::min(form.Height(), r.Bottom);
        // An empty width must stop here, because a negative right - left would become a huge size
        // in memcpy. An empty height just skips the loop.
        if (left >= right) return;
        for (int y = top; y < bottom; ++y)
            std::memcpy(presented_.ScanLine(y) + left, form.ScanLine(y) + left, sizeof(TColor) * std::size_t(right - left));
    }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    bool GetCursorPos(TPoint* p) override {
        *p = cursor_;
        return true;
    }
    bool SetCursorPos(int x, int y) override {
        // A refused move leaves the cursor where it was.
        if (setCursorFails_) return false;
        cursor_ = Point(x, y);
        return true;
    }
    void SetCursorVisible(bool) override {}
    void SetCursorShape(const void*) override {}
    void SetScreenSaverRunning(bool) override {}
    std::unique_ptr<TBitmap> CaptureDesktop() override {
        if (desktop_) return FitPicture(*desktop_, width_, height_);
        return FallbackDesktop(width_, height_);
    }
    bool HasDisplay() override { return false; }

    void AdvanceClockTo(std::int64_t t) {
        if (!realtime_ && t > now_) now_ = t;
    }

    bool realtime_;
    std::int64_t now_ = 0;
    int width_, height_;
    TPoint cursor_{};
    bool setCursorFails_ = false;
    bool checkPresenting_ = false;
    TBitmap presented_;                    // the screen as presented
    const TForm* presentedForm_ = nullptr;  // compared only
    std::unique_ptr<TBitmap> desktop_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

HeadlessBackend& Active() {
    CurrentBackend();
    // The pointer is null when no headless backend is alive, for example when another backend is
    // in use.
    if (!active) throw std::logic_error("the headless backend is not running");
    return *active;
}

}  // namespace

namespace backends {
const BackendEntry& headless() {
    static const BackendEntry entry{
        .name = "headless",
        .createVideo = [](const RunOptions& options) -> std::unique_ptr<Backend> {
            return std::make_unique<HeadlessBackend>(options);
        },
        .audio = HeadlessAudio,
        // No toolkit (messages go to stderr only), no window system, and the
        // pictures decode with the platform's own decoder.
    };
    return entry;
}
}  // namespace backends

}  // namespace platform

namespace headless {

using namespace platform;

void Start(int screenWidth, int screenHeight, unsigned seed) {
    ResetApplication();
    RunOptions options;
    options.headless = true;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    options.seed = seed;
    InstallBackend(backends::headless(), options);
    // The audio object outlives each video backend, so a new backend alone would leave a track or
    // a failure switch from the previous test.
    ResetAudio();
    // Comes last, so that events traced during the setup are dropped too.
    ClearTraceLog();
}

bool AdvanceUntil(const std::function<bool()>& done, std::int64_t maxMs) {
    HeadlessBackend& backend = Active();
    std::int64_t target = backend.Now() + maxMs;
    for (;;) {
        RunPendingWork();
        // Tested after the pending work and before time moves, so a condition that already holds
        // costs no time, and maxMs 0 still gets one pass.
        if (done && done()) return true;
        if (LoopEnded()) return false;
        std::int64_t next = NextLoopDeadline();
        // Reaching the target is not enough: work due at that very moment still runs. From 100
        // with maxMs 50, timers at 120 and 150 both fire, and a next deadline of 170 ends the run.
        if (backend.Now() >= target && (next < 0 || next > backend.Now())) return false;
        // Caps the jump, so the virtual clock does not pass the target.
        if (next < 0 || next > target) next = target;
        backend.WaitEvents(next);
    }
}

// An empty predicate is never called, so the run ends only at the target or when the loop ends.
void Advance(std::int64_t ms) { AdvanceUntil(nullptr, ms); }

void AdvanceTicks(std::int64_t n) {
    const std::int64_t now = Active().Now();
    // Counts from the last tick, not from now, so a start between two ticks gives a shorter run
    // that still ends on a tick.
    Advance(TickMs(TickAt(now) + n) - now);
}

void Inject(const TMsg& msg) { PostInput(msg); }

// Writes the field directly, so it works even while SetCursorPos is made to fail.
void MoveCursor(int x, int y) { Active().cursor_ = Point(x, y); }

void SetScreenSize(int width, int height) {
    HeadlessBackend& backend = Active();
    backend.width_ = width;
    backend.height_ = height;
    // Comes after both sizes are set, so code that asks for the screen size in response gets the
    // new one.
    ScreenResized(true);
}

void SetDesktopPicture(const TBitmap& picture) {
    // The backend keeps its own copy; the caller may change or destroy the picture afterwards.
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(picture);
    Active().desktop_ = std::move(copy);
}

void SetCursorPosFails(bool fails) { Active().setCursorFails_ = fails; }

void CheckPresenting(bool on) {
    HeadlessBackend& backend = Active();
    backend.checkPresenting_ = on;
    // Until that present, ComparePresented has no matching form and stays quiet; an outdated copy
    // would otherwise be traced as missed pixels.
    backend.presentedForm_ = nullptr;  // the next present is whole
    RepaintRequested();
}

// FailEffects and FailMusic live with the headless audio (audio_headless.cpp).

const TBitmap* OutputWindow() {
    TForm* top = ShownForm();
    // This is the form's live surface, not a copy, and null when no form is shown.
    return top ? top->Surface() : nullptr;
}

TForm* TopForm() { return ShownForm(); }

}  // namespace headless
