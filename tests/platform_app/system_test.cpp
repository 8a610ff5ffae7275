/*
 * Checks the cursor calls, the logical screen size, the desktop snapshot, the instance guard and
 * the X11 root capture. The first three run on a headless 320x200 screen that each test starts
 * afresh, so cursor position, hide count and desktop picture are set up through the headless
 * helpers. The guard tests use real folders and steer the guard by changing environment variables,
 * which belong to the whole process and so are saved before and restored after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system.h"
#include "platform/x11/root_capture.h"
#include "probe_forms.h"

namespace {

namespace fs = std::filesystem;

struct System : ::testing::Test {
    void SetUp() override { headless::Start(320, 200); }
};

TEST_F(System, CursorMovesAndCountsLikeTheDesktopCursor) {
    TPoint p;
    headless::MoveCursor(40, 50);
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p, Point(40, 50));
    EXPECT_TRUE(SetCursorPos(41, 51));
    GetCursorPos(&p);
    EXPECT_EQ(p, Point(41, 51));

    // A refused move returns false and leaves the position of the last successful one.
    headless::SetCursorPosFails(true);
    EXPECT_FALSE(SetCursorPos(0, 0));
    GetCursorPos(&p);
    EXPECT_EQ(p, Point(41, 51));

    // ShowCursor returns the new count: two hides go from 0 to -2, and one show only brings it
    // back to -1.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    SetCursor(nullptr);
}

TEST_F(System, ScreenSizeIsTheVirtualScreen) {
    EXPECT_EQ(Screen->Width(), 320);
    EXPECT_EQ(Screen->Height(), 200);
    headless::SetScreenSize(1600, 1000);  // below 1080 lines: one screen pixel per pixel
    EXPECT_EQ(Screen->Width(), 1600);
    EXPECT_EQ(Screen->Height(), 1000);
}

TEST_F(System, DesktopSnapshotIsTheTestPictureAtScreenSize) {
    auto fallback = CaptureDesktop();
    ASSERT_EQ(fallback->Width(), 320);
    ASSERT_EQ(fallback->Height(), 200);
    EXPECT_NE(fallback->Canvas()->Pixel(0, 0), fallback->Canvas()->Pixel(0, 199));  // our own gradient

    TBitmap picture(320, 200, RGB(1, 2, 3));
    // The far corner differs from the rest, so a copy that stops short of the last row or column
    // is noticed.
    picture.Canvas()->SetPixel(319, 199, clWhite);
    headless::SetDesktopPicture(picture);
    auto shot = CaptureDesktop();
    EXPECT_EQ(shot->Canvas()->Pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(shot->Canvas()->Pixel(319, 199), clWhite);

    // A picture smaller than the screen is not stretched: 5,5 lies inside the 10x10 picture,
    // 100,100 lies beyond it and is black.
    TBitmap small(10, 10, clRed);
    headless::SetDesktopPicture(small);
    auto padded = CaptureDesktop();
    EXPECT_EQ(padded->Width(), 320);
    EXPECT_EQ(padded->Canvas()->Pixel(5, 5), clRed);
    EXPECT_EQ(padded->Canvas()->Pixel(100, 100), clBlack);
}

// Points the guard at folders of the test's own.
struct Guard : ::testing::Test {
    void SetUp() override {
        root = fs::path(ZENDRIK_BINARY_DIR) / "test_output" / "platform_app" / ("guard-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Save("XDG_RUNTIME_DIR");
        Save("TMPDIR");
    }
    void TearDown() override {
        // A variable that was unset must be unset again, since an empty value is a different
        // state.
        for (auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(root);
    }
    void Save(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        // The value is copied into a string because a later setenv may invalidate the pointer from
        // getenv.
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    fs::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Guard, SecondAcquireOfTheSameNameFails) {
    fs::create_directories(root / "run");
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    EXPECT_EQ(AcquireInstanceGuard("Screen_Saver_Tesk"), GuardResult::Acquired);
    EXPECT_EQ(AcquireInstanceGuard("Screen_Saver_Tesk"), GuardResult::AlreadyHeld);
    EXPECT_EQ(AcquireInstanceGuard("Screen_Saver_Prev_Tesk"), GuardResult::Acquired);
    EXPECT_TRUE(fs::exists(root / "run" / "Screen_Saver_Tesk.lock"));
}

TEST_F(Guard, WithoutRuntimeDirUsesAPrivateFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", root.c_str(), 1);
    EXPECT_EQ(AcquireInstanceGuard("Guarded"), GuardResult::Acquired);
    fs::path dir = root / ("zendrikss-" + std::to_string(getuid()));
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(fs::exists(dir / "Guarded.lock"));
}

TEST_F(Guard, RefusesPlantedSymlinksAndOpenFolders) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", root.c_str(), 1);
    fs::path dir = root / ("zendrikss-" + std::to_string(getuid()));
    fs::create_directories(root / "elsewhere");
    // The link's target has the right mode, so the refusal can only come from the link.
    chmod((root / "elsewhere").c_str(), 0700);
    fs::create_directory_symlink(root / "elsewhere", dir);
    EXPECT_EQ(AcquireInstanceGuard("Planted"), GuardResult::Unavailable);
    EXPECT_FALSE(fs::exists(root / "elsewhere" / "Planted.lock"));

    fs::remove(dir);
    fs::create_directory(dir);
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(AcquireInstanceGuard("Open"), GuardResult::Unavailable);

    // A lock file that is a symlink is not followed either.
    chmod(dir.c_str(), 0700);
    // The link dangles: creating the lock through it would make the target appear.
    fs::create_symlink(root / "target", dir / "Linked.lock");
    EXPECT_EQ(AcquireInstanceGuard("Linked"), GuardResult::Unavailable);
    EXPECT_FALSE(fs::exists(root / "target"));
}

}  // namespace

namespace {

TEST(RootCapture, AnUnreachableDisplayGivesNoPicture) {
    EXPECT_EQ(platform::x11::CaptureRoot(":4093"), nullptr);
}

}  // namespace
