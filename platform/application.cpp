// The application object and its loop: queued messages pass the message
// hook, due timers fire one at a time, and what changed is presented after
// every handler.
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/backend.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/system_tick.h"

namespace {

// Runs the program's single event loop and decides what reaches the screen. Each pass of
// HandlePending polls the registered sources, runs queued calls, sends messages to the
// application's hook, fires due timers and records a frame if one is due. NextDeadline then tells
// the backend how long it may wait. The passes share one LoopState, whose form stack has the shown
// form at its back. Only the list of queued calls is guarded by a mutex; QueueCall fills it and
// wakes the backend.
std::map<int, std::function<void()>>& LoopSources() {
    static std::map<int, std::function<void()>> sources;
    return sources;
}
std::map<int, std::function<void(TForm*, bool)>>& VisibilityObservers() {
    static std::map<int, std::function<void(TForm*, bool)>> observers;
    return observers;
}
// Shared by loop sources and visibility observers, so an id is never used for both kinds.
int nextHookId = 1;

// How long after the closing key of --run-ms the main form is closed anyway.
constexpr std::int64_t kRunMsGraceMs = 500;
}  // namespace

// Never destroyed: the forms it owns live until the process ends, and no
// handler may run on a half torn-down application during exit.
TApplication* Application = new TApplication();
TScreen* Screen = new TScreen();

// The scenes see the logical screen; the output enlarges it.
int TScreen::Width() const { return platform::CurrentBackend().ScreenWidth() / platform::PixelScale(); }
int TScreen::Height() const { return platform::CurrentBackend().ScreenHeight() / platform::PixelScale(); }

namespace platform {

LoopState& Loop() {
    static LoopState state;
    return state;
}

// Clears the run's state but leaves timers, loop sources and observers registered. For keyAt,
// closeAt and nextRecordTick, -1 means switched off; recording starts at tick 0, so the first pass
// can already save a frame.
void ResetLoop() {
    LoopState& loop = Loop();
    loop.queue.clear();
    {
        std::lock_guard<std::mutex> lock(loop.callsMutex);
        loop.calls.clear();
    }
    loop.stack.clear();
    loop.presentedTop = nullptr;
    loop.wholePending = true;
    loop.mainClosed = false;
    loop.timerDepth = 0;
    loop.keyAt = loop.closeAt = -1;
    loop.nextRecordTick = -1;
    loop.recordCount = 0;
    const RunOptions& options = CurrentOptions();
    if (options.runMs) loop.keyAt = *options.runMs;
    if (!options.recordDir.empty()) loop.nextRecordTick = 0;
}

TForm* TopVisibleForm() {
    LoopState& loop = Loop();
    return loop.stack.empty() ? nullptr : loop.stack.back();
}

// Removing the form first keeps it in the stack at most once. It also clears presentedTop if this
// form was the one shown, so raising it again presents it whole.
void BringToTop(TForm* form) {
    RemoveFromStack(form);
    Loop().stack.push_back(form);
}

void RemoveFromStack(TForm* form) {
    auto& stack = Loop().stack;
    stack.erase(std::remove(stack.begin(), stack.end(), form), stack.end());
    if (Loop().presentedTop == form) Loop().presentedTop = nullptr;
}

// Because the round runs over a copy, an observer removed during it can still be called once more.
void NotifyVisibility(TForm* form, bool visible) {
    auto observers = VisibilityObservers();  // an observer may remove itself
    for (auto& [id, observer] : observers) observer(form, visible);
}

int AddLoopSource(std::function<void()> poll) {
    int id = nextHookId++;
    LoopSources()[id] = std::move(poll);
    return id;
}
void RemoveLoopSource(int id) { LoopSources().erase(id); }

int AddFormVisibilityObserver(std::function<void(TForm*, bool)> observer) {
    int id = nextHookId++;
    VisibilityObservers()[id] = std::move(observer);
    return id;
}
void RemoveFormVisibilityObserver(int id) { VisibilityObservers().erase(id); }

// This queue has no lock, unlike the list of calls, so another thread must use QueueCall instead.
void PostInput(const TMsg& msg) { Loop().queue.push_back(msg); }

bool LoopHasWork() { return !Loop().queue.empty() || CallsPending(); }

void RepaintRequested() { Loop().wholePending = true; }

void ScreenResized(bool atOnce) {
    auto refit = [] {
        for (TForm* form : Application->Forms()) form->Resized();
    };
    if (!atOnce) {
        Application->QueueCall(refit);
        return;
    }
    refit();
    PresentChanges();
}

// The main form is looked up when the call runs, not when the close is requested, so a form
// deleted in between is not used.
void CloseRequested() {
    Application->QueueCall([] {
        if (Application->MainForm) Application->MainForm->Close();
        else Application->Terminate();
    });
}

void RunPendingWork() { HandlePending(); }

bool LoopEnded() {
    if (!Application->Terminated()) return false;
    DispatchRemainingMessages();
    return true;
}

std::int64_t NextLoopDeadline() { return NextDeadline(); }

TForm* ShownForm() { return TopVisibleForm(); }

void ResetApplication() { Application->Reset(); }

bool CallsPending() {
    LoopState& loop = Loop();
    std::lock_guard<std::mutex> lock(loop.callsMutex);
    return !loop.calls.empty();
}

// A new top form or a pending whole repaint sends the full picture, which makes the collected
// dirty rectangles redundant. Otherwise only the rectangles go out, and nothing is sent when there
// are none.
void PresentChanges() {
    LoopState& loop = Loop();
    TForm* top = TopVisibleForm();
    Backend& backend = CurrentBackend();
    if (top != loop.presentedTop || loop.wholePending) {
        loop.presentedTop = top;
        loop.wholePending = false;
        if (top) top->ClearDirtyRects();
        backend.Present(top, {}, true);
        return;
    }
    if (!top) return;
    if (!backend.WantsRects()) {
        // Dropped even though nobody asked for them, or the list would keep collecting areas.
        top->ClearDirtyRects();
        return;
    }
    std::vector<TRect> rects = top->TakeDirtyRects();
    if (!rects.empty()) backend.Present(top, rects, false);
}

namespace {

// Saves at most one picture per pass and skips ticks that were missed. With an interval of 2
// ticks, a next tick of 0 and the present in tick 5, the next one becomes 6 and one picture is
// written. The tick moves on even when no form can be recorded.
void RecordFrame() {
    LoopState& loop = Loop();
    if (loop.nextRecordTick < 0) return;
    std::int64_t now = ProgramMs();
    if (now < TickMs(loop.nextRecordTick)) return;
    // Recording keeps the timers' tick: after the handlers of a tick, every
    // recordEveryMs rounded up to whole ticks.
    const RunOptions& options = CurrentOptions();
    while (TickMs(loop.nextRecordTick) <= now) loop.nextRecordTick += IntervalTicks(options.recordEveryMs);
    TForm* top = TopVisibleForm();
    if (!top || top->Surface()->Width() == 0) return;
    char name[32];
    // Counted up before use, so the first file is 000001.png; passes without a picture leave no
    // gap in the numbers.
    std::snprintf(name, sizeof name, "/%06d.png", ++loop.recordCount);
    try {
        SaveBitmapPNG(*ScreenPicture(*top), options.recordDir + name);
    } catch (const std::exception& e) {
        ReportOutputFailure(std::string("cannot record a frame: ") + e.what() + "; recording ends here");
        // Ends recording, so a folder that cannot be written is reported once and not at every
        // tick.
        loop.nextRecordTick = -1;
    }
}

void RunQueuedCalls() {
    LoopState& loop = Loop();
    if (!CallsPending()) return;  // most passes: no list to make and free
    // The calls are swapped out under the lock and run without it, so a call may queue another
    // without deadlocking. The new one waits for the next pass.
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(loop.callsMutex);
        calls.swap(loop.calls);
    }
    for (auto& call : calls) {
        call();
        PresentChanges();
    }
}

void DispatchQueuedMessages() {
    LoopState& loop = Loop();
    // Messages posted by a handler wait for the next pass.
    std::size_t count = loop.queue.size();
    // The empty check matters besides the count: a handler that calls ProcessMessages can drain
    // messages already counted here.
    for (std::size_t i = 0; i < count && !loop.queue.empty(); ++i) {
        TMsg msg = loop.queue.front();
        // Removed before the hook runs, so a nested pass cannot handle the same message twice.
        loop.queue.pop_front();
        bool handled = false;
        if (Application->OnMessage) Application->OnMessage(msg, handled);
        PresentChanges();
    }
}

// Ends a timed run in two stages. With runMs 2000 and a pass at 2010, the stop or the Escape key
// goes out then and closeAt becomes 2510. The key is posted after this pass has dispatched its
// messages, so the next pass handles it.
void CheckRunDeadline() {
    LoopState& loop = Loop();
    std::int64_t now = ProgramMs();
    if (loop.keyAt >= 0 && now >= loop.keyAt) {
        loop.keyAt = -1;
        loop.closeAt = now + kRunMsGraceMs;
        TraceEvent("run.end", {F("ms", (long long)now)});
        if (HackModeActive()) {
            // Input is the framework's business there; it stops us this way.
            RequestStop();
        } else {
            TForm* top = TopVisibleForm();
            PostInput(TMsg{top ? top->Handle() : 0, WM_KEYDOWN, VK_ESCAPE, 1});
        }
    } else if (loop.closeAt >= 0 && now >= loop.closeAt) {
        loop.closeAt = -1;
        if (Application->MainForm && !Application->Terminated()) Application->MainForm->Close();
        // Covers a main form that is absent or whose Close did not end the program.
        if (!Application->Terminated()) Application->Terminate();
    }
}

// Fires each due timer at most once per pass, measured against one reading of the clock. While a
// handler is running, timerDepth keeps nested passes from firing timers or touching the shared due
// list.
void FireDueTimers() {
    LoopState& loop = Loop();
    if (loop.timerDepth > 0 || loop.mainClosed || Application->Terminated()) return;
    std::int64_t now = ProgramMs();
    // Kept from pass to pass; a handler that runs the loop again finds
    // timerDepth set and never reaches it.
    std::vector<TTimer*>& due = loop.dueTimers;
    due.clear();
    for (TTimer* timer : loop.timers)
        if (timer->Enabled && timer->DueMs() <= now) due.push_back(timer);
    if (due.empty()) return;
    // Earliest first; equal times keep creation order.
    std::stable_sort(due.begin(), due.end(), [](TTimer* a, TTimer* b) { return a->DueMs() < b->DueMs(); });
    for (TTimer* timer : due) {
        if (loop.mainClosed || Application->Terminated()) return;
        // A handler before this one may have freed, stopped or restarted it.
        if (std::find(loop.timers.begin(), loop.timers.end(), timer) == loop.timers.end()) continue;
        // The search by address comes first, so a freed timer is not read here. A due time past
        // now means an earlier handler restarted it.
        if (!timer->Enabled || timer->DueMs() > now) continue;
        ++loop.timerDepth;
        try {
            timer->Fire();
        } catch (...) {
            // Without this, one throwing handler would leave the depth above 0 and no timer would
            // fire again.
            --loop.timerDepth;
            throw;
        }
        --loop.timerDepth;
        PresentChanges();
    }
}

}  // namespace

// The order matters: sources are polled first, so calls and messages they add are handled in the
// same pass, and recording comes last, so the picture shows what the handlers did. The sources are
// copied because a poll may add or remove one.
void HandlePending() {
    HandleStopRequest();
    auto sources = LoopSources();
    for (auto& [id, poll] : sources) poll();
    RunQueuedCalls();
    DispatchQueuedMessages();
    CheckRunDeadline();
    FireDueTimers();
    PresentChanges();  // an exposed window, a screen change
    RecordFrame();
}

// Has no count limit, so messages posted by the handlers are handled too. Queued calls and timers
// do not run here.
void DispatchRemainingMessages() {
    LoopState& loop = Loop();
    while (!loop.queue.empty()) {
        TMsg msg = loop.queue.front();
        loop.queue.pop_front();
        bool handled = false;
        if (Application->OnMessage) Application->OnMessage(msg, handled);
        PresentChanges();
    }
}

// Gives the earliest moment the loop has something to do, or -1 for nothing planned. At 1000, a
// timer due at 1040 gives 1040, or 1010 if a loop source needs polling; one overdue since 990
// gives 1000.
std::int64_t NextDeadline() {
    LoopState& loop = Loop();
    std::int64_t now = ProgramMs();
    if (!loop.queue.empty() || CallsPending()) return now;
    std::int64_t next = -1;
    auto consider = [&next](std::int64_t t) {
        if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    // Same conditions as in FireDueTimers: a timer that cannot fire now must not cut the wait
    // short, or a nested loop would spin on it.
    if (!loop.mainClosed && !Application->Terminated() && loop.timerDepth == 0)
        for (TTimer* timer : loop.timers)
            if (timer->Enabled) consider(timer->DueMs());
    consider(loop.keyAt);
    consider(loop.closeAt);
    if (loop.nextRecordTick >= 0) consider(TickMs(loop.nextRecordTick));  // frames are recorded on time even when nothing moves
    if (!LoopSources().empty()) consider(now + 10);
    if (next >= 0 && next < now) next = now;
    return next;
}

}  // namespace platform

TApplication::TApplication() = default;

void TApplication::Initialize() { platform::CurrentBackend(); }

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    // The first form created becomes the main one, so creation order decides which form Run shows.
    if (!MainForm) MainForm = form;
    form->FitSurface(false);
    TraceEvent("form.create", {F("form", form->Name)});
}

void TApplication::Forget(TForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (MainForm == form) MainForm = nullptr;
}

void TApplication::Run() {
    using namespace platform;
    if (!MainForm) return;  // nothing could ever end the loop
    // If the program was ended before Run, the main form is not shown, but the queued messages are
    // still dispatched.
    if (!terminated_) {
        MainForm->Show();
        PresentChanges();
    }
    while (!terminated_) {
        HandlePending();
        // A handler may have ended the program during the pass; waiting now could hold up the
        // exit.
        if (terminated_) break;
        CurrentBackend().WaitEvents(NextDeadline());
    }
    // Whatever was queued before the end is still handled.
    DispatchRemainingMessages();
}

void TApplication::ProcessMessages() {
    using namespace platform;
    // The present moment as deadline asks the backend to collect input without waiting.
    CurrentBackend().WaitEvents(ProgramMs());
    HandlePending();
}

void TApplication::Terminate() {
    terminated_ = true;
    // The loop may be waiting in the backend and would otherwise see the flag only at its next
    // deadline.
    platform::CurrentBackend().Wake();
}

void TApplication::ShowException(const std::exception& e) {
    ShowErrorBox(Title.empty() ? std::string("Zendrik Screen Saver") : Title, e.what());
}

void TApplication::PostMessage(const TMsg& msg) { platform::PostInput(msg); }

void TApplication::QueueCall(std::function<void()> fn) {
    platform::LoopState& loop = platform::Loop();
    {
        std::lock_guard<std::mutex> lock(loop.callsMutex);
        loop.calls.push_back(std::move(fn));
    }
    // Called after the lock is released, so the woken loop can take the call at once.
    platform::CurrentBackend().Wake();
}

void TApplication::Reset() {
    // Works on a copy, since a form's deletion may change forms_. Forms go in reverse order of
    // creation, the main form usually last.
    std::vector<TForm*> forms = forms_;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) delete *it;
    forms_.clear();
    Title.clear();
    MainForm = nullptr;
    OnMessage = nullptr;
    terminated_ = false;
}
