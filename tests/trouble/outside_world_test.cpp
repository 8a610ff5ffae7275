// The saver against a hostile world outside: a stop that the loop cannot hear,
// desktop pictures that are no files or decode to far too much, and output
// that cannot be written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/process.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Saver(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--screen=640x480", "--seed=3"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("/s");
    return args;
}

// A trace reader that stopped reading: the run blocks in a trace write, and
// the loop never sees the stop. The watchdog ends the run all the same.
TEST(StuckRun, SigtermEndsItWithinSecondsWithTheSignalsStatus) {
    RunDir dir;
    fs::path fifo = dir.path / "trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    Child run(dir, Saver({"--run-ms=100000000000", "--trace=" + fifo.string()}));
    // Full: the next write blocks.
    ASSERT_TRUE(WaitFor([&] {
        int pending = 0;
        ioctl(reader, FIONREAD, &pending);
        return pending > capacity - 200 || !run.Running();
    })) << run.Stderr();
    ASSERT_TRUE(run.Running()) << run.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(10))) << "SIGTERM did not end a stuck run";
    EXPECT_EQ(run.ExitCode(), 128 + SIGTERM);
    EXPECT_NE(run.Stderr().find("did not close within"), std::string::npos) << run.Stderr();
    EXPECT_FALSE(GuardHeld(dir, "Screen_Saver_Tesk"));
    close(reader);
}

// A BMP of a few bytes that declares a picture of width x height and ends
// its RLE stream at once.
std::string TinyRLEPicture(std::uint32_t width, std::uint32_t height) {
    std::string b(14 + 40 + 8 + 2, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b[at + k] = char(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, std::uint32_t(b.size()), 4);
    put(10, 14 + 40 + 8, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);  // planes
    put(28, 8, 2);  // bits per pixel
    put(30, 1, 4);  // RLE8
    put(46, 2, 4);  // colours used
    put(54, 0x00FFFFFF, 4);
    b[62] = 0;
    b[63] = 1;  // end of picture
    return b;
}

struct DesktopCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // returns the path to pass
    const char* reason;
};

void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

class RefusedDesktopPicture : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(RefusedDesktopPicture, IsNamedWithItsReasonAndTheFallbackShows) {
    const DesktopCase& c = GetParam();
    RunDir dir;
    std::string picture = c.make(dir.path);
    fs::path trace = dir.path / "trace.jsonl";
    Child run(dir, Saver({"--run-ms=2000", "--desktop=" + picture, "--trace=" + trace.string()}));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(30))) << "the desktop picture held up the start";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    std::string err = run.Stderr();
    EXPECT_NE(err.find("cannot use the desktop picture " + picture), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_NE(Slurp(trace).find(R"("ev":"scene.departure")"), std::string::npos) << "the run did not go on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDesktopPicture,
    ::testing::Values(
        DesktopCase{"Fifo",
                    [](const fs::path& d) {
                        fs::path p = d / "desktop.fifo";
                        mkfifo(p.c_str(), 0600);
                        return p.string();
                    },
                    "it is a FIFO"},
        DesktopCase{"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); },
                    "it is a character device"},
        DesktopCase{"Folder", [](const fs::path& d) { return d.string(); }, "it is a folder"},
        DesktopCase{"GigabyteFromFewBytes",
                    [](const fs::path& d) {
                        fs::path p = d / "huge.bmp";
                        std::ofstream(p, std::ios::binary) << TinyRLEPicture(16384, 16384);
                        return p.string();
                    },
                    "pixels allowed"},
        // Sound, but far more than a 640x480 screen can show.
        DesktopCase{"FarBeyondTheScreen",
                    [](const fs::path& d) {
                        fs::path p = d / "wide.bmp";
                        std::ofstream(p, std::ios::binary) << TinyRLEPicture(16000, 1000);
                        return p.string();
                    },
                    "pixels allowed"}),
    [](const auto& info) { return info.param.name; });

TEST(UnwritableOutput, ATraceThatCannotBeWrittenIsSaidAndFailsTheRun) {
    RunDir dir;
    Child run(dir, Saver({"--run-ms=3000", "--trace=/dev/full"}));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(30)));
    EXPECT_EQ(run.ExitCode(), 1);
    std::string err = run.Stderr();
    EXPECT_NE(err.find("cannot write the trace file /dev/full: No space left on device"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot write the trace file"), err.rfind("cannot write the trace file")) << "said more than once";
}

TEST(UnwritableOutput, RecordingIntoAFullDiskIsSaidAndFailsTheRun) {
    RunDir dir;
    fs::path frames = dir.path / "frames";
    fs::create_directory(frames);
    // The first frame lands on a device that is always full.
    fs::create_symlink("/dev/full", frames / "000001.png");
    Child run(dir, Saver({"--run-ms=1000", "--record=" + frames.string()}));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(30)));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(run.Stderr().find("cannot record a frame"), std::string::npos) << run.Stderr();
}

TEST(UnwritableOutput, AWorkingTraceAndRecordingEndWithZero) {
    RunDir dir;
    fs::path frames = dir.path / "frames", trace = dir.path / "trace.jsonl";
    Child run(dir, Saver({"--run-ms=1000", "--record=" + frames.string(), "--trace=" + trace.string()}));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(30)));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_TRUE(fs::exists(frames / "000001.png"));
}

}  // namespace
