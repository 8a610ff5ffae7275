// Whole saver runs of the built program on the headless backend, read back
// from their trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/app/process.h"

namespace {

struct Event {
    long long t;
    std::string ev, line;
    // The raw JSON value of a field ("" when absent); strings keep their quotes.
    std::string Get(const std::string& key) const {
        const std::string tag = "\"" + key + "\":";
        std::size_t at = line.find(tag);
        if (at == std::string::npos) return "";
        at += tag.size();
        std::size_t end = at;
        if (line[at] == '"') end = line.find('"', at + 1) + 1;
        else
            while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
        return line.substr(at, end - at);
    }
};

std::vector<Event> ReadTrace(const std::string& file) {
    std::vector<Event> events;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        Event e{0, "", line};
        e.t = std::stoll(e.Get("t"));
        e.ev = e.Get("ev");
        events.push_back(e);
    }
    return events;
}

constexpr long long kRunMs = 240000;

struct SaverRun {
    RunDir dir;
    std::unique_ptr<Child> child;
    std::string trace;
    explicit SaverRun(unsigned seed) {
        trace = (dir.path / "trace.jsonl").string();
        child = std::make_unique<Child>(dir, std::vector<std::string>{"--headless", "--screen=640x480",
                                                                      "--run-ms=" + std::to_string(kRunMs),
                                                                      "--seed=" + std::to_string(seed),
                                                                      "--trace=" + trace, "/s"});
    }
};

// The scene table: the departure once, then landings and Form1's scenes in
// turn; a form is never shown while it is visible.
void CheckSceneOrder(const std::vector<Event>& events) {
    std::map<std::string, bool> visible;
    std::vector<std::string> shows;
    int departures = 0, form2Timer1 = 0;
    std::string awaiting;  // the scene that must start next on Form1, if any
    bool inRoom = false;
    for (const Event& e : events) {
        const std::string form = e.Get("form"), timer = e.Get("timer");
        if (e.ev == "\"form.show\"") {
            EXPECT_FALSE(visible[form]) << form << " shown twice at " << e.t;
            visible[form] = true;
            shows.push_back(form);
            if (form == "\"Form2\"") {
                EXPECT_FALSE(inRoom) << "a landing during the console room at " << e.t;
            }
            if (form == "\"Form1\"") awaiting = "start";
        } else if (e.ev == "\"form.hide\"") {
            visible[form] = false;
        } else if (e.ev == "\"scene.departure\"") {
            ++departures;
        } else if (e.ev == "\"timer.enable\"" && form == "\"Form2\"" && timer == "\"Timer1\"") {
            ++form2Timer1;
        } else if (e.ev == "\"timer.enable\"" && form == "\"Form1\"") {
            if (awaiting == "start") {
                // Straight after Form1 shows: the flight or the console room.
                EXPECT_TRUE(timer == "\"Timer1\"" || timer == "\"Timer2\"") << e.line;
                inRoom = timer == "\"Timer2\"";
                awaiting.clear();
            } else if (inRoom && timer == "\"Timer1\"") {
                inRoom = false;  // the room hands over to the flight
            }
        }
    }
    EXPECT_EQ(departures, 1);
    EXPECT_EQ(form2Timer1, 1);
    ASSERT_GE(shows.size(), 4u);
    for (std::size_t i = 0; i < shows.size(); ++i)
        EXPECT_EQ(shows[i], i % 2 == 0 ? "\"Form2\"" : "\"Form1\"") << "show " << i;
}

// Each landing that runs to its end says how far the visitor still was; it
// met the ship (traced once, when it got there) exactly when nothing is left.
void CheckMeetings(const std::vector<Event>& events, int& meetings) {
    bool inLanding = false;
    int met = 0;
    for (const Event& e : events) {
        if (e.ev == "\"scene.landing\"") {
            EXPECT_FALSE(inLanding) << "a landing without an end before " << e.t;
            inLanding = true;
            met = 0;
        } else if (e.ev == "\"landing.meeting\"") {
            EXPECT_TRUE(inLanding) << e.line;
            ++met;
        } else if (e.ev == "\"landing.end\"") {
            ASSERT_TRUE(inLanding) << e.line;
            inLanding = false;
            EXPECT_EQ(met, std::stoi(e.Get("gap")) <= 0 ? 1 : 0) << e.line;
            meetings += met;
        }
    }
}

TEST(SaverRun, CyclesThroughEveryScene) {
    const unsigned seeds[] = {1, 2, 3, 4, 5, 6};
    std::vector<std::unique_ptr<SaverRun>> runs;
    for (unsigned seed : seeds) runs.push_back(std::make_unique<SaverRun>(seed));

    std::set<std::string> backgrounds, visitors, heroes, companions;
    int rooms = 0, meetings = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "seed " << seeds[i]);
        SaverRun& run = *runs[i];
        ASSERT_TRUE(run.child->Wait(std::chrono::seconds(600)));
        EXPECT_EQ(run.child->ExitCode(), 0) << run.child->Stderr();
        std::vector<Event> events = ReadTrace(run.trace);
        ASSERT_FALSE(events.empty());
        CheckSceneOrder(events);

        // It ends on --run-ms as on input: the forms close and the system's
        // saver flag is cleared.
        auto end = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.ev == "\"run.end\""; });
        ASSERT_NE(end, events.end());
        EXPECT_EQ(end->t, kRunMs);
        std::set<std::string> closed;
        bool flagCleared = false;
        for (auto e = end; e != events.end(); ++e) {
            if (e->ev == "\"form.close\"") closed.insert(e->Get("form"));
            flagCleared = flagCleared || (e->ev == "\"saver.running\"" && e->Get("on") == "false");
        }
        EXPECT_TRUE(closed.count("\"Form1\"") && closed.count("\"Form2\""));
        EXPECT_TRUE(flagCleared);
        CheckMeetings(events, meetings);
        for (const Event& e : events) {
            if (e.ev == "\"scene.flight-end\"") backgrounds.insert(e.Get("background"));
            if (e.ev == "\"scene.landing\"") {
                visitors.insert(e.Get("visitor"));
                heroes.insert(e.Get("hero"));
                companions.insert(e.Get("companion"));
            }
            if (e.ev == "\"scene.departure\"") heroes.insert(e.Get("hero"));
            if (e.ev == "\"timer.enable\"" && e.Get("form") == "\"Form1\"" && e.Get("timer") == "\"Timer2\"") ++rooms;
        }
    }
    EXPECT_EQ(backgrounds, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(visitors, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(heroes, (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(companions, (std::set<std::string>{"false", "true"}));
    EXPECT_GT(rooms, 0);
    EXPECT_GT(meetings, 0);
}

}  // namespace
