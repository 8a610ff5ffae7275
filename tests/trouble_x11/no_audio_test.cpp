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
    // A driver that does not exist: no device can be opened.
    Child run(dir, {"/s", "--seed=3", "--run-ms=11000", "--trace=" + trace}, true, "run",
              {{"SDL_AUDIODRIVER", "no-such-driver"}});
    ASSERT_TRUE(run.Wait(std::chrono::seconds(40))) << run.Stderr();
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    std::ifstream in(trace);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string log = ss.str();
    // The take-off sound was tried and failed; the flight came all the same.
    EXPECT_NE(log.find(R"("ev":"sound.play","name":"TakeOff","loop":false,"ok":false)"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("ev":"form.show","form":"Form1")"), std::string::npos);
    EXPECT_EQ(log.find(R"("ev":"music.play")"), std::string::npos);
    EXPECT_NE(log.find(R"("ev":"run.exit","code":0)"), std::string::npos);
}

}  // namespace
