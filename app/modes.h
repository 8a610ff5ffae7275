// The four kinds of run, told apart by the first argument, and the forms each
// kind creates.
#pragma once
#include <string>
#include <vector>

enum class RunMode { Saver, Preview, PasswordChange, Configuration };

// Only the ASCII letters a to z change.
std::string UpperCaseAscii(const std::string& s);
// Whole-string match of the upper-cased first argument; "" when absent.
RunMode SelectRunMode(const std::string& firstArg);
// The single-instance guard of a run: previews have their own.
const char* GuardName(RunMode mode);

enum class FormKind { Form1, Form2, ConfigFrm };
// The order in which a mode creates its forms; the first becomes the main form.
std::vector<FormKind> FormOrder(RunMode mode);

// Creates the program's forms; the entry point's creates the real ones.
class FormFactory {
public:
    virtual ~FormFactory() = default;
    virtual void Create(FormKind kind) = 0;
};

// Runs a mode once the guard is taken and the platform started. Shows any
// exception in the error box and returns 1 then; 0 on every normal end.
int RunSelectedMode(RunMode mode, const std::vector<std::string>& args, FormFactory& forms);
