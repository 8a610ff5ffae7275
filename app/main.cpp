// Entry point: the run options, the mode from the first argument, the
// single-instance guard, then the mode itself.
#include <cstdio>
#include <string>
#include <vector>

#include "app/modes.h"
#include "platform/dialog_window.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

class ProgramForms : public FormFactory {
public:
    void Create(FormKind kind) override {
        switch (kind) {
        case FormKind::Form1: Application->CreateForm(Form1); break;
        case FormKind::Form2: Application->CreateForm(Form2); break;
        case FormKind::ConfigFrm: Application->CreateForm(ConfigFrm); break;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Nobody reads the trace back in a real run; a long run must not grow.
    KeepTraceLog(false);
    RunOptions options;
    std::vector<std::string> args;
    try {
        args = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), options);
        TakeFrameworkWindow(options);
    } catch (const EUsage& e) {
        std::fprintf(stderr, "zendrikss: %s\n%s", e.what(), UsageText().c_str());
        return 2;
    }

    // A screen saver framework starts its hacks with no mode of their own.
    bool hack = IsHackMode(options);
    RunMode mode = args.empty() && hack ? RunMode::Saver : SelectRunMode(args.empty() ? std::string() : args[0]);
    // A second run of the same kind ends quietly; without a guard we carry on.
    // A framework runs one hack per monitor and decides that itself.
    if (!hack && AcquireInstanceGuard(GuardName(mode)) == GuardResult::AlreadyHeld) return 0;
    if (mode == RunMode::PasswordChange) return 0;

    try {
        StartPlatform(options);
    } catch (const std::exception& e) {
        // The preview paints through a connection of its own; without a
        // display it still reports its argument or its missing window.
        if (mode != RunMode::Preview) {
            ShowErrorBox("Zendrik Screen Saver", e.what());
            return 1;
        }
        options.headless = true;
        StartPlatform(options);
    }
    if (mode == RunMode::Configuration) StartDialogWindows();
    // A stop from outside ends the run the way input does, so the volume is
    // restored and the music stopped. The preview has nothing to restore.
    if (mode == RunMode::Saver) {
        CatchStopSignals([] {
            if (Form1) Form1->Close();
            else if (Application->MainForm) Application->MainForm->Close();
        });
    } else if (mode == RunMode::Configuration) {
        CatchStopSignals();
    }
    // The first form takes the screen's logical size and the desktop.
    if (mode != RunMode::Preview) LoadScreenSettings();
    ProgramForms forms;
    int result = RunSelectedMode(mode, args, forms);
    // A trace or recording that was asked for and is missing is a failure.
    if (result == 0 && OutputFailed()) result = 1;
    TraceEvent("run.exit", {F("code", result)});
    StopPlatform();
    if (result == 0 && OutputFailed()) result = 1;
    return result;
}
