/*
 * Checks that options are read into RunOptions and taken out of the argument list, while the other
 * arguments come back in their order. Options not given keep their defaults. An unknown or
 * malformed one throws EUsage with the option's name in its text.
 */
#include <gtest/gtest.h>

#include "platform/runtime.h"

namespace {

using Args = std::vector<std::string>;

TEST(RunOptionsParse, TakesOptionsOutAnywhere) {
    RunOptions o;
    Args rest = ParseRunOptions({"--headless", "/p", "--seed=7", "1234", "--screen=1024x768", "--run-ms=5000",
                                 "--record=out", "--record-every-ms=40", "--trace=t.jsonl", "--realtime"},
                                o);
    EXPECT_EQ(rest, (Args{"/p", "1234"}));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.screenWidth, 1024);
    EXPECT_EQ(o.screenHeight, 768);
    EXPECT_EQ(o.runMs, 5000);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.recordDir, "out");
    EXPECT_EQ(o.recordEveryMs, 40);
    EXPECT_EQ(o.traceFile, "t.jsonl");
}

TEST(RunOptionsParse, DefaultsAndFrameworkOptions) {
    RunOptions o;
    EXPECT_EQ(ParseRunOptions({"/s"}, o), Args{"/s"});
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 600);
    EXPECT_FALSE(o.runMs);
    EXPECT_FALSE(o.seed);
    EXPECT_EQ(o.recordEveryMs, 100);

    struct { const char* arg; unsigned long id; } ids[] = {{"--window-id=4194311", 4194311}, {"--window-id=0x400007", 0x400007}};
    for (auto c : ids) {
        RunOptions w;
        ParseRunOptions({c.arg}, w);
        EXPECT_EQ(w.windowId, c.id) << c.arg;
    }
    RunOptions r;
    // The bare -- ends the options and is dropped itself, so --not-mine comes back as an argument
    // instead of being rejected as unknown.
    EXPECT_EQ(ParseRunOptions({"--root", "--desktop=shot.png", "--", "--not-mine"}, r), Args{"--not-mine"});
    EXPECT_TRUE(r.root);
    EXPECT_EQ(r.desktopFile, "shot.png");
}

TEST(RunOptionsParse, RejectsUnknownAndMalformedOptions) {
    // Covers missing, surplus, zero, negative and half-numeric values. The seed 4294967296 is
    // 2^32, one more than 32 unsigned bits hold.
    const char* bad[] = {
        "--fullscreen",        "--headless=1",      "--screen=800",          "--screen=0x600",
        "--screen=800x600x2",  "--run-ms=",         "--run-ms=-5",           "--run-ms=12abc",
        "--seed=4294967296",   "--seed",            "--record-every-ms=0",   "--window-id=0xZZ",
        "--window-id=0",       "--trace=",          "--record",              "--screen=+800x600",
    };
    for (const char* arg : bad) {
        RunOptions o;
        // With headless on, a bad --screen has to fail for its value and not for lacking
        // --headless.
        o.headless = true;
        try {
            ParseRunOptions({"--headless", arg}, o);
            ADD_FAILURE() << arg << " was accepted";
        } catch (const EUsage& e) {
            // For --run-ms=-5 this gives --run-ms. Without an equals sign find returns npos and
            // substr keeps the whole argument.
            std::string option = std::string(arg).substr(0, std::string(arg).find('='));
            EXPECT_NE(std::string(e.what()).find(option), std::string::npos) << e.what();
        }
    }
}

TEST(RunOptionsParse, ScreenSizeOnlyHeadless) {
    RunOptions o;
    EXPECT_THROW(ParseRunOptions({"--screen=640x480"}, o), EUsage);
    RunOptions h;
    // Here --screen comes before --headless, so the two can be checked against each other only
    // after all arguments are read.
    EXPECT_NO_THROW(ParseRunOptions({"--screen=640x480", "--headless"}, h));
}

}  // namespace
