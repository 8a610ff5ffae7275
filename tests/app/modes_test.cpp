// Which mode each first argument selects, which forms the mode creates in
// which order, and which of them is the main form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modes.h"
#include "platform/forms.h"
#include "platform/headless.h"

namespace {

// One log serves all the probes. It outlives a single test, so SetUp empties it before each case;
// otherwise a run would be compared with entries left by the one before.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Stands in for a scene or dialog form: logs its creation and, once shown,
// closes, so a run ends as soon as the main form has appeared.
template <int N>
struct Probe : TForm {
    static const char* Label() { return N == 1 ? "Form1" : N == 2 ? "Form2" : "ConfigFrm"; }
    // The label becomes the form's Name, which the log lines are built from. The handlers capture
    // this and are set in the constructor, so they can only see events raised after construction.
    // Closing inside OnShow is what ends the run; without it the message loop would wait for a
    // user.
    Probe() : TForm(Label()) {
        OnCreate = [this] { Log().push_back("create " + Name); };
        OnShow = [this] {
            Log().push_back("show " + Name);
            Close();
        };
    }
};

Probe<1>* probe1;
Probe<2>* probe2;
Probe<3>* probeConfig;

// Maps each form kind to its probe, so RunSelectedMode goes through its usual creation path while
// the log records the order in which it asked for the forms.
struct ProbeForms : FormFactory {
    void Create(FormKind kind) override {
        switch (kind) {
        case FormKind::Form1: Application->CreateForm(probe1); break;
        case FormKind::Form2: Application->CreateForm(probe2); break;
        case FormKind::ConfigFrm: Application->CreateForm(probeConfig); break;
        }
    }
};

// One first argument and its expected outcome. An empty log means that the mode creates no form;
// c.log.back() is read only after a check for that.
struct Case {
    std::vector<std::string> args;
    RunMode mode;
    const char* guard;
    std::vector<std::string> log;  // what the run did, in order
};

// In both lists the form created first is also the one shown, and thus the main form. The other
// two are created but not shown, since the main form's closing ends the run.
const std::vector<std::string> kConfigRun = {"create ConfigFrm", "create Form2", "create Form1", "show ConfigFrm"};
const std::vector<std::string> kSaverRun = {"create Form2", "create ConfigFrm", "create Form1", "show Form2"};

class Modes : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        headless::Start();
        Application->Reset();
        Log().clear();
    }
    void TearDown() override { Application->Reset(); }
};

TEST_P(Modes, ArgumentSelectsModeFormsAndMainForm) {
    const Case& c = GetParam();
    RunMode mode = SelectRunMode(c.args.empty() ? std::string() : c.args[0]);
    EXPECT_EQ(mode, c.mode);
    EXPECT_STREQ(GuardName(mode), c.guard);
    // RunSelectedMode is not called here, as a preview would need a live window. What is checked
    // is that the mode lists no forms.
    if (mode == RunMode::Preview) {
        EXPECT_TRUE(FormOrder(mode).empty());
        return;  // the preview itself runs against a real window (preview_test)
    }
    ProbeForms forms;
    EXPECT_EQ(RunSelectedMode(mode, c.args, forms), 0);
    EXPECT_EQ(Log(), c.log);
    if (mode == RunMode::Saver) {
        EXPECT_EQ(Application->Title, "Zendrik Screen Saver");
    }
    if (!c.log.empty()) {
        ASSERT_NE(Application->MainForm, nullptr);
        // Dropping the five characters of "show " from the last entry leaves the form's name:
        // "show Form2" gives "Form2".
        EXPECT_EQ(Application->MainForm->Name, c.log.back().substr(5));
    }
}

// The whole argument has to match, in either letter case, with an optional "/" or "-" in front.
// Anything else falls back to Configuration: "/sx", " /s" with its leading space, and "/p:1234"
// with the number attached.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Modes,
    ::testing::Values(Case{{}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/c"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/C"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/c:1234"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/s"}, RunMode::Saver, "Screen_Saver_Tesk", kSaverRun},
                      Case{{"-s"}, RunMode::Saver, "Screen_Saver_Tesk", kSaverRun},
                      Case{{"s"}, RunMode::Saver, "Screen_Saver_Tesk", kSaverRun},
                      Case{{"/S"}, RunMode::Saver, "Screen_Saver_Tesk", kSaverRun},
                      Case{{"/sx"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/S2"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{" /s"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/p", "1234"}, RunMode::Preview, "Screen_Saver_Prev_Tesk", {}},
                      Case{{"-P", "1234"}, RunMode::Preview, "Screen_Saver_Prev_Tesk", {}},
                      Case{{"p"}, RunMode::Preview, "Screen_Saver_Prev_Tesk", {}},
                      Case{{"/p:1234"}, RunMode::Configuration, "Screen_Saver_Tesk", kConfigRun},
                      Case{{"/a"}, RunMode::PasswordChange, "Screen_Saver_Tesk", {}},
                      Case{{"/A"}, RunMode::PasswordChange, "Screen_Saver_Tesk", {}},
                      Case{{"/a", "x"}, RunMode::PasswordChange, "Screen_Saver_Tesk", {}}));

TEST(UpperCaseAscii, ChangesOnlyAtoZ) {
    // The backquote and "{" are the neighbours of a and z in ASCII, so they catch a range that is
    // one too wide. The two bytes from \xC3 on are one UTF-8 letter and must pass through
    // unchanged.
    EXPECT_EQ(UpperCaseAscii("/s-x_z{`}\xC3\xA9"), "/S-X_Z{`}\xC3\xA9");
}

// Throws on the first form asked for, to show that an exception from a factory is turned into a
// message and exit code 1 instead of leaving RunSelectedMode.
struct Failing : FormFactory {
    void Create(FormKind) override { throw std::runtime_error("the picture TEST is missing"); }
};

TEST(RunSelectedMode, AFailureIsShownAndEndsWithOne) {
    headless::Start();
    Application->Reset();
    Failing forms;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSelectedMode(RunMode::Saver, {"/s"}, forms), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the picture TEST is missing"), std::string::npos);
    Application->Reset();
}

TEST(RunSelectedMode, PreviewWithoutANumberIsReported) {
    headless::Start();
    Application->Reset();
    ProbeForms forms;
    // These are a word, a missing number, digits with a trailing letter, and a value above the
    // 32-bit limit of 4294967295. All four must give the same message.
    for (std::vector<std::string> args : {std::vector<std::string>{"/p", "abc"}, {"/p"}, {"/p", "12x"},
                                          {"/p", "99999999999"}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunSelectedMode(RunMode::Preview, args, forms), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a window number"), std::string::npos);
    }
    Application->Reset();
}

}  // namespace
