/*
 * Checks the trace log and file, timed runs, the recording of pictures, the program clock and the
 * time seed. Most tests build run options and pass them to StartWith, which replaces the running
 * platform, then let Advance or Application->Run move the virtual clock. Results are read from the
 * log in memory or from files in a folder of the test's own; trace files are read after
 * StopPlatform. The fixture then puts a plain headless platform back, so that no trace file,
 * recording or time limit carries over into the next test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system.h"
#include "probe_forms.h"

namespace {

namespace fs = std::filesystem;

fs::path TestDir(const std::string& name) {
    fs::path dir = fs::path(ZENDRIK_BINARY_DIR) / "test_output" / "platform_app" / name;
    // Leftovers must go: the recording tests look for numbered pictures, and one from an earlier
    // run or case would be counted as new.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Starts the platform the way the program does, from run options.
void StartWith(const RunOptions& options) {
    // The old platform stops before the application is reset and the new one starts. Clearing the
    // log comes last, so it holds only what the test itself causes.
    StopPlatform();
    Application->Reset();
    StartPlatform(options);
    ClearTraceLog();
}

struct Trace : ::testing::Test {
    void TearDown() override {
        StopPlatform();
        headless::Start();
    }
};

TEST_F(Trace, EventsCarryProgramTimeAndFields) {
    headless::Start();
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    headless::Advance(250);
    form->Show();
    ShowCursor(false);
    SetCursorPos(3, 4);
    SetScreenSaverRunning(true);
    std::vector<std::string> got;
    // Whole lines are compared, which pins the order of events and of their fields as well as the
    // values.
    for (const TraceRecord& r : TraceLog()) got.push_back(r.line);
    std::vector<std::string> want = {
        R"({"t":0,"ev":"form.create","form":"Probe1"})",
        R"({"t":250,"ev":"form.show","form":"Probe1"})",
        R"({"t":250,"ev":"cursor.show","on":false,"count":-1})",
        R"({"t":250,"ev":"cursor.set","x":3,"y":4,"ok":true})",
        R"({"t":250,"ev":"saver.running","on":true})",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(TraceLog()[1].t, 250);
    // Get returns the raw JSON text of a field, so a number comes back bare and a string keeps its
    // quotes.
    EXPECT_EQ(TraceLog()[1].Get("t"), "250");
    EXPECT_EQ(TraceLog()[1].Get("ev"), "\"form.show\"");
}

TEST_F(Trace, FileGetsOneJsonObjectPerLine) {
    fs::path file = TestDir("trace") / "run.jsonl";
    RunOptions options;
    options.headless = true;
    options.traceFile = file.string();
    StartWith(options);
    // The quote and the newline inside the text must be escaped, or the event would break its JSON
    // or spread over two lines.
    TraceEvent("test.note", {F("text", "a \"quoted\" word\n"), F("n", 3)});
    TraceEvent("test.other");
    StopPlatform();
    std::ifstream in(file);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, third));
    EXPECT_EQ(first, R"({"t":0,"ev":"test.note","text":"a \"quoted\" word\n","n":3})");
    EXPECT_EQ(second, R"({"t":0,"ev":"test.other"})");
}

// With a trace file, every running timer reports once a second how many
// of the ticks it was due on its handler ran on.
TEST_F(Trace, RunningTimersReportTheirTickRate) {
    fs::path file = TestDir("rate") / "run.jsonl";
    RunOptions options;
    options.headless = true;
    options.traceFile = file.string();
    StartWith(options);
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    form->AddTimer("Fast", 1, true);
    form->AddTimer("Slow", 100, true);
    // Seven ticks are 109.375 ms, so ten steps of the slow timer take 1093.75 ms. Two such rounds
    // end by 2187.5 ms and a third would need 3281.25, hence at least two reports, against three
    // for the fast timer.
    headless::Advance(3100);
    StopPlatform();
    std::ifstream in(file);
    int fast = 0, slow = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"timer.rate\"") == std::string::npos) continue;
        const bool isFast = line.find("\"timer\":\"Fast\"") != std::string::npos;
        (isFast ? fast : slow) += 1;
        // The first whole second: 64 ticks for the fast one; ten steps of seven
        // ticks for the slow one.
        EXPECT_NE(line.find(isFast ? "\"fired\":64,\"due\":64" : "\"fired\":10,\"due\":10"), std::string::npos)
            << line;
    }
    EXPECT_EQ(fast, 3);
    EXPECT_GE(slow, 2);
}

TEST_F(Trace, RunMsClosesWithAKeyPress) {
    RunOptions options;
    options.headless = true;
    options.runMs = 1000;
    StartWith(options);
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    TTimer* frame = form->AddTimer("Timer1", 1, true);
    int frames = 0;
    frame->OnTimer = [&] { ++frames; };
    std::uint32_t closedBy = 0;
    // The key press that ends the run passes through this hook like real input, and closing the
    // main form here makes Run return.
    Application->OnMessage = [&](TMsg& msg, bool&) {
        if (msg.message == WM_KEYDOWN) {
            closedBy = msg.message;
            form->Close();
        }
    };
    Application->Run();
    EXPECT_EQ(closedBy, WM_KEYDOWN);
    EXPECT_EQ(ProgramMs(), 1000);
    // 64 ticks of 15.625 ms make exactly 1000 ms, so the tick that falls on the limit still
    // counts.
    EXPECT_EQ(frames, 64);  // a system tick each, the last at 1000
}

TEST_F(Trace, RunMsClosesTheMainFormWhenNoHookDoes) {
    RunOptions options;
    options.headless = true;
    options.runMs = 300;
    StartWith(options);
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(TracedForms("form.close"), (std::vector<std::string>{"\"Probe1\""}));
    // Without a hook the key press at 300 ms closes nothing, and the main form is closed some time
    // after it.
    EXPECT_GT(ProgramMs(), 300);
}

TEST_F(Trace, RecordWritesTheOutputWindowAsNumberedPictures) {
    fs::path dir = TestDir("record");
    RunOptions options;
    options.headless = true;
    options.screenWidth = 64;
    options.screenHeight = 48;
    options.runMs = 350;
    options.recordDir = dir.string();
    // 100 ms rounds up to seven ticks. The first picture is taken at the start and the others at
    // about 109, 218 and 328 ms; the next would fall at 437, past the 350 ms limit, so there are
    // four.
    options.recordEveryMs = 100;
    StartWith(options);
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    form->WindowState = wsMaximized;
    form->Color = clRed;
    TTimer* frame = form->AddTimer("Timer1", 1, true);
    // The modulo keeps x inside the 64 pixel width. Drawing stays on row 10, so the corner checked
    // below keeps the form's colour.
    frame->OnTimer = [&] { form->Canvas()->SetPixel(int(ProgramMs() / 10) % 64, 10, clWhite); };
    Application->OnMessage = [&](TMsg& msg, bool&) {
        if (msg.message == WM_KEYDOWN) form->Close();
    };
    Application->Run();
    for (const char* name : {"000001.png", "000002.png", "000003.png", "000004.png"}) {
        ASSERT_TRUE(fs::exists(dir / name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "000005.png"));
    TBitmap last;
    last.LoadFromFile((dir / "000004.png").string());
    EXPECT_EQ(last.Width(), 64);
    EXPECT_EQ(last.Canvas()->Pixel(0, 0), clRed);
}

// Recording keeps the system tick: an interval below a tick records once
// after every tick, so every frame once; 40 ms is three ticks.
TEST_F(Trace, RecordFollowsTheSystemTick) {
    // Each list gives the number of ticks that had fired when each picture was taken. Six ticks
    // end at 93.75 ms and the seventh at 109.375, so a run of 100 ms stops at 6.
    struct { int everyMs; std::vector<int> drawnTicks; } cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6}},
        {15, {0, 1, 2, 3, 4, 5, 6}},
        {40, {0, 3, 6}},
    };
    for (const auto& c : cases) {
        fs::path dir = TestDir("record_tick");
        RunOptions options;
        options.headless = true;
        options.screenWidth = 16;
        options.screenHeight = 4;
        options.runMs = 100;
        options.recordDir = dir.string();
        options.recordEveryMs = c.everyMs;
        StartWith(options);
        ProbeForm<1>* form = nullptr;
        Application->CreateForm(form);
        form->WindowState = wsMaximized;
        form->Color = clBlack;
        TTimer* frame = form->AddTimer("Timer1", 1, true);
        int drawn = 0;
        // The row of white pixels works as a counter that can be read back from the picture. At
        // most a handful of frames are drawn, well within the 16 pixel width.
        frame->OnTimer = [&] { form->Canvas()->SetPixel(drawn++, 0, clWhite); };  // one pixel a frame
        Application->OnMessage = [&](TMsg& msg, bool&) {
            if (msg.message == WM_KEYDOWN) form->Close();
        };
        Application->Run();
        auto file = [&](int n) {
            char name[16];
            std::snprintf(name, sizeof name, "%06d.png", n);
            return dir / name;
        };
        std::vector<int> got;  // the frames drawn before each picture
        // Numbering starts at 1 without gaps, so the first missing file ends the list.
        for (int n = 1; fs::exists(file(n)); ++n) {
            TBitmap picture;
            picture.LoadFromFile(file(n).string());
            int white = 0;
            for (int x = 0; x < 16; ++x) white += picture.Canvas()->Pixel(x, 0) == clWhite;
            got.push_back(white);
        }
        EXPECT_EQ(got, c.drawnTicks) << "every " << c.everyMs << " ms";
    }
}

}  // namespace

namespace {

// Real sleep must not move the virtual clock, or the exact times in the other tests would depend
// on the machine's speed. With realtime set, the same sleep shows up as at least 30 ms, since
// sleep_for may take longer but not less.
TEST_F(Trace, VirtualClockStandsStillUnlessRealtime) {
    RunOptions options;
    options.headless = true;
    StartWith(options);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ProgramMs(), 0);

    options.realtime = true;
    StartWith(options);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(ProgramMs(), 30);
}

// Hacks that a framework starts together, one per monitor, play scenes of
// their own: the same second seeds them apart. Other runs seed with the clock.
TEST_F(Trace, HacksStartedInTheSameSecondTakeTheirOwnSeeds) {
    RunOptions options;
    options.headless = true;
    std::time_t before = 0, after = 0;
    unsigned left = 0, right = 0, plain = 0;
    // The seeds can only be compared if all three were taken within one second; otherwise the
    // clock alone could set them apart. The round is repeated until the time before and after
    // agrees.
    do {
        before = std::time(nullptr);
        // The two ids differ only in their high bits, so both must still lead to different seeds.
        options.windowId = 0x1200007;
        StartWith(options);
        left = TimeSeed();
        options.windowId = 0x1400007;
        StartWith(options);
        right = TimeSeed();
        // Without a window id the seed is the plain clock time, which the last check compares
        // directly.
        options.windowId.reset();
        StartWith(options);
        plain = TimeSeed();
        after = std::time(nullptr);
    } while (before != after);
    EXPECT_NE(left, right);
    EXPECT_NE(left, plain);
    EXPECT_EQ(plain, unsigned(before));
}

TEST_F(Trace, TimeSeedIsTheSeedPlusProgramSeconds) {
    headless::Start(800, 600, 7);
    EXPECT_EQ(TimeSeed(), 7u);
    // 2500 ms count as two whole seconds, so the seed goes from 7 to 9 and the half second is
    // dropped.
    headless::Advance(2500);
    EXPECT_EQ(TimeSeed(), 9u);
}

}  // namespace
