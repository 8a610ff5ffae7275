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
    RunOptions options;
    std::vector<std::string> args;
    try {
        args = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    } catch (const EUsage& e) {
        std::fprintf(stderr, "zendrikss: %s\n%s", e.what(), UsageText().c_str());
        return 2;
    }

    RunMode mode = SelectRunMode(args.empty() ? std::string() : args[0]);
    // A second run of the same kind ends quietly; without a guard we carry on.
    if (AcquireInstanceGuard(GuardName(mode)) == GuardResult::AlreadyHeld) return 0;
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
    ProgramForms forms;
    int result = RunSelectedMode(mode, args, forms);
    StopPlatform();
    return result;
}
