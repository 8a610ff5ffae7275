// What the output window shows is exactly the frame, pixel for pixel, after
// frames of adjacent, overlapping and scattered changes and changes at the
// screen's edges: through the image shared with the X server, and through
// SDL's window surface where the server offers no shared memory or the
// display has another depth (there to the display's precision), and through
// our own image on a deep-colour display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/runtime.h"
#include "platform/x11/root_capture.h"
#include "tests/support/private_x_server.h"
#include "tests/support/screen_readback.h"

namespace {

struct ScreenForm : TForm {
    ScreenForm() : TForm("Screen") {
        WindowState = wsMaximized;
        BorderStyle = bsNone;
        Color = clBlack;
    }
};

// The way the frames should go out: the shared image, unless the run that
// started this one (on a server without shared memory) says otherwise.
std::string ExpectedOutput() {
    const char* path = std::getenv("ZENDRIK_TEST_EXPECT_OUTPUT");
    return std::string("\"") + (path ? path : "shared image") + "\"";
}

std::string LastOutputPath() { return testscreen::LastTraced("present.output", "path"); }

// How far each channel (red, green, blue) read back may lie from the
// frame's: 0 on a 24-bit display; a display of fewer bits a channel, which
// the run that started this one names ("5,6,5"), keeps less of it.
struct Precision {
    int slack[3] = {0, 0, 0};
};
Precision ExpectedPrecision() {
    Precision p;
    int bits[3] = {8, 8, 8};
    if (const char* text = std::getenv("ZENDRIK_TEST_CHANNEL_BITS"))
        std::sscanf(text, "%d,%d,%d", &bits[0], &bits[1], &bits[2]);
    for (int i = 0; i < 3; ++i) p.slack[i] = bits[i] < 8 ? 256 >> bits[i] : 0;
    return p;
}

bool Matches(TColor shown, TColor wanted, const Precision& p) {
    for (int i = 0; i < 3; ++i) {
        const int a = int(shown >> (8 * i)) & 0xFF, b = int(wanted >> (8 * i)) & 0xFF;
        if (std::abs(a - b) > p.slack[i]) return false;
    }
    return true;
}

// Whether a pixel read back is the one wanted, to the display's precision.
bool Same(TColor shown, TColor wanted) {
    static const Precision precision = ExpectedPrecision();
    return Matches(shown, wanted, precision);
}

std::string Differences(const TBitmap& screen, const TBitmap& expected) {
    return testscreen::Differences(screen, expected, Same);
}

// The window takes a moment to map; its exposure repaints it whole.
std::string FirstFrame(const TBitmap& expected) {
    return testscreen::FirstFrame([&] { return &expected; }, Same);
}

class ExactPixels : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(platform::x11::HoldDisplayConnection());
        RunOptions options;
        options.pixelSize = GetParam();
        testscreen::RestartPlatform(options);
    }
    void TearDown() override {
        Application->Reset();
        StopPlatform();
    }
};

TEST_P(ExactPixels, TheWindowShowsExactlyTheFrame) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    // Shown, the form has the screen's size: every 8x8 block its own
    // colour, so a pixel out of place shows.
    TCanvas* canvas = form->Canvas();
    const int w = form->ClientWidth(), h = form->ClientHeight();
    ASSERT_GT(w, 0);
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) {
            canvas->Brush.Color = RGB((x * 37 / 8) & 0xFF, (y * 53 / 8) & 0xFF, ((x ^ y) / 8 * 11) & 0xFF);
            canvas->FillRect(Rect(x, y, x + 8, y + 8));
        }
    std::unique_ptr<TBitmap> expected = platform::ScreenPicture(*form);
    ASSERT_EQ(FirstFrame(*expected), "") << "the first frame";
    EXPECT_EQ(LastOutputPath(), ExpectedOutput());

    std::mt19937 rng(7);
    for (int frame = 0; frame < 4; ++frame) {
        auto colour = [&](int i) { return RGB((frame * 60 + i * 31) & 0xFF, (i * 97) & 0xFF, (frame * 13 + 200) & 0xFF); };
        auto fill = [&](int i, TRect r) {
            canvas->Brush.Color = colour(i);
            canvas->FillRect(r);
        };
        const int o = frame * 3;
        fill(1, Rect(100 + o, 80, 140 + o, 100));  // side by side
        fill(2, Rect(140 + o, 80, 180 + o, 100));
        fill(3, Rect(140 + o, 100, 180 + o, 101));  // right below
        fill(4, Rect(200, 200 + o, 260, 240 + o));  // overlapping
        fill(5, Rect(230, 220 + o, 300, 280 + o));
        fill(6, Rect(w - 30, -5, w + 10, 20 + o));  // over the edges
        fill(7, Rect(-10, h - 12 - o, 25, h + 4));
        canvas->SetPixel(0, 0, colour(8));
        canvas->SetPixel(w - 1, h - 1, colour(9));
        canvas->SetPixel(w - 1, 0, colour(10));
        canvas->SetPixel(0, h - 1, colour(11));
        for (int i = 0; i < 400; ++i)  // stars
            canvas->SetPixel(int(rng() % unsigned(w)), int(rng() % unsigned(h)), colour(12 + i % 5));
        platform::PresentChanges();
        expected = platform::ScreenPicture(*form);
        auto screen = platform::x11::CaptureRoot();
        ASSERT_TRUE(screen);
        ASSERT_EQ(Differences(*screen, *expected), "") << "frame " << frame;
    }
    EXPECT_EQ(LastOutputPath(), ExpectedOutput());
}

// A change over most of the screen goes out a part at a time while the rest
// is still being written: every row of it must arrive, once the frame is
// presented.
class ExactPixelsLarge : public ExactPixels {};

TEST_P(ExactPixelsLarge, AChangeOverMostOfTheScreenArrivesWhole) {
    ScreenForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    TCanvas* canvas = form->Canvas();
    const int w = form->ClientWidth(), h = form->ClientHeight();
    ASSERT_GT(w, 0);
    canvas->Brush.Color = RGB(10, 20, 30);
    canvas->FillRect(Rect(0, 0, w, h));
    std::unique_ptr<TBitmap> expected = platform::ScreenPicture(*form);
    ASSERT_EQ(FirstFrame(*expected), "") << "the first frame";

    for (int frame = 0; frame < 3; ++frame) {
        // Rows of three pixels, each its own colour, and a second large block
        // over part of them.
        for (int y = 3; y < h - 2; y += 3) {
            canvas->Brush.Color = RGB((y * 7 + frame * 50) & 0xFF, (y / 3) & 0xFF, (frame * 90 + y) & 0xFF);
            canvas->FillRect(Rect(5 + frame, y, w - 7, std::min(y + 3, h - 2)));
        }
        canvas->Brush.Color = RGB(200, frame * 40, 90);
        canvas->FillRect(Rect(w / 3, h / 4, w - 1, h - 1 - frame));
        platform::PresentChanges();
        expected = platform::ScreenPicture(*form);
        auto screen = platform::x11::CaptureRoot();
        ASSERT_TRUE(screen);
        ASSERT_EQ(Differences(*screen, *expected), "") << "frame " << frame;
    }
    EXPECT_EQ(LastOutputPath(), ExpectedOutput());
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, ExactPixels, ::testing::Values(1, 2),
                         [](const auto& info) { return "s" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(PixelSizes, ExactPixelsLarge, ::testing::Values(1, 2),
                         [](const auto& info) { return "s" + std::to_string(info.param); });

// An Xvfb of the test's own without the shared-memory extension, as a
// remote display would be. Its number comes from a range of its own: a
// number the server picks itself may be one another test's server just
// left, and that test's programs would draw on ours.
struct ServerWithoutSharedMemory {
    pid_t pid = -1;
    std::string display;
    explicit ServerWithoutSharedMemory(const char* screen = "800x600x24") {
        for (int attempt = 0; attempt < 20 && display.empty(); ++attempt) {
            const int n = 3000 + int((unsigned(getpid()) * 7u + unsigned(attempt) * 131u) % 2000u);
            const std::string name = ":" + std::to_string(n);
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
            pid = fork();
            if (pid == 0) {
                int null = open("/dev/null", O_RDWR);
                dup2(null, 1);
                dup2(null, 2);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                       "-extension", "MIT-SHM", static_cast<char*>(nullptr));
                _exit(127);
            }
            // Up once it takes connections; gone if the number was taken.
            for (int i = 0; i < 100; ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                if (platform::x11::CaptureRoot(name)) {
                    display = name;
                    break;
                }
                usleep(100000);
            }
            if (display.empty()) Stop();
        }
    }
    void Stop() {  // SIGTERM: the server removes its lock file
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~ServerWithoutSharedMemory() { Stop(); }
};

// The same checks, in a run of this program on display with the variables
// env set; "" when it passed both pixel sizes, else its output.
std::string ExactPixelsOn(const std::string& display, const std::string& env) {
    const std::string log = testing::TempDir() + "exact_pixels_child." + std::to_string(getpid()) + ".txt";
    const std::string command = "DISPLAY=" + display + " " + env + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter='PixelSizes/ExactPixels.*' >" + log + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(log.c_str());
    const bool passed = status == 0 && text.str().find("[  PASSED  ] 2 tests") != std::string::npos;
    return passed ? "" : text.str();
}

TEST(ExactPixelsFallback, WithoutSharedMemoryTheWindowSurfaceShowsTheSamePixels) {
    ServerWithoutSharedMemory server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    EXPECT_EQ(ExactPixelsOn(server.display, "ZENDRIK_TEST_EXPECT_OUTPUT='window surface'"), "");
}

// A display of another depth than 24 bits: SDL's window surface in its own
// pixel format, enlarged or not; a deep (30-bit) one, which SDL cannot
// write, our own image with 10 bits a channel, shared or sent in the
// requests. The screen is read back to 8 bits a channel.
struct DepthCase {
    const char* name;
    const char* screen;        // Xvfb's screen 0
    const char* channelBits;   // red, green, blue
    const char* output;        // the way the frames go out
    bool sharedMemory = true;  // the server offers it
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class ExactPixelsAtDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ExactPixelsAtDepth, TheWindowShowsTheFrameToTheDisplaysPrecision) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    const DepthCase& c = GetParam();
    const std::string env = std::string("ZENDRIK_TEST_EXPECT_OUTPUT='") + c.output + "' ZENDRIK_TEST_CHANNEL_BITS=" +
                            c.channelBits;
    if (c.sharedMemory) {
        PrivateXServer server(false, c.screen);
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        EXPECT_EQ(ExactPixelsOn(server.Display(), env), "");
    } else {
        ServerWithoutSharedMemory server(c.screen);
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
        EXPECT_EQ(ExactPixelsOn(server.display, env), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ExactPixelsAtDepth,
    ::testing::Values(DepthCase{"Bits16", "800x600x16", "5,6,5", "window surface"},
                      DepthCase{"Bits15", "800x600x15", "5,5,5", "window surface"},
                      DepthCase{"Bits30", "800x600x30", "8,8,8", "shared image"},
                      DepthCase{"Bits30WithoutSharedMemory", "800x600x30", "8,8,8", "sent image", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
