// Ending a run from outside: SIGTERM and SIGINT (a screen saver framework
// stops its hack with SIGTERM). The signal handler only sets a flag; the loop
// picks it up between handlers, so nothing runs in the middle of a frame.
#include <signal.h>

#include <atomic>
#include <cerrno>

#include "platform/backend.h"
#include "platform/loop.h"
#include "platform/runtime.h"
#include "platform/system.h"

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

std::function<void()>& StopHandler() {
    static std::function<void()> handler;
    return handler;
}
int requestsHandled = 0;
constexpr std::int64_t kStopGraceMs = 1000;

extern "C" void OnStopSignal(int signal) {
    int saved = errno;
    stopSignal.store(signal);
    stopRequested.store(true);
    errno = saved;
}

}  // namespace

bool HackModeActive() { return IsHackMode(CurrentOptions()); }

void RequestStop() { stopRequested.store(true); }

void CatchStopSignals(std::function<void()> onStop) {
    StopHandler() = std::move(onStop);
    requestsHandled = 0;
    stopRequested.store(false);
#ifdef SA_RESTART
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#else
    // Systems without sigaction (Windows) have the plain C handlers.
    signal(SIGTERM, OnStopSignal);
    signal(SIGINT, OnStopSignal);
#endif
}

namespace platform {

void HandleStopRequest() {
    // Never from inside a handler that pumps the loop itself.
    if (Loop().timerDepth > 0 || !stopRequested.exchange(false)) return;
    int signal = stopSignal.exchange(0);
    TraceEvent("run.stop", {F("signal", signal)});
    if (Application->Terminated()) return;
    if (++requestsHandled == 1) {
        // Should the handler not end the run, the main form closes soon after.
        Loop().closeAt = ProgramMs() + kStopGraceMs;
        if (StopHandler()) StopHandler()();
        else if (Application->MainForm) Application->MainForm->Close();
        else Application->Terminate();
    } else {
        Application->Terminate();
    }
    PresentChanges();
}

}  // namespace platform
