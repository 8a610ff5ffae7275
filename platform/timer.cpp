// Message-driven timers with a 10 ms floor, counted on program time.
#include <algorithm>

#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/runtime.h"

namespace {
constexpr int kTimerFloorMs = 10;

std::string OwnerName(const TForm* owner) { return owner ? owner->Name : std::string(); }
}  // namespace

TTimer::TTimer(TForm* owner, std::string name, int interval, bool enabled)
    : Enabled(enabled), Interval(interval), owner_(owner), name_(std::move(name)) {
    platform::Loop().timers.push_back(this);
    Enabled.onSet([this](const bool& on) {
        bool was = Enabled.get();
        Enabled.store(on);
        if (on) {
            Restart();
            TraceEvent("timer.enable", {F("form", OwnerName(owner_)), F("timer", name_), F("ms", Interval.get())});
        } else if (was) {
            TraceEvent("timer.disable", {F("form", OwnerName(owner_)), F("timer", name_)});
        }
    });
    Interval.onSet([this](const int& ms) {
        if (ms == Interval.get()) return;
        Interval.store(ms);
        Restart();
        TraceEvent("timer.interval", {F("form", OwnerName(owner_)), F("timer", name_), F("ms", ms)});
    });
    Restart();
}

TTimer::~TTimer() {
    auto& timers = platform::Loop().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::Restart() { due_ = ProgramMs() + std::max(Interval.get(), kTimerFloorMs); }

void TTimer::Fire() {
    // The next tick counts from this one's due time, so a slow handler does
    // not slow the timer down; it never bunches up ticks either.
    std::int64_t now = ProgramMs();
    due_ = std::max(due_ + std::max(Interval.get(), kTimerFloorMs), now);
    if (OnTimer) OnTimer();
}
