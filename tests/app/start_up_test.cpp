// The built program creates the forms of its mode in the mode's order.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "process.h"

namespace {

// The "form" of every form.create line of a trace file, in order.
std::string CreatedForms(const std::string& traceFile) {
    // A trace that cannot be opened yields an empty string, the same as a trace without
    // form.create lines, which is what "/a" expects.
    std::ifstream in(traceFile);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"form.create\"") == std::string::npos) continue;
        auto at = line.find("\"form\":\"");
        if (at == std::string::npos) continue;
        // Eight is the length of the text "form":" with its quotes, so at moves to the first
        // letter of the value. Each name is followed by a space, which is why the expected lists
        // end in one.
        at += 8;
        out += line.substr(at, line.find('"', at) - at) + " ";
    }
    return out;
}

TEST(StartUp, EachModeCreatesItsFormsInOrder) {
    struct Case {
        const char* mode;
        const char* forms;
    } cases[] = {
        {"/s", "Form2 ConfigFrm Form1 "},
        {"/c", "ConfigFrm Form2 Form1 "},
        {"/a", ""},
    };
    // Without these two pictures the exit code of "/c" is not checked, but the order of its forms
    // still is.
    bool dialogPictures = FindResource("Logo", "BITMAP") && FindResource("Info", "BITMAP");
    for (const Case& c : cases) {
        RunDir dir;
        std::string trace = (dir.path / "trace.jsonl").string();
        Child run(dir, {c.mode, "--headless", "--run-ms=300", "--trace=" + trace});
        ASSERT_TRUE(run.Wait()) << c.mode;
        EXPECT_EQ(CreatedForms(trace), c.forms) << c.mode;
        if (std::string(c.mode) != "/c" || dialogPictures) {
            EXPECT_EQ(run.ExitCode(), 0) << c.mode << run.Stderr();
        }
    }
}

}  // namespace
