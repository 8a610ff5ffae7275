#include <gtest/gtest.h>

#include "probe_forms.h"

namespace {

struct Timers : ::testing::Test {
    void SetUp() override {
        headless::Start();
        Application->CreateForm(form);
    }
    ProbeForm<1>* form = nullptr;
};

TEST_F(Timers, TickAtTheirIntervalRoundedUpToWholeSystemTicks) {
    // 64 system ticks a second: 15 ms and less is one tick, 16 two, 75 five
    // (78.125 ms), 100 seven (109.375 ms), 250 exactly sixteen.
    struct { int interval, ticksInASecond; } cases[] = {{1, 64},  {0, 64},   {-5, 64}, {10, 64}, {15, 64},
                                                        {16, 32}, {75, 12},  {100, 9}, {250, 4}, {1000, 1},
                                                        {1001, 0}};
    for (auto c : cases) {
        headless::Start();
        TForm owner("Owner");
        TTimer* timer = owner.AddTimer("T", c.interval, true);
        int ticks = 0;
        timer->OnTimer = [&] { ++ticks; };
        headless::Advance(1000);
        EXPECT_EQ(ticks, c.ticksInASecond) << "interval " << c.interval;
    }
}

TEST_F(Timers, FireOnTheSystemTickInWholeProgramMilliseconds) {
    // Tick k falls at k * 15.625 ms, in program ms floor(k * 125 / 8).
    struct { int interval; std::vector<std::int64_t> at; } cases[] = {
        {1, {15, 31, 46, 62, 78, 93, 109, 125, 140, 156, 171, 187, 203, 218, 234, 250}},
        {20, {31, 62, 93, 125, 156, 187, 218, 250}},
        {75, {78, 156, 234}},
    };
    for (const auto& c : cases) {
        headless::Start();
        TForm owner("Owner");
        TTimer* timer = owner.AddTimer("T", c.interval, true);
        std::vector<std::int64_t> at;
        timer->OnTimer = [&] { at.push_back(ProgramMs()); };
        headless::Advance(250);
        EXPECT_EQ(at, c.at) << "interval " << c.interval;
    }
}

TEST_F(Timers, EnabledBetweenTicksCountFromTheLastTick) {
    TTimer* timer = form->AddTimer("Timer1", 20, false);
    std::vector<std::int64_t> at;
    timer->OnTimer = [&] { at.push_back(ProgramMs()); };
    headless::Advance(20);  // between the ticks at 15 and 31
    timer->Enabled = true;  // two ticks after the one at 15
    headless::Advance(60);
    EXPECT_EQ(at, (std::vector<std::int64_t>{46, 78}));
}

TEST_F(Timers, ASlowHandlerDelaysOneTickAndNeverBunchesThem) {
    TTimer* timer = form->AddTimer("Timer1", 1, true);
    std::vector<std::int64_t> at;
    timer->OnTimer = [&] {
        at.push_back(ProgramMs());
        if (at.size() == 2) headless::Advance(50);  // the handler takes 50 ms
    };
    headless::Advance(130);
    // Ticks at 46, 62 and 78 were missed: one late tick at 81, then the
    // regular ones again.
    EXPECT_EQ(at, (std::vector<std::int64_t>{15, 31, 81, 93, 109, 125}));
}

TEST_F(Timers, FireByDueTimeThenCreationOrder) {
    std::vector<std::string> order;
    TTimer* slow = form->AddTimer("Slow", 40, false);
    TTimer* a = form->AddTimer("A", 20, false);
    TTimer* b = form->AddTimer("B", 20, false);
    for (TTimer* t : {slow, a, b}) t->OnTimer = [&order, t] { order.push_back(t->Name()); };
    b->Enabled = true;  // enabled first, but created after A
    a->Enabled = true;
    slow->Enabled = true;
    headless::Advance(100);  // A and B at 31, Slow at 46, A and B at 62, all three at 93
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Slow", "A", "B", "Slow", "A", "B"}));
}

TEST_F(Timers, WritingEnabledOrANewIntervalRestartsTheCountdown) {
    TTimer* timer = form->AddTimer("Timer1", 50, true);  // four ticks: due at 62
    std::vector<std::int64_t> at;
    timer->OnTimer = [&] { at.push_back(ProgramMs()); };
    headless::Advance(40);
    timer->Enabled = true;  // countdown starts again from the tick at 31
    headless::Advance(40);
    timer->Interval = 50;  // the same interval: no restart
    headless::Advance(20);  // fires at 93
    timer->Interval = 30;  // two ticks, from the tick at 93
    headless::Advance(40);
    timer->Enabled = false;
    headless::Advance(100);
    EXPECT_EQ(at, (std::vector<std::int64_t>{93, 125}));
}

TEST_F(Timers, TraceEnableDisableAndInterval) {
    TTimer* timer = form->AddTimer("Timer2", 75);
    timer->Enabled = true;
    timer->Interval = 20;
    timer->Enabled = false;
    timer->Enabled = false;  // already off: nothing happened
    std::vector<std::string> lines;
    for (const TraceRecord& r : TraceLog())
        if (r.ev.rfind("timer.", 0) == 0) lines.push_back(r.ev + " " + r.Get("form") + " " + r.Get("timer") + " " + r.Get("ms"));
    EXPECT_EQ(lines, (std::vector<std::string>{"timer.enable \"Probe1\" \"Timer2\" 75",
                                               "timer.interval \"Probe1\" \"Timer2\" 20",
                                               "timer.disable \"Probe1\" \"Timer2\" "}));
}

TEST_F(Timers, NeverReenteredFromAHandler) {
    TTimer* timer = form->AddTimer("Timer1", 10, true);
    TTimer* other = form->AddTimer("Timer2", 10, true);
    int depth = 0, deepest = 0, ticks = 0, otherTicks = 0;
    bool sawInput = false;
    timer->OnTimer = [&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        headless::Inject(TMsg{0, WM_MOUSEMOVE, 0, 0});
        Application->ProcessMessages();  // input is handled, no timer fires in here
        --depth;
    };
    other->OnTimer = [&] {
        ++otherTicks;
        EXPECT_EQ(depth, 0);
    };
    Application->OnMessage = [&](TMsg&, bool&) { sawInput = true; };
    headless::Advance(100);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ticks, 6);  // ticks at 15, 31, 46, 62, 78 and 93
    EXPECT_EQ(otherTicks, 6);
    EXPECT_TRUE(sawInput);
}

TEST_F(Timers, NoneFiresOnceTheMainFormClosed) {
    TTimer* closer = form->AddTimer("Closer", 50, true);
    TTimer* sameTime = form->AddTimer("SameTime", 50, true);
    TTimer* later = form->AddTimer("Later", 70, true);
    int late = 0;
    int messages = 0;
    closer->OnTimer = [&] {
        headless::Inject(TMsg{form->Handle(), WM_MOUSEMOVE, 0, 0});
        form->Close();
    };
    sameTime->OnTimer = [&] { ++late; };
    later->OnTimer = [&] { ++late; };
    Application->OnMessage = [&](TMsg&, bool&) { ++messages; };
    headless::Advance(200);
    headless::Inject(TMsg{form->Handle(), WM_KEYDOWN, 'X', 0});
    Application->ProcessMessages();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(messages, 2);  // pending input is still handled
}

TEST_F(Timers, AdvanceUntilStopsWhenThePredicateHolds) {
    TTimer* timer = form->AddTimer("Timer1", 75, true);
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    EXPECT_TRUE(headless::AdvanceUntil([&] { return ticks == 3; }, 1000));
    EXPECT_EQ(ProgramMs(), 234);  // the fifteenth system tick
    EXPECT_FALSE(headless::AdvanceUntil([&] { return ticks == 100; }, 300));
    EXPECT_EQ(ProgramMs(), 534);
}

}  // namespace
