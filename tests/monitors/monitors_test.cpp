// The saver on a screen of several monitors: the show plays on the primary
// one, the others go black, and input anywhere ends the run. Each test runs
// an X server of its own whose one wide screen RandR splits into monitors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/x11/root_capture.h"
#include "tests/app/process.h"
#include "tests/support/private_x_server.h"
#include "x11/screen_windows.h"

namespace {

constexpr const char* kTitle = "Zendrik Screen Saver";

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

struct Monitor {
    const char* name;
    TRect rect;
    bool primary;
    std::uint32_t colour;  // of the desktop on it, 0x00BBGGRR
};

struct Layout {
    const char* name;
    const char* screen;  // Xvfb's screen 0
    std::vector<Monitor> monitors;
    const Monitor& Primary() const {
        for (const Monitor& m : monitors)
            if (m.primary) return m;
        return monitors.front();
    }
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// Colours no scene draws.
constexpr std::uint32_t kLeftColour = RGB(0x23, 0x51, 0x7A), kRightColour = RGB(0x7C, 0x3A, 0x19),
                        kBetweenColour = RGB(0x10, 0x70, 0x20);

const Layout kPrimaryLeft{"PrimaryOnTheLeft",
                          "2560x720x24",
                          {{"L", Bounds(0, 0, 1280, 720), true, kLeftColour},
                           {"R", Bounds(1280, 0, 1280, 720), false, kRightColour}}};
const Layout kPrimaryRight{"PrimaryOnTheRight",
                           "2560x720x24",
                           {{"L", Bounds(0, 0, 1280, 720), false, kLeftColour},
                            {"R", Bounds(1280, 0, 1280, 720), true, kRightColour}}};
// The smaller one is the primary; below it lies screen no monitor shows.
const Layout kUnequal{"UnequalSizes",
                      "3200x1080x24",
                      {{"A", Bounds(0, 0, 1920, 1080), false, kLeftColour},
                       {"B", Bounds(1920, 0, 1280, 1024), true, kRightColour}}};

// A server of its own with the layout's monitors, each showing its colour.
struct MonitorScreen {
    PrivateXServer server;
    explicit MonitorScreen(const Layout& layout, bool split = true) : server(false, layout.screen) {
        if (Display().empty()) return;
        std::vector<std::pair<TRect, std::uint32_t>> areas;
        bool outputTaken = false;
        for (const Monitor& m : layout.monitors) {
            areas.push_back({m.rect, m.colour});
            if (!split) continue;
            // The screen's one output goes to a monitor that is not the
            // primary, or the server would list the output's own monitor
            // beside ours.
            const char* output = "none";
            if (!m.primary && !outputTaken) {
                output = "screen";
                outputTaken = true;
            }
            char command[256];
            std::snprintf(command, sizeof command, "DISPLAY=%s xrandr --setmonitor %s%s %d/%dx%d/%d+%d+%d %s >/dev/null",
                          Display().c_str(), m.primary ? "'*'" : "", m.name, m.rect.Width(), m.rect.Width() / 4,
                          m.rect.Height(), m.rect.Height() / 4, m.rect.Left, m.rect.Top, output);
            ok = ok && Shell(command);
        }
        ok = ok && PaintRoot(Display(), areas, kBetweenColour);
    }
    const std::string& Display() const { return server.Display(); }
    bool ok = true;
};

struct SaverRun {
    RunDir dir;
    std::filesystem::path trace = dir.path / "trace.jsonl";
    std::unique_ptr<Child> child;
    SaverRun(const std::string& display, std::vector<std::string> args = {"/s"}) {
        args.push_back("--trace=" + trace.string());
        child = std::make_unique<Child>(dir, args, false, "run",
                                        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display}});
    }
    std::string Log() const { return Slurp(trace); }
};

// Pixels of r in the picture, counted by colour: how many are want, and
// whether any is one of the others.
struct Count {
    long want = 0, others = 0, total = 0;
};
Count CountIn(const TBitmap& shot, TRect r, std::uint32_t want, const std::vector<std::uint32_t>& others) {
    Count c;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            TColor p = shot.ScanLine(y)[x];
            ++c.total;
            if (p == want) ++c.want;
            else if (std::find(others.begin(), others.end(), p) != others.end()) ++c.others;
        }
    return c;
}

class TwoMonitors : public ::testing::TestWithParam<Layout> {};

TEST_P(TwoMonitors, TheShowPlaysOnThePrimaryAndTheOtherGoesBlack) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const Layout& layout = GetParam();
    MonitorScreen screen(layout);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok) << "xrandr could not set the monitors up";
    const Monitor& primary = layout.Primary();
    SaverRun run(screen.Display());

    // The departure shows the primary's part of the desktop on the primary;
    // every other monitor is black.
    std::unique_ptr<TBitmap> shot;
    auto showing = [&] {
        shot = platform::x11::CaptureRoot(screen.Display());
        if (!shot) return false;
        for (const Monitor& m : layout.monitors) {
            if (&m == &primary) {
                Count c = CountIn(*shot, m.rect, m.colour, {kLeftColour, kRightColour, kBetweenColour});
                if (c.want * 2 < c.total || c.others) return false;
            } else if (CountIn(*shot, m.rect, clBlack, {}).want != m.rect.Width() * long(m.rect.Height())) {
                return false;
            }
        }
        return true;
    };
    std::string log;
    auto departing = [&] {
        log = run.Log();
        return log.find(R"("ev":"scene.departure")") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] { return (departing() && showing()) || !run.child->Running(); }))
        << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();

    // One window exactly over each monitor: the show's over the primary.
    std::vector<TRect> windows = MappedWindowsNamed(screen.Display(), kTitle);
    ASSERT_EQ(windows.size(), layout.monitors.size());
    for (const Monitor& m : layout.monitors)
        EXPECT_NE(std::find(windows.begin(), windows.end(), m.rect), windows.end()) << m.name;
    char size[96];
    std::snprintf(size, sizeof size, R"("ev":"screen.size","width":%d,"height":%d)", primary.rect.Width(),
                  primary.rect.Height());
    EXPECT_NE(log.find(size), std::string::npos) << log.substr(0, 600);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwoMonitors, ::testing::Values(kPrimaryLeft, kPrimaryRight, kUnequal),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    const char* xdotool[2];  // what the user does, in turns, the pointer on the other monitor
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputOnTheOtherMonitor : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputOnTheOtherMonitor, EndsTheRun) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    MonitorScreen screen(kPrimaryLeft);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok);
    const std::string xdotool = "DISPLAY=" + screen.Display() + " xdotool ";
    ASSERT_TRUE(Shell(xdotool + "mousemove 1900 360"));
    SaverRun run(screen.Display());
    ASSERT_TRUE(WaitFor([&] {
        return MappedWindowsNamed(screen.Display(), kTitle).size() == 2 || !run.child->Running();
    })) << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();

    // Until the saver has taken in what happened: a motion needs a first
    // event to set its mark and a later one beyond it, so it goes back and
    // forth.
    bool ended = false;
    for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
        ASSERT_TRUE(Shell(xdotool + GetParam().xdotool[attempt % 2]));
        ended = WaitFor([&] { return !run.child->Running(); }, std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(ended) << "the saver went on after input on the other monitor";
    EXPECT_EQ(run.child->ExitCode(), 0) << run.child->Stderr();
    EXPECT_NE(run.Log().find(R"("ev":"form.close","form":"Form1")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputOnTheOtherMonitor,
                         ::testing::Values(InputCase{"Key", {"key a", "key a"}},
                                           InputCase{"Click", {"click 1", "click 1"}},
                                           // as a mouse moves
                                           InputCase{"Motion", {"mousemove_relative 30 30", "mousemove_relative -- -30 -30"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pointer that reports where it is rather than how far it went (a
// tablet, a touch screen, a remote desktop) jumps: xdotool's mousemove
// warps it there. The run ends once it lies more than 10 pixels, counted
// across plus down, from where it was when the saver came up.
struct JumpCase {
    const char* name;
    bool twoMonitors;
    TPoint start;
    std::vector<TPoint> within;  // jumps that leave the run going
    TPoint beyond;               // the jump that ends it
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class PointerJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(PointerJump, EndsTheRunOnlyBeyondTenPixels) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const JumpCase& c = GetParam();
    Layout single{"Single", "1280x720x24", {{"S", Bounds(0, 0, 1280, 720), true, kLeftColour}}};
    MonitorScreen screen(c.twoMonitors ? kPrimaryLeft : single, c.twoMonitors);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok);
    const std::string xdotool = "DISPLAY=" + screen.Display() + " xdotool mousemove ";
    auto jump = [&](TPoint p) { return Shell(xdotool + std::to_string(p.x) + " " + std::to_string(p.y)); };
    ASSERT_TRUE(jump(c.start));
    SaverRun run(screen.Display());
    // The saver's first look at the pointer records where it started.
    const std::string anchor =
        R"("ev":"input.anchor","x":)" + std::to_string(c.start.x) + R"(,"y":)" + std::to_string(c.start.y);
    ASSERT_TRUE(WaitFor([&] { return run.Log().find(anchor) != std::string::npos || !run.child->Running(); }))
        << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();

    for (TPoint p : c.within) {
        ASSERT_TRUE(jump(p));
        EXPECT_FALSE(WaitFor([&] { return !run.child->Running(); }, std::chrono::milliseconds(700)))
            << "a jump to " << p.x << "," << p.y << " ended the run";
    }
    ASSERT_TRUE(jump(c.beyond));
    ASSERT_TRUE(WaitFor([&] { return !run.child->Running(); })) << "the saver went on after the pointer jumped";
    EXPECT_EQ(run.child->ExitCode(), 0) << run.child->Stderr();
    EXPECT_NE(run.Log().find(R"("ev":"form.close","form":"Form1")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, PointerJump,
    ::testing::Values(
        // Small jumps add up against the starting point, not the last one.
        JumpCase{"SmallJumpsOnOneMonitor", false, Point(640, 360), {Point(646, 364), Point(640, 360), Point(636, 366)},
                 Point(647, 364)},
        JumpCase{"FarJumpOnOneMonitor", false, Point(640, 360), {}, Point(100, 700)},
        JumpCase{"SmallJumpsOnTheBlackMonitor", true, Point(1900, 360), {Point(1895, 355)}, Point(1906, 365)},
        JumpCase{"JumpOntoTheShow", true, Point(1900, 360), {}, Point(640, 360)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneMonitor, TheShowTakesTheWholeScreenAsBefore) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    Layout single{"Single", "1280x720x24", {{"S", Bounds(0, 0, 1280, 720), true, kLeftColour}}};
    MonitorScreen screen(single, /*split=*/false);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok);
    SaverRun run(screen.Display());
    ASSERT_TRUE(WaitFor([&] {
        return !MappedWindowsNamed(screen.Display(), kTitle).empty() || !run.child->Running();
    })) << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();
    EXPECT_EQ(MappedWindowsNamed(screen.Display(), kTitle), std::vector<TRect>{Bounds(0, 0, 1280, 720)});
    std::string log = run.Log();
    EXPECT_NE(log.find(R"("ev":"screen.size","width":1280,"height":720)"), std::string::npos);
    EXPECT_EQ(log.find(R"("ev":"screen.monitor")"), std::string::npos);
}

// Under a framework each monitor has its own hack, in its own window: the
// saver draws there, sized to it, with the part of the framework's copy of
// the screen under that window, and covers no monitor. On a display of
// fewer bits too, whose copy is of its own depth.
struct HackCase {
    const char* name;
    const char* screen;  // Xvfb's screen 0
    std::uint32_t left, right;
};

void PrintTo(const HackCase& c, std::ostream* os) { *os << c.name; }

class HackOnOneMonitor : public ::testing::TestWithParam<HackCase> {};

TEST_P(HackOnOneMonitor, DrawsInItsWindowWithTheDesktopUnderIt) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const HackCase& c = GetParam();
    Layout layout = kPrimaryLeft;
    layout.screen = c.screen;
    layout.monitors[0].colour = c.left;
    layout.monitors[1].colour = c.right;
    MonitorScreen screen(layout);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok);
    const TRect under = Bounds(1500, 100, 640, 480);
    auto saved = SavedScreen::Create(screen.Display(), {{layout.monitors[0].rect, c.left},
                                                        {layout.monitors[1].rect, c.right}});
    ASSERT_TRUE(saved);
    auto window = PlainWindow::Create(screen.Display(), under, 0x00FF00FF);
    ASSERT_TRUE(window);
    SaverRun run(screen.Display(), {"--window-id=" + std::to_string(window->Id())});
    // The departure shows the desktop: the right monitor's, not the left's.
    std::uint32_t shown = 0;
    ASSERT_TRUE(WaitFor([&] {
        shown = window->Pixel(5, 5);
        return shown == c.right || shown == c.left || !run.child->Running();
    })) << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();
    EXPECT_EQ(shown, c.right) << std::hex << shown;
    EXPECT_NE(run.Log().find(R"("ev":"screen.size","width":640,"height":480)"), std::string::npos);
    EXPECT_TRUE(MappedWindowsNamed(screen.Display(), kTitle).empty());
    run.child->Signal(SIGTERM);
    EXPECT_TRUE(run.child->Wait(std::chrono::seconds(10)));
    EXPECT_EQ(run.child->ExitCode(), 0) << run.child->Stderr();
}

// At 16 bits colours that the display holds exactly.
INSTANTIATE_TEST_SUITE_P(Depths, HackOnOneMonitor,
                         ::testing::Values(HackCase{"Bits24", "2560x720x24", kLeftColour, kRightColour},
                                           HackCase{"Bits16", "2560x720x16", RGB(0xFF, 0, 0), RGB(0, 0, 0xFF)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A desktop picture the size of the whole screen lies under the monitors as
// the desktop does: a hack shows the part under its own window, and the
// show on the primary monitor the primary's part. A picture of another
// size starts at the corner of the window that shows it.
struct PictureCase {
    const char* name;
    const Layout* layout;
    bool hack;            // in a framework's window over the right monitor, else the saver's own
    bool wholeScreen;     // the picture is the screen's size, else 640x480
    std::uint32_t shown;  // near the window's top left corner
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// The picture's colours, none of them the live desktop's.
constexpr std::uint32_t kPictureLeft = RGB(0x61, 0x2E, 0x55), kPictureRight = RGB(0x2B, 0x66, 0x5C),
                        kPictureOther = RGB(0x58, 0x58, 0x1E);

class DesktopPictureOnMonitors : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DesktopPictureOnMonitors, ShowsThePartUnderTheWindow) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const PictureCase& c = GetParam();
    MonitorScreen screen(*c.layout);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(screen.ok);
    RunDir pictures;
    const std::string file = (pictures.path / "desktop.png").string();
    TBitmap picture(c.wholeScreen ? 2560 : 640, c.wholeScreen ? 720 : 480, kPictureOther);
    if (c.wholeScreen)
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) picture.ScanLine(y)[x] = x < 1280 ? kPictureLeft : kPictureRight;
    SaveBitmapPNG(picture, file);

    std::unique_ptr<PlainWindow> window;
    std::vector<std::string> args = {"/s"};
    TPoint corner = Point(c.layout->Primary().rect.Left + 5, 5);
    if (c.hack) {
        window = PlainWindow::Create(screen.Display(), Bounds(1500, 100, 640, 480), 0x00FF00FF);
        ASSERT_TRUE(window);
        args = {"--window-id=" + std::to_string(window->Id())};
        corner = Point(5, 5);
    }
    args.push_back("--desktop=" + file);
    SaverRun run(screen.Display(), args);
    auto pixel = [&]() -> std::uint32_t {
        if (window) return window->Pixel(corner.x, corner.y);
        auto shot = platform::x11::CaptureRoot(screen.Display());
        return shot ? shot->ScanLine(corner.y)[corner.x] : 0;
    };
    std::uint32_t shown = 0;
    ASSERT_TRUE(WaitFor([&] {
        shown = pixel();
        return shown == kPictureLeft || shown == kPictureRight || shown == kPictureOther || !run.child->Running();
    })) << run.child->Stderr();
    ASSERT_TRUE(run.child->Running()) << run.child->Stderr();
    EXPECT_EQ(shown, c.shown) << std::hex << shown;
    run.child->Signal(SIGTERM);
    EXPECT_TRUE(run.child->Wait(std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DesktopPictureOnMonitors,
    ::testing::Values(PictureCase{"HackGetsItsPartOfAWholeScreenPicture", &kPrimaryLeft, true, true, kPictureRight},
                      PictureCase{"HackGetsTheCornerOfAPictureOfAnotherSize", &kPrimaryLeft, true, false,
                                  kPictureOther},
                      PictureCase{"PrimaryGetsItsPartOfAWholeScreenPicture", &kPrimaryRight, false, true,
                                  kPictureRight}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
