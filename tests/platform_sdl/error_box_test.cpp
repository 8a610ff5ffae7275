// The error box under a display: a real toolkit window with our title.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/runtime.h"
#include "platform/system.h"
#include "x11/pointer_focus.h"
#include "platform/x11/root_capture.h"

namespace {

bool WindowExists(const std::string& title) {
    std::string command = "xdotool search --name '" + title + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(ErrorBox, ShowsAMessageWindowWithADisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(platform::x11::HoldDisplayConnection());
    const std::string title = "Zendrik Error Box Test";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StartPlatform(RunOptions{});
        ShowErrorBox(title, "The picture could not be read.");
        _exit(0);
    }
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        shown = WindowExists(title);
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown);
    // The box closes with Return; the call then returns. The key goes in a
    // command of its own: chained after the search, xdotool sends the release
    // to the closed box instead of the server, and Return stays held (and
    // repeating) for whatever runs next on this display.
    std::string press = "xdotool search --name '" + title + "' windowfocus --sync > /dev/null 2>&1"
                        " && xdotool key Return > /dev/null 2>&1";
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        if (shown) std::system(press.c_str());
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Focusing the box left the focus on the root once it closed.
    FocusFollowsPointer();
}

}  // namespace
