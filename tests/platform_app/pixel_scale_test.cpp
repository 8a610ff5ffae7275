// The pixel scale: the logical screen, the enlargement of presented
// rectangles, the sharp desktop and the desktop picture that keeps the
// screen unread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/backend.h"
#include "platform/pixel_scale.h"
#include "platform/system.h"
#include "probe_forms.h"

namespace {

namespace fs = std::filesystem;
using platform::PixelScale;

struct PixelScaleTest : ::testing::Test {
    void SetUp() override { headless::Start(640, 480); }
    void TearDown() override { platform::UseStoredScreenSettings(0, ""); }
};

// A desktop of fine detail: no two neighbouring pixels alike, so an
// enlarged block can never pass for the full-resolution picture.
std::unique_ptr<TBitmap> FineDesktop(int w, int h) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->ScanLine(y)[x] = TColor((x * 37 + y * 11) & 0xFF) | TColor((x * y) & 0xFF) << 8 | 0x400000;
    return bmp;
}

TEST(AutomaticPixelScale, OneScreenPixelPerPixelUpTo540LinesMore) {
    struct { int height, want; } cases[] = {{1, 1}, {600, 1}, {1024, 1}, {1079, 1}, {1080, 2}, {1440, 2}, {1620, 3}, {2160, 4}};
    for (auto c : cases) EXPECT_EQ(platform::AutomaticPixelScale(c.height), c.want) << c.height;
}

TEST_F(PixelScaleTest, ScenesSeeTheLogicalScreenAndTheSettingOverridesTheAutomaticScale) {
    struct { int w, h, stored, wantW, wantH; } cases[] = {
        {1920, 1080, 0, 960, 540}, {3840, 2160, 0, 960, 540}, {1920, 1080, 1, 1920, 1080},
        {1920, 1080, 3, 640, 360}, {1920, 1080, 9, 960, 540},  // out of range: automatic
        {1366, 768, 0, 1366, 768}, {2, 2, 4, 1, 1},           // never an empty screen
    };
    for (auto c : cases) {
        platform::UseStoredScreenSettings(c.stored, "");
        headless::SetScreenSize(c.w, c.h);
        EXPECT_EQ(Screen->Width(), c.wantW) << c.w << "x" << c.h << " stored " << c.stored;
        EXPECT_EQ(Screen->Height(), c.wantH) << c.w << "x" << c.h << " stored " << c.stored;
    }
}

// A backend that shows a form's pixels one to one, as the Windows one does.
struct OneToOneBackend : platform::Backend {
    const char* Name() const override { return "one-to-one"; }
    std::int64_t Now() override { return 0; }
    void WaitEvents(std::int64_t) override {}
    void Wake() override {}
    void Present(TForm*, const std::vector<TRect>&, bool) override {}
    int ScreenWidth() override { return 1920; }
    int ScreenHeight() override { return 1080; }
    bool EnlargesScenes() const override { return false; }
    bool GetCursorPos(TPoint*) override { return false; }
    bool SetCursorPos(int, int) override { return false; }
    void SetCursorVisible(bool) override {}
    void SetCursorShape(const void*) override {}
    void SetScreenSaverRunning(bool) override {}
    std::unique_ptr<TBitmap> CaptureDesktop() override { return FineDesktop(1920, 1080); }
    bool HasDisplay() override { return false; }
};

// Were the scenes to shrink there, they would fill only the top-left corner.
TEST_F(PixelScaleTest, ABackendThatShowsPixelsOneToOneKeepsTheScreensSize) {
    platform::BackendEntry entry;
    entry.name = "one-to-one";
    entry.createVideo = [](const RunOptions&) -> std::unique_ptr<platform::Backend> {
        return std::make_unique<OneToOneBackend>();
    };
    for (int stored : {0, 2}) {
        platform::UseStoredScreenSettings(stored, "");
        platform::InstallBackend(entry, RunOptions{});
        EXPECT_EQ(PixelScale(), 1) << "stored " << stored;
        EXPECT_EQ(Screen->Width(), 1920) << "stored " << stored;
        EXPECT_EQ(Screen->Height(), 1080) << "stored " << stored;
        EXPECT_EQ(CaptureDesktop()->Width(), 1920) << "stored " << stored;
    }
    headless::Start(640, 480);
}

TEST(PixelSizeOption, TakesZeroToFour) {
    RunOptions options;
    ParseRunOptions({"--pixel-size=3"}, options);
    EXPECT_EQ(options.pixelSize, 3);
    for (const char* bad : {"--pixel-size=5", "--pixel-size=-1", "--pixel-size=x", "--pixel-size"}) {
        RunOptions o;
        EXPECT_THROW(ParseRunOptions({bad}, o), EUsage) << bad;
    }
}

TEST(EnlargeRect, WritesOnlyTheBlocksOfTheRectangle) {
    TBitmap form;
    form.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) form.ScanLine(y)[x] = RGB(x * 10, y * 10, 200);
    const int s = 3, pitch = 14;  // a wider screen than the form
    std::vector<std::uint32_t> screen(std::size_t(pitch) * 9, 0xDEADBEEF);
    platform::EnlargeRect(form, Rect(1, 1, 3, 5), s, {}, screen.data(), pitch, true);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < pitch; ++x) {
            const std::uint32_t got = screen[std::size_t(y) * pitch + x];
            if (x >= 3 && x < 9 && y >= 3 && y < 9) {
                const TColor c = form.ScanLine(y / s)[x / s];
                EXPECT_EQ(got, 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)) << x << "," << y;
            } else {
                EXPECT_EQ(got, 0xDEADBEEFu) << x << "," << y;
            }
        }
}

// Sprites over the sharp desktop: drawn pixels at the rectangle's edges, a
// lone one, pairs, a row drawn all over and rows of desktop only. Each screen
// pixel is what its logical pixel asks for: the full-resolution desktop where
// the form shows the snapshot, else the form's colour; nothing outside.
TEST(EnlargeRect, DrawnPixelsAmongTheSharpDesktopMatchThePixelByPixelRule) {
    const int w = 12, h = 6;
    const TRect r = Rect(1, 1, 11, 6);
    for (int s : {2, 3})
        for (bool swap : {true, false}) {
            const std::unique_ptr<TBitmap> full = FineDesktop(w * s, h * s);
            const std::unique_ptr<TBitmap> reduced = platform::ReducePicture(*full, s);
            TBitmap form;
            form.Assign(*reduced);
            const TPoint drawn[] = {{1, 1}, {10, 1}, {4, 1}, {5, 1},  // both edges, a pair
                                    {2, 2}, {9, 2},                   // one in from each edge
                                    {6, 4}, {1, 5}, {2, 5}, {10, 5}};
            for (const TPoint& p : drawn) form.ScanLine(p.y)[p.x] = RGB(250, 10, 30);
            for (int x = 0; x < w; ++x) form.ScanLine(3)[x] = RGB(x * 20, 200, 5);  // a row drawn all over
            const std::size_t pitch = std::size_t(w * s + 5);
            std::vector<std::uint32_t> screen(pitch * std::size_t(h * s), 0xDEADBEEF);
            platform::EnlargeRect(form, r, s, {reduced.get(), full.get()}, screen.data(), pitch, swap);
            auto shown = [swap](TColor c) {
                return swap ? 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c) : c;
            };
            for (int y = 0; y < h * s; ++y)
                for (int x = 0; x < int(pitch); ++x) {
                    const int lx = x / s, ly = y / s;
                    std::uint32_t want = 0xDEADBEEF;
                    if (lx >= r.Left && lx < r.Right && ly >= r.Top && ly < r.Bottom) {
                        const TColor c = form.ScanLine(ly)[lx];
                        want = shown(c == reduced->ScanLine(ly)[lx] ? full->ScanLine(y)[x] : c);
                    }
                    ASSERT_EQ(screen[std::size_t(y) * pitch + std::size_t(x)], want)
                        << "s " << s << " swap " << swap << " at " << x << "," << y;
                }
        }
}

// The rectangles a desktop frame goes out as: every logical pixel of the
// rectangle (clipped to the form) in exactly one of them, in the sharp ones
// where the form shows the snapshot, in the drawn ones elsewhere, and none
// outside. Forms of sprite-like runs and of scattered pixels, rectangles
// inside, across the edges and wholly outside.
TEST(SplitSharpAndDrawn, EveryPixelOnceInTheRectanglesOfItsKind) {
    const int w = 30, h = 20, s = 2;
    const std::unique_ptr<TBitmap> full = FineDesktop(w * s, h * s);
    const std::unique_ptr<TBitmap> reduced = platform::ReducePicture(*full, s);
    const TRect rects[] = {Rect(0, 0, w, h), Rect(3, 2, 17, 19), Rect(-4, -3, 5, 6), Rect(25, 15, 40, 30),
                           Rect(7, 7, 8, 8), Rect(31, 0, 40, 5)};
    std::mt19937 rng(3);
    for (int trial = 0; trial < 60; ++trial) {
        TBitmap form;
        form.Assign(*reduced);
        if (trial % 2) {
            for (int i = 0; i < 40; ++i) form.ScanLine(int(rng() % h))[rng() % w] = RGB(rng() % 256, 9, 9);
        } else {
            // A sprite: a run on each row that starts and ends near the last.
            int left = int(rng() % 10), right = left + 8;
            for (int y = int(rng() % 5); y < h; ++y) {
                left = std::clamp(left + int(rng() % 3) - 1, 0, w - 2);
                right = std::clamp(right + int(rng() % 3) - 1, left + 1, w);
                for (int x = left; x < right; ++x) form.ScanLine(y)[x] = RGB(200, y * 10, x * 8);
            }
        }
        for (const TRect& r : rects) {
            std::vector<TRect> sharp, drawn;
            platform::SplitSharpAndDrawn(form, r, {reduced.get(), full.get()}, sharp, drawn);
            std::vector<int> count(std::size_t(w * h), 0);
            for (bool isSharp : {true, false})
                for (const TRect& part : isSharp ? sharp : drawn)
                    for (int y = part.Top; y < part.Bottom; ++y)
                        for (int x = part.Left; x < part.Right; ++x) {
                            ASSERT_TRUE(x >= std::max(r.Left, 0) && x < std::min(r.Right, w) &&
                                        y >= std::max(r.Top, 0) && y < std::min(r.Bottom, h))
                                << "outside at " << x << "," << y;
                            ASSERT_EQ(form.ScanLine(y)[x] == reduced->ScanLine(y)[x], isSharp)
                                << "trial " << trial << " at " << x << "," << y;
                            ++count[std::size_t(y * w + x)];
                        }
            for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, h); ++y)
                for (int x = std::max(r.Left, 0); x < std::min(r.Right, w); ++x)
                    ASSERT_EQ(count[std::size_t(y * w + x)], 1) << "trial " << trial << " at " << x << "," << y;
        }
    }
}

// A landing-like form: maximised, its client image holds the snapshot.
struct DesktopForm : ProbeForm<1> {
    TImage* BG = nullptr;
};

TEST_F(PixelScaleTest, DesktopStaysSharpWhereTheFormShowsItAndDrawnPixelsAreEnlarged) {
    platform::UseStoredScreenSettings(2, "");
    headless::SetScreenSize(40, 20);
    const std::unique_ptr<TBitmap> fine = FineDesktop(40, 20);
    const TBitmap& desktop = *fine;
    headless::SetDesktopPicture(desktop);

    DesktopForm* form = nullptr;
    Application->CreateForm(form);
    form->WindowState = wsMaximized;
    form->FitSurface(false);
    std::unique_ptr<TBitmap> reduced = CaptureDesktop();
    ASSERT_EQ(reduced->Width(), 20);
    ASSERT_EQ(reduced->Height(), 10);
    form->BG = form->AddImage("BG", 20, 10, true);
    form->BG->Align = alClient;
    form->BG->Picture()->Assign(*reduced);
    form->DesktopImage = form->BG;
    form->Show();

    std::unique_ptr<TBitmap> screen = platform::ScreenPicture(*form);
    ASSERT_EQ(screen->Width(), 40);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(screen->ScanLine(y)[x], desktop.ScanLine(y)[x]) << x << "," << y;

    form->Canvas()->SetPixel(3, 2, clRed);  // the saver draws one pixel
    screen = platform::ScreenPicture(*form);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool drawn = x / 2 == 3 && y / 2 == 2;
            ASSERT_EQ(screen->ScanLine(y)[x], drawn ? clRed : desktop.ScanLine(y)[x]) << x << "," << y;
        }
}

TEST_F(PixelScaleTest, ReducedDesktopIsTheAverageOfEachBlock) {
    TBitmap full;
    full.SetSize(4, 2);
    const TColor row0[] = {RGB(0, 0, 0), RGB(100, 0, 40), RGB(9, 9, 9), RGB(9, 9, 9)};
    const TColor row1[] = {RGB(200, 0, 0), RGB(100, 255, 0), RGB(9, 9, 9), RGB(9, 9, 9)};
    for (int x = 0; x < 4; ++x) full.ScanLine(0)[x] = row0[x], full.ScanLine(1)[x] = row1[x];
    std::unique_ptr<TBitmap> reduced = platform::ReducePicture(full, 2);
    ASSERT_EQ(reduced->Width(), 2);
    ASSERT_EQ(reduced->Height(), 1);
    EXPECT_EQ(reduced->ScanLine(0)[0], RGB(100, 64, 10));
    EXPECT_EQ(reduced->ScanLine(0)[1], RGB(9, 9, 9));
}

TEST_F(PixelScaleTest, DesktopPictureIsShownAndTheScreenIsNeverRead) {
    const fs::path file = fs::temp_directory_path() / ("zendrik-desktop-" + std::to_string(getpid()) + ".png");
    const std::unique_ptr<TBitmap> fine = FineDesktop(64, 48);
    const TBitmap& picture = *fine;
    SaveBitmapPNG(picture, file.string());
    platform::UseStoredScreenSettings(0, file.string());
    ClearTraceLog();
    std::unique_ptr<TBitmap> shown = CaptureDesktop();
    ASSERT_EQ(shown->Width(), 640);
    EXPECT_EQ(shown->ScanLine(10)[10], picture.ScanLine(10)[10]);
    EXPECT_EQ(TracedForms("desktop.capture").size(), 0u);
    EXPECT_EQ(TracedForms("desktop.picture").size(), 1u);

    // A picture that cannot be read gives the calm fallback, still unread.
    fs::remove(file);
    for (const std::string& bad : {file.string(), fs::temp_directory_path().string(), std::string("/dev/zero")}) {
        platform::UseStoredScreenSettings(0, bad);
        ClearTraceLog();
        shown = CaptureDesktop();
        EXPECT_EQ(shown->Width(), 640) << bad;
        EXPECT_EQ(TracedForms("desktop.capture").size(), 0u) << bad;
    }

    platform::UseStoredScreenSettings(0, "");
    ClearTraceLog();
    CaptureDesktop();
    EXPECT_EQ(TracedForms("desktop.capture").size(), 1u);
}

}  // namespace
