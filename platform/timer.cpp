// Message-driven timers, counted in system ticks of program time.
#include <algorithm>

#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/runtime.h"
#include "platform/system_tick.h"

namespace {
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

std::int64_t TTimer::DueMs() const { return platform::TickMs(dueTick_); }

void TTimer::Restart() {
    dueTick_ = platform::TickAt(ProgramMs()) + platform::IntervalTicks(Interval.get());
    rateSince_ = -1;
}

// Once a second, while a trace file is written, how many of the ticks this
// timer was due on in that second its handler actually ran on: a frame
// timer that cannot keep up shows fewer fired than due.
void TTimer::CountRate(std::int64_t nowMs, std::int64_t missedTicks) {
    if (!TraceFileOpen()) return;
    if (rateSince_ < 0) {
        rateSince_ = nowMs;
        rateFired_ = rateDue_ = 0;
        return;
    }
    rateFired_ += 1;
    rateDue_ += 1 + missedTicks;
    if (nowMs - rateSince_ < 1000) return;
    TraceEvent("timer.rate", {F("form", OwnerName(owner_)), F("timer", name_), F("fired", (long long)rateFired_),
                              F("due", (long long)rateDue_), F("ms", (long long)(nowMs - rateSince_))});
    rateSince_ = nowMs;
    rateFired_ = rateDue_ = 0;
}

void TTimer::Fire() {
    // The next tick counts from this one's due tick, so a slow handler does
    // not slow the timer down. Ticks missed while a handler ran come as one
    // late tick, then the timer goes on from the next system tick.
    const std::int64_t nowMs = ProgramMs(), nowTick = platform::TickAt(nowMs);
    const std::int64_t step = platform::IntervalTicks(Interval.get());
    CountRate(nowMs, std::max<std::int64_t>(0, (nowTick - dueTick_) / step));
    dueTick_ = std::max(dueTick_ + step, nowTick + 1);
    if (OnTimer) OnTimer();
}
