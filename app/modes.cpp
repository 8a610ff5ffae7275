// Argument matching and the start-up sequence of each mode.
#include "app/modes.h"

#include <exception>

#include "app/preview.h"
#include "platform/forms.h"
#include "platform/system.h"

std::string UpperCaseAscii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// The whole string must match, so "/p" gives Preview but "/p:123" falls through to Configuration,
// as does an empty string. Password change has only the slash form: "-a" and "a" also end in
// Configuration.
RunMode SelectRunMode(const std::string& firstArg) {
    std::string a = UpperCaseAscii(firstArg);
    if (a == "/P" || a == "-P" || a == "P") return RunMode::Preview;
    if (a == "/S" || a == "-S" || a == "S") return RunMode::Saver;
    if (a == "/A") return RunMode::PasswordChange;
    return RunMode::Configuration;
}

// Saver, configuration and password change share one name, so a configuration run started while a
// saver holds the guard ends at once in main.
const char* GuardName(RunMode mode) {
    return mode == RunMode::Preview ? "Screen_Saver_Prev_Tesk" : "Screen_Saver_Tesk";
}

std::vector<FormKind> FormOrder(RunMode mode) {
    switch (mode) {
    case RunMode::Saver:
        return {FormKind::Form2, FormKind::ConfigFrm, FormKind::Form1};
    case RunMode::Configuration:
        return {FormKind::ConfigFrm, FormKind::Form2, FormKind::Form1};
    // Preview and password change create no forms; the preview paints into a window it is given.
    default:
        return {};
    }
}

int RunSelectedMode(RunMode mode, const std::vector<std::string>& args, FormFactory& forms) {
    if (mode == RunMode::PasswordChange) return 0;
    try {
        Application->Initialize();
        if (mode == RunMode::Saver) {
            SetScreenSaverRunning(true);
            Application->Title = "Zendrik Screen Saver";
            for (FormKind kind : FormOrder(mode)) forms.Create(kind);
            Application->Run();
        } else if (mode == RunMode::Preview) {
            Application->HideWindow();
            // Without a second argument StrToInt gets an empty string and throws, so the run ends
            // in the handler below and returns 1.
            RunPreview(args.size() > 1 ? args[1] : std::string());
        } else {
            for (FormKind kind : FormOrder(mode)) forms.Create(kind);
            Application->HideWindow();
            Application->Run();
        }
    } catch (const std::exception& e) {
        // A failure must not look like success to whoever started us.
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
