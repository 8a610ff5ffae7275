// The built program's single-instance guards and exit codes.
#include <gtest/gtest.h>

#include "process.h"

namespace {

TEST(Guard, SecondSaverEndsAtOnceWhileAPreviewMayStart) {
    RunDir dir;
    Child first(dir, {"/s", "--headless", "--realtime", "--run-ms=3000"}, false, "first");
    ASSERT_TRUE(WaitFor([&] { return GuardHeld(dir, "Screen_Saver_Tesk") || !first.Running(); }));
    ASSERT_TRUE(first.Running()) << first.Stderr();

    Child second(dir, {"/s", "--headless", "--realtime", "--run-ms=3000"}, false, "second");
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.Stderr(), "");
    // A configuration request shares the saver's guard.
    Child config(dir, {"/c", "--headless"}, false, "config");
    ASSERT_TRUE(config.Wait());
    EXPECT_EQ(config.ExitCode(), 0);
    EXPECT_TRUE(first.Running()) << "the second run ended only because the first had";

    // The preview has a guard of its own: it gets past it and complains
    // about its window instead of ending quietly.
    Child preview(dir, {"/p", "abc", "--headless"}, false, "preview");
    ASSERT_TRUE(preview.Wait());
    EXPECT_EQ(preview.ExitCode(), 1);
    EXPECT_NE(preview.Stderr().find("is not a window number"), std::string::npos) << preview.Stderr();

    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(first.ExitCode(), 0) << first.Stderr();
}

TEST(Guard, PasswordChangeEndsAtOnce) {
    RunDir dir;
    Child run(dir, {"/a"});
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Stderr(), "");
}

TEST(Guard, BadOptionIsExplained) {
    RunDir dir;
    Child run(dir, {"/s", "--no-such-option"});
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.ExitCode(), 2);
    EXPECT_NE(run.Stderr().find("usage:"), std::string::npos) << run.Stderr();
}

}  // namespace
