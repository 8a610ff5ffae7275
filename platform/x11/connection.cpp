#include "platform/x11/connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::x11 {

namespace {

int OnConnectionLost(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    std::fprintf(stderr, "zendrikss: lost the connection to the X server%s%s; ending\n", name ? " " : "",
                 name ? name : "");
    std::fflush(stderr);
    _exit(1);
}

// One try at XOpenDisplay on a thread of its own, so that a server which
// never answers leaves only that thread waiting.
struct OpenAttempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Display* display = nullptr;
};

// How long a server that refuses us is tried again: Xvfb refuses
// connections for a moment while it resets after its last client left.
constexpr auto kRefusedRetryFor = std::chrono::milliseconds(1000);
constexpr auto kRefusedPause = std::chrono::milliseconds(40);

DisplayAnswer Connect(int timeoutMs) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0]) return DisplayAnswer::Unreachable;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto attempt = std::make_shared<OpenAttempt>();
        std::thread([attempt] {
            Display* display = XOpenDisplay(nullptr);
            std::lock_guard<std::mutex> lock(attempt->mutex);
            attempt->display = display;
            attempt->finished = true;
            attempt->done.notify_all();
        }).detach();
        std::unique_lock<std::mutex> lock(attempt->mutex);
        if (!attempt->done.wait_until(lock, deadline, [&] { return attempt->finished; })) return DisplayAnswer::Silent;
        if (attempt->display) {
            static Display* held = attempt->display;  // never closed: see the header
            (void)held;
            return DisplayAnswer::Answers;
        }
        lock.unlock();
        const auto now = Clock::now();
        if (now - start >= kRefusedRetryFor || now + kRefusedPause >= deadline) return DisplayAnswer::Unreachable;
        std::this_thread::sleep_for(kRefusedPause);
    }
}

}  // namespace

void InstallConnectionLossHandler() { XSetIOErrorHandler(OnConnectionLost); }

DisplayAnswer HoldConnection(int timeoutMs) {
    // Once: after a silent server, the thread still waiting in XOpenDisplay
    // holds Xlib's lock, and any further Xlib call would wait with it.
    static const DisplayAnswer answer = [timeoutMs] {
        InstallConnectionLossHandler();
        return Connect(timeoutMs);
    }();
    return answer;
}

}  // namespace platform::x11
