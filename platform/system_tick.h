// The system tick that timers fire on, the same on every backend.
//
// The clock that paces the program ticks 64 times a second (15.625 ms), the
// default clock tick of the platform the program was made for. A timer only
// ever fires on a tick, and its interval is rounded up to whole ticks: a 1 ms
// timer (or 0, or anything up to 15 ms) fires on every tick, 64 times a
// second; a 75 ms one every 5 ticks (78.125 ms); a 100 ms one every 7 ticks
// (109.375 ms).
//
// Program time is kept in whole milliseconds from the start of the backend.
// Tick k falls at k * 15.625 ms, which is program ms floor(k * 125 / 8): the
// millisecond in which it falls. So the ticks of the first second are at
// 0, 15, 31, 46, 62, 78, 93, 109, 125, ... 984 and tick 64 at 1000; every
// eighth tick is on a whole multiple of 125 ms. The headless virtual clock
// jumps from tick to tick; a real clock waits until that millisecond.
//
// A timer enabled, or given a new interval, at program ms t fires first
// IntervalTicks(Interval) ticks after TickAt(t), the last tick at or before t
// (a handler running on tick k enables at tick k), and then every
// IntervalTicks(Interval) ticks after the tick it was due on. Ticks missed
// while a handler overran come as one late tick, at once, never as a burst;
// then the timer goes on from the next system tick.
//
// Recording the output window (--record-every-ms) follows the same rule.
#pragma once
#include <cstdint>

namespace platform {

constexpr std::int64_t kTicksPerSecond = 64;

// The program ms at which tick k falls (k >= 0).
constexpr std::int64_t TickMs(std::int64_t tick) { return tick * 125 / 8; }

// The last tick at or before program ms ms (ms >= 0).
constexpr std::int64_t TickAt(std::int64_t ms) { return (ms * 8 + 7) / 125; }

// An interval in ms rounded up to whole ticks; at least one tick.
constexpr std::int64_t IntervalTicks(std::int64_t ms) { return ms <= 0 ? 1 : (ms * 8 + 124) / 125; }

static_assert(TickMs(1) == 15 && TickMs(2) == 31 && TickMs(8) == 125 && TickMs(64) == 1000);
static_assert(TickAt(14) == 0 && TickAt(15) == 1 && TickAt(30) == 1 && TickAt(31) == 2 && TickAt(1000) == 64);
static_assert(IntervalTicks(0) == 1 && IntervalTicks(1) == 1 && IntervalTicks(15) == 1 && IntervalTicks(16) == 2);
static_assert(IntervalTicks(75) == 5 && IntervalTicks(100) == 7 && IntervalTicks(125) == 8);

}  // namespace platform
