// The real backend under a display (CI runs these under xvfb-run).
#include <gtest/gtest.h>

#include "x11/pointer_focus.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/system_tick.h"
#include "platform/x11/root_capture.h"

namespace {

// Borderless, maximized and black, so the form's client area covers the display and a pixel of a
// root capture can be compared with the form pixel at the same coordinates.
struct ScreenForm : TForm {
    ScreenForm() : TForm("Screen") {
        WindowState = wsMaximized;
        BorderStyle = bsNone;
        Color = clBlack;
    }
};

// Gives a test a platform started afresh on the real display, and two helpers that run the message
// loop by hand, since most tests here do not call Application->Run.
struct SdlBackend : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(platform::x11::HoldDisplayConnection());
        // Stops whatever platform an earlier test left in place before the application is reset
        // and a new one is started with default options.
        StopPlatform();
        Application->Reset();
        RunOptions options;
        StartPlatform(options);
    }
    // Runs even when SetUp skipped or failed, so it must cope with a platform that was not
    // started.
    void TearDown() override {
        Application->Reset();
        StopPlatform();
    }
    // Runs the loop on the wall clock until done holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, int maxMs) {
        // The steady clock keeps the deadline right if the system time is changed while a test
        // waits.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            // Messages are handled before done is asked, so a condition that depends on them can
            // hold on the first pass. The short sleep below keeps the wait from taking a whole
            // processor.
            Application->ProcessMessages();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the deadline, so a condition that came true during the last sleep
        // still counts.
        return done();
    }
    static void Pump(int ms) {
        // A condition that never holds makes the wait last the full time.
        PumpUntil([] { return false; }, ms);
    }
};

TEST_F(SdlBackend, ScreenIsTheDisplay) {
    auto root = platform::x11::CaptureRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(Screen->Width(), root->Width());
    EXPECT_EQ(Screen->Height(), root->Height());
}

TEST_F(SdlBackend, DesktopSnapshotReadsTheRootWindow) {
    // The root gets a known colour while no form is shown. A missing xsetroot gives a nonzero
    // result and ends the test here.
    ASSERT_EQ(std::system("xsetroot -solid '#336699'"), 0);
    auto shot = CaptureDesktop();
    ASSERT_EQ(shot->Width(), Screen->Width());
    EXPECT_EQ(shot->Canvas()->Pixel(10, 10), RGB(0x33, 0x66, 0x99));
    // The last pixel shows that the copy reaches the far corner and is not just the right size.
    EXPECT_EQ(shot->Canvas()->Pixel(shot->Width() - 1, shot->Height() - 1), RGB(0x33, 0x66, 0x99));
}

TEST_F(SdlBackend, WindowShowsTheFormAndItsChanges) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    form->Color = RGB(200, 30, 60);
    form->Show();
    Application->ProcessMessages();
    TColor painted = RGB(200, 30, 60);
    auto first = platform::x11::CaptureRoot();
    ASSERT_TRUE(first);
    // The window may take a moment to map.
    ASSERT_TRUE(PumpUntil([&] {
        // Each poll replaces the capture, so the check after the wait reads the very picture that
        // satisfied it.
        first = platform::x11::CaptureRoot();
        return first && first->Canvas()->Pixel(5, 5) == painted;
    }, 3000));
    EXPECT_EQ(first->Canvas()->Pixel(form->ClientWidth() - 1, form->ClientHeight() - 1), painted);

    // A change made in a timer tick reaches the screen; the rest stays.
    TTimer* timer = form->AddTimer("Timer1", 1, true);
    // The handler turns its own timer off, so the drawing is done in a single tick.
    timer->OnTimer = [&] {
        form->Canvas()->Brush.Color = RGB(10, 250, 90);
        form->Canvas()->FillRect(Rect(100, 80, 140, 100));
        form->Canvas()->SetPixel(300, 200, clWhite);
        timer->Enabled = false;
    };
    std::unique_ptr<TBitmap> shot;
    // The white dot is drawn last. Once it is on the screen, the other pixels are read from that
    // same capture.
    ASSERT_TRUE(PumpUntil([&] {
        shot = platform::x11::CaptureRoot();
        return shot && shot->Canvas()->Pixel(300, 200) == clWhite;
    }, 3000));
    EXPECT_EQ(shot->Canvas()->Pixel(100, 80), RGB(10, 250, 90));
    EXPECT_EQ(shot->Canvas()->Pixel(139, 99), RGB(10, 250, 90));
    // FillRect leaves out the right and bottom edges: the fill covers x 100 to 139 and y 80 to 99,
    // so (139, 99) is green and (140, 100) keeps the form's colour.
    EXPECT_EQ(shot->Canvas()->Pixel(140, 100), painted);
    EXPECT_EQ(shot->Canvas()->Pixel(301, 200), painted);
}

TEST_F(SdlBackend, TimersKeepTheSystemTickOnTheWallClock) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    TTimer* timer = form->AddTimer("Timer1", 1, true);
    int ticks = 0;
    timer->OnTimer = [&] {
        // Closing the form on the 30th tick ends Application->Run, so the test needs no deadline
        // of its own.
        if (++ticks == 30) form->Close();
    };
    std::int64_t start = ProgramMs();
    Application->Run();
    std::int64_t elapsed = ProgramMs() - start;
    EXPECT_EQ(ticks, 30);
    // A 1 ms timer ticks on each of the next 30 system ticks, 64 a second.
    EXPECT_GE(ProgramMs(), platform::TickMs(platform::TickAt(start) + 30));
    // The first tick may come almost at once, which leaves 29 full intervals. At 1000 / 64 =
    // 15.625 ms they last about 453 ms; the test asks for at least 29 * 15 = 435.
    EXPECT_GE(elapsed, 29 * 15);
}

TEST_F(SdlBackend, CursorOperationsMoveThePointer) {
    ASSERT_TRUE(SetCursorPos(100, 120));
    // Gives the pointer move time to go through before the position is read back.
    Pump(50);
    TPoint p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p, Point(100, 120));
    // ShowCursor returns a display count, not a success flag: hiding takes it from 0 to -1 and
    // showing brings it back to 0, so the pair leaves the count as it was.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

TEST_F(SdlBackend, InputArrivesAsWindowMessages) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    std::vector<TMsg> seen;
    // Records messages without touching the second argument, so their normal handling is left
    // alone.
    Application->OnMessage = [&](TMsg& msg, bool&) { seen.push_back(msg); };
    form->Show();
    // The window has to be mapped before xdotool sends input, or the events would go elsewhere.
    Pump(300);
    auto saw = [&](std::uint32_t message) {
        for (const TMsg& m : seen)
            if (m.message == message) return true;
        return false;
    };
    ASSERT_EQ(std::system("xdotool mousemove 200 150"), 0);
    ASSERT_TRUE(PumpUntil([&] { return saw(WM_MOUSEMOVE); }, 3000));
    EXPECT_TRUE(saw(WM_SETCURSOR));
    for (const TMsg& m : seen) {
        if (m.message == WM_MOUSEMOVE) { EXPECT_EQ(m.hwnd, form->Handle()); }
    }

    // X numbers the buttons 1 left, 2 middle and 3 right, so click 3 has to arrive as the right
    // button and click 2 as the middle one.
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    EXPECT_TRUE(PumpUntil([&] { return saw(WM_LBUTTONDOWN) && saw(WM_LBUTTONUP); }, 3000));
    ASSERT_EQ(std::system("xdotool click 3"), 0);
    EXPECT_TRUE(PumpUntil([&] { return saw(WM_RBUTTONDOWN) && saw(WM_RBUTTONUP); }, 3000));
    ASSERT_EQ(std::system("xdotool click 2"), 0);
    EXPECT_TRUE(PumpUntil([&] { return saw(WM_MBUTTONDOWN) && saw(WM_MBUTTONUP); }, 3000));
    ASSERT_EQ(std::system("xdotool click 4"), 0);  // the wheel, one notch up
    ASSERT_TRUE(PumpUntil([&] { return saw(WM_MOUSEWHEEL); }, 3000));
    for (const TMsg& m : seen) {
        // The high word of wParam is the signed wheel movement, 120 for one notch. The cast to 16
        // bits keeps the sign, so a notch down would read as -120.
        if (m.message == WM_MOUSEWHEEL) { EXPECT_EQ(std::int16_t(m.wParam >> 16), 120); }
    }

    ASSERT_EQ(std::system("xdotool key a"), 0);
    ASSERT_TRUE(PumpUntil([&] { return saw(WM_KEYDOWN) && saw(WM_KEYUP); }, 3000));
    for (const TMsg& m : seen) {
        // A key message carries the virtual key, which for a letter is its capital, although no
        // shift is held.
        if (m.message == WM_KEYDOWN) { EXPECT_EQ(m.wParam, std::uintptr_t('A')); }
    }

    // Drops the earlier input, so what is found below comes from the Alt key alone.
    seen.clear();
    ASSERT_EQ(std::system("xdotool keydown alt keyup alt"), 0);
    ASSERT_TRUE(PumpUntil([&] { return saw(WM_SYSKEYDOWN); }, 3000));
    for (const TMsg& m : seen) {
        if (m.message == WM_SYSKEYDOWN) { EXPECT_EQ(m.wParam, VK_MENU); }
    }
}

TEST_F(SdlBackend, FocusChangesArriveAsActivation) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    std::vector<TMsg> seen;
    Application->OnMessage = [&](TMsg& msg, bool&) { seen.push_back(msg); };
    form->Show();
    Pump(200);
    // Activation and deactivation share their message numbers and differ in wParam, so both values
    // have to match.
    auto saw = [&](std::uint32_t message, std::uintptr_t wParam) {
        for (const TMsg& m : seen)
            if (m.message == message && m.wParam == wParam) return true;
        return false;
    };
    ASSERT_EQ(std::system("xdotool search --name 'Zendrik Screen Saver' windowfocus --sync"), 0);
    ASSERT_TRUE(PumpUntil([&] { return saw(WM_ACTIVATEAPP, 1) && saw(WM_ACTIVATE, 1); }, 3000));
    // Focus to the root window: the output window loses it.
    ASSERT_EQ(std::system("xdotool windowfocus $(xwininfo -root | awk '/Window id/ {print $4}')"), 0);
    EXPECT_TRUE(PumpUntil([&] { return saw(WM_ACTIVATE, 0) && saw(WM_ACTIVATEAPP, 0); }, 3000));
    FocusFollowsPointer();  // as the display had it: later tests type into their windows
}

}  // namespace
