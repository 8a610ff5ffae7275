// The saver and its X server in trouble: the server dies under every mode
// and scene, a server accepts the connection but never answers, a plain
// server that resets between clients takes start after start in hack mode,
// and a display whose pixels nothing here can write.
// Each test runs its own private Xvfb, so they need no shared display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/x11/root_capture.h"
#include "tests/app/process.h"
#include "tests/support/private_x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::pair<std::string, std::string>> OnDisplay(const std::string& display) {
    return {{"DISPLAY", display}};
}

// Seeds that, on the virtual clock, play the scene wanted. A real run plays
// the same scenes only while it keeps up with every frame (some choices
// follow the number of frames drawn), so a loaded machine may need the next.
std::vector<int> SeedsWhere(const std::string& event, bool wantConsoleRoom, std::int64_t runMs) {
    std::vector<int> seeds;
    for (int seed = 1; seed <= 60 && seeds.size() < 8; ++seed) {
        RunDir dir;
        fs::path trace = dir.path / "scan.jsonl";
        Child scan(dir, {"--headless", "--screen=800x600", "--seed=" + std::to_string(seed),
                         "--run-ms=" + std::to_string(runMs), "--trace=" + trace.string(), "/s"});
        if (!scan.Wait(std::chrono::seconds(60))) continue;
        std::string log = Slurp(trace);
        bool room = log.find(R"("timer.enable","form":"Form1","timer":"Timer2")") != std::string::npos;
        if (room == wantConsoleRoom && log.find(event) != std::string::npos) seeds.push_back(seed);
    }
    return seeds;
}

struct KillCase {
    const char* name;
    std::vector<std::string> args;  // "ROOT" stands for the root window's id
    const char* reached;             // the trace event of the scene
    bool consoleRoom = false;        // the seed must lead to the console room
    std::int64_t scanMs = 0;         // how far to scan for a seed (0: no seed)
    int settleMs = 500;              // how long the scene runs before the kill
    const char* guard = "Screen_Saver_Tesk";  // nullptr: hack mode takes none
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class ServerDies : public ::testing::TestWithParam<KillCase> {};

TEST_P(ServerDies, TheSaverEndsAtOnceSaysWhyAndFreesItsGuard) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    KillCase c = GetParam();
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    std::vector<int> seeds = {0};  // 0: no seed of its own
    if (c.scanMs) {
        seeds = SeedsWhere(c.reached, c.consoleRoom, c.scanMs);
        ASSERT_FALSE(seeds.empty()) << "no seed reaches " << c.reached;
    }
    RunDir dir;
    fs::path trace = dir.path / "trace.jsonl";
    std::unique_ptr<Child> run;
    for (int seed : seeds) {
        std::vector<std::string> args = c.args;
        if (seed) args.push_back("--seed=" + std::to_string(seed));
        for (std::string& a : args)
            if (a == "ROOT") {
                setenv("DISPLAY", server.Display().c_str(), 1);
                a = std::to_string(platform::x11::RootWindowId());
            }
        args.push_back("--trace=" + trace.string());
        run = std::make_unique<Child>(dir, args, false, "run", OnDisplay(server.Display()));
        bool reached = WaitFor([&] { return Slurp(trace).find(c.reached) != std::string::npos || !run->Running(); },
                               std::chrono::milliseconds(c.scanMs + 10000));
        ASSERT_TRUE(run->Running()) << run->Stderr();
        if (reached) break;
        run.reset();  // that seed went another way here: the next
    }
    ASSERT_TRUE(run) << "never reached " << c.reached;
    std::this_thread::sleep_for(std::chrono::milliseconds(c.settleMs));
    ASSERT_TRUE(run->Running()) << run->Stderr();
    if (c.guard) {
        ASSERT_TRUE(GuardHeld(dir, c.guard));
    }

    auto killed = Clock::now();
    server.Kill(SIGTERM);
    ASSERT_TRUE(run->Wait(std::chrono::seconds(5))) << "the saver outlived its X server";
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count();
    std::printf("[ figure ] %s: ended %lld ms after its X server died\n", c.name, (long long)ms);
    EXPECT_EQ(run->ExitCode(), 1) << run->Stderr();
    EXPECT_NE(run->Stderr().find("lost the connection to the X server"), std::string::npos) << run->Stderr();
    if (c.guard) {
        EXPECT_FALSE(GuardHeld(dir, c.guard)) << "the guard outlived the run";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndScenes, ServerDies,
    ::testing::Values(
        KillCase{"SaverDeparture", {"/s"}, R"("ev":"scene.departure")", false, 2000},
        KillCase{"SaverFlight", {"/s"}, R"("form.show","form":"Form1")", false, 10400, 1500},
        KillCase{"SaverLanding", {"/s"}, R"("ev":"scene.landing")", false, 24000, 1000},
        KillCase{"SaverConsoleRoom", {"/s"}, R"("timer.enable","form":"Form1","timer":"Timer2")", true, 10400, 1000},
        KillCase{"Dialog", {"/c"}, R"("form.show","form":"ConfigFrm")", false, 0, 1000},
        KillCase{"Preview", {"/p", "ROOT"}, R"("ev":"preview.start")", false, 0, 1000, "Screen_Saver_Prev_Tesk"},
        KillCase{"HackOnTheRoot", {"--root"}, R"("form.show","form":"Form1")", false, 10400, 1000, nullptr}),
    [](const auto& info) { return info.param.name; });

// A listening socket where an X server's would be, that accepts and then
// says nothing: the display a hung server (or a stray program) presents.
class SilentDisplay {
public:
    SilentDisplay() {
        for (int n = 4700; n < 4800 && number_ < 0; ++n) {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Xlib tries the abstract name first; nothing lands in /tmp.
            socklen_t len = 0;
            sockaddr_un addr = AbstractDisplaySocket(n, len);
            if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 8) == 0) {
                fd_ = fd;
                number_ = n;
            } else {
                close(fd);
            }
        }
    }
    ~SilentDisplay() {
        if (fd_ >= 0) close(fd_);
    }
    std::string Display() const { return ":" + std::to_string(number_); }
    bool Ok() const { return number_ >= 0; }

private:
    int fd_ = -1, number_ = -1;
};

struct SilentCase {
    const char* name;
    std::vector<std::string> args;
    const char* guard;
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class DisplayNeverAnswers : public ::testing::TestWithParam<SilentCase> {};

TEST_P(DisplayNeverAnswers, TheStartGivesUpWithAPlainMessageAndFreesItsGuard) {
    SilentCase c = GetParam();
    SilentDisplay display;
    ASSERT_TRUE(display.Ok());
    RunDir dir;
    Child run(dir, c.args, false, "run", OnDisplay(display.Display()));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(20))) << "the start waits on the silent display for ever";
    EXPECT_EQ(run.ExitCode(), 1) << run.Stderr();
    EXPECT_NE(run.Stderr().find("isplay " + display.Display() + " does not answer"), std::string::npos)
        << run.Stderr();
    if (c.guard) {
        EXPECT_FALSE(GuardHeld(dir, c.guard));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayNeverAnswers,
                         ::testing::Values(SilentCase{"Saver", {"/s"}, "Screen_Saver_Tesk"},
                                           SilentCase{"Dialog", {"/c"}, "Screen_Saver_Tesk"},
                                           SilentCase{"Preview", {"/p", "1234"}, "Screen_Saver_Prev_Tesk"},
                                           SilentCase{"Hack", {"--root"}, nullptr}),
                         [](const auto& info) { return info.param.name; });

// A plain Xvfb resets whenever its last client leaves; a hack started by hand
// on it must find the root window every time.
TEST(HackOnAPlainServer, StartsTwentyTimesInARow) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    PrivateXServer server(/*resetWhenLastClientLeaves=*/true);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    int started = 0;
    std::string failures;
    for (int i = 0; i < 20; ++i) {
        RunDir dir;
        fs::path trace = dir.path / "trace.jsonl";
        Child run(dir, {"--root", "--run-ms=200", "--trace=" + trace.string()}, false, "run",
                  OnDisplay(server.Display()));
        ASSERT_TRUE(run.Wait(std::chrono::seconds(20))) << "start " << i + 1 << " did not end";
        if (run.ExitCode() == 0 && Slurp(trace).find(R"("form.show","form":"Form2")") != std::string::npos)
            ++started;
        else
            failures += "start " + std::to_string(i + 1) + ": status " + std::to_string(run.ExitCode()) + ": " +
                        run.Stderr() + "\n";
    }
    EXPECT_EQ(started, 20) << failures;
}


// An 8-bit colour-map display: neither our image nor SDL can write its
// pixels. The saver says so once and goes on until it is ended, rather than
// leaving a black window without a word.
TEST(DisplayNothingCanWrite, TheSaverSaysSoOnceAndGoesOn) {
    if (!HaveXvfb()) GTEST_SKIP() << "needs Xvfb";
    PrivateXServer server(false, "800x600x8");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    RunDir dir;
    Child run(dir, {"--run-ms=1500", "/s"}, false, "run", OnDisplay(server.Display()));
    ASSERT_TRUE(run.Wait(std::chrono::seconds(20))) << "the run did not end";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    const std::string said = "zendrikss: cannot show anything on this display";
    const std::size_t at = run.Stderr().find(said);
    EXPECT_NE(at, std::string::npos) << run.Stderr();
    if (at != std::string::npos) {
        EXPECT_EQ(run.Stderr().find(said, at + 1), std::string::npos) << run.Stderr();
    }
}

}  // namespace
