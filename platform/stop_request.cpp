// Ending a run from outside: SIGTERM, SIGINT and SIGHUP (a screen saver
// framework stops its hack with SIGTERM; the terminal or the login going away
// sends SIGHUP). The signal handler only sets a flag; the loop picks it up
// between handlers, so nothing runs in the middle of a frame. Should the loop
// be stuck elsewhere (a blocking write, a call into a server that went
// quiet), a watchdog ends the process a little later all the same.
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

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
#ifndef _WIN32
// Well past the loop's own grace: the clean close always wins when it can.
constexpr auto kWatchdogDelay = std::chrono::milliseconds(2000);

sem_t watchdogWake;  // posted by the signal handler (sem_post is async-signal-safe)
std::atomic<int> watchdogSignal{0};

// Waits for the first stop signal, gives the loop its chance to close the
// run, then ends the process with the signal's usual status.
void Watchdog() {
    while (sem_wait(&watchdogWake) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(kWatchdogDelay);
    int signal = watchdogSignal.load();
    char text[160];
    int n = std::snprintf(text, sizeof text,
                          "zendrikss: the run did not close within %d ms of signal %d (%s); ending it now\n",
                          int(kWatchdogDelay.count()), signal, strsignal(signal));
    if (n > 0) (void)!write(2, text, std::size_t(n) < sizeof text ? std::size_t(n) : sizeof text - 1);
    _exit(128 + signal);
}

#endif

extern "C" void OnStopSignal(int signal) {
    int saved = errno;
    stopSignal.store(signal);
    stopRequested.store(true);
#ifndef _WIN32
    int none = 0;
    if (watchdogSignal.compare_exchange_strong(none, signal)) sem_post(&watchdogWake);
#endif
    errno = saved;
}

}  // namespace

bool HackModeActive() { return IsHackMode(CurrentOptions()); }

void RequestStop() { stopRequested.store(true); }

void CatchStopSignals(std::function<void()> onStop) {
    StopHandler() = std::move(onStop);
    requestsHandled = 0;
    stopRequested.store(false);
#ifndef _WIN32
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    static bool watching = false;
    if (!watching) {
        watching = true;
        sem_init(&watchdogWake, 0, 0);
        std::thread(Watchdog).detach();
    }
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#else
    // Windows has the plain C handlers, and neither SIGHUP nor the watchdog.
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
