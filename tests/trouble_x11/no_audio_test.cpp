// No audio device on a real display: the saver runs, silently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/app/process.h"

namespace {

TEST(NoAudioDevice, TheSaverRunsSilently) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    RunDir dir;
    std::string trace = (dir.path / "trace.jsonl").string();
    auto log = [&] { return Slurp(trace); };
    // A driver that does not exist: no device can be opened. The run goes on
    // until the flight has come after the take-off, however slowly a busy
    // machine gets there; then it is stopped as a screen saver framework
    // stops it.
    Child run(dir, {"/s", "--seed=3", "--trace=" + trace}, true, "run", {{"SDL_AUDIODRIVER", "no-such-driver"}});
    EXPECT_TRUE(WaitFor([&] { return log().find(R"("ev":"form.show","form":"Form1")") != std::string::npos || !run.Running(); },
                        std::chrono::seconds(120)))
        << log();
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(20))) << run.Stderr();
    const std::string all = log();
    // The take-off sound was tried and failed; the flight came all the same.
    EXPECT_NE(all.find(R"("ev":"sound.play","name":"TakeOff","loop":false,"ok":false)"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("ev":"form.show","form":"Form1")"), std::string::npos);
    EXPECT_EQ(all.find(R"("ev":"music.play")"), std::string::npos);
    EXPECT_NE(all.find(R"("ev":"run.exit","code":0)"), std::string::npos);
}

}  // namespace
