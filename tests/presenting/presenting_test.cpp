// Whole saver runs with the presenting check: the headless backend builds a
// screen only from what the loop presents (the whole form, or the changed
// rectangles the canvases reported) and traces every pixel where that screen
// and the form differ. Each run covers the departure, landings, flights and
// the console room with one background; a pixel drawn without being
// reported shows up here, where a real window would keep showing it stale.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/process.h"

namespace {

struct Case {
    int background;  // the settings' "Type": 0 Vortex, 1 Starfield, 2 Space, 3 Solid Vortex
    int hero;        // "Oskel": 1 or 2
    const char* name;
};

const Case kCases[] = {
    {0, 1, "Vortex"},
    {1, 2, "Starfield"},
    {2, 1, "Space"},
    {3, 2, "SolidVortex"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Presenting : public ::testing::TestWithParam<Case> {};

int Count(const std::vector<std::string>& lines, const std::string& needle) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(needle) != std::string::npos;
    return n;
}

TEST_P(Presenting, EveryChangedPixelIsPresented) {
    const Case c = GetParam();
    RunDir dir;
    {
        std::ofstream ini(dir.path / "config" / "ZendrikSS.ini");
        ini << "[Tilvane Screen Saver]\nType=" << c.background << "\nOskel=" << c.hero << "\n";
    }
    const std::string trace = (dir.path / "trace.jsonl").string();
    Child run(dir, {"--headless", "--screen=640x480", "--run-ms=420000", "--seed=1", "--check-presenting",
                    "--trace=" + trace, "/s"});
    ASSERT_TRUE(run.Wait(std::chrono::seconds(240))) << "the run did not end";
    ASSERT_EQ(run.ExitCode(), 0) << run.Stderr();

    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    // The run went through every scene, so the check saw them all.
    EXPECT_GE(Count(lines, "\"ev\":\"scene.departure\""), 1);
    EXPECT_GE(Count(lines, "\"ev\":\"scene.landing\""), 1);
    EXPECT_GE(Count(lines, "\"ev\":\"timer.enable\",\"form\":\"Form1\",\"timer\":\"Timer1\""), 1) << "no flight";
    EXPECT_GE(Count(lines, "\"ev\":\"timer.enable\",\"form\":\"Form1\",\"timer\":\"Timer2\""), 1) << "no console room";

    std::ostringstream misses;
    int n = 0;
    for (const std::string& line : lines)
        if (line.find("\"ev\":\"present.miss\"") != std::string::npos && n++ < 10) misses << line << "\n";
    EXPECT_EQ(n, 0) << "pixels changed without being presented (first ones):\n" << misses.str();
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Presenting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
