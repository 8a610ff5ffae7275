// Small forms that log their handlers, for the platform tests.
#pragma once
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/runtime.h"

inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

template <int N>
struct ProbeForm : TForm {
    ProbeForm() : TForm("Probe" + std::to_string(N)) {
        OnCreate = [this] { EventLog().push_back(Name + ".create"); };
        OnShow = [this] { EventLog().push_back(Name + ".show" + (Visible() ? "(visible)" : "")); };
        OnHide = [this] { EventLog().push_back(Name + ".hide" + (Visible() ? "(visible)" : "")); };
        OnClose = [this] { EventLog().push_back(Name + ".close"); };
        OnResize = [this] { EventLog().push_back(Name + ".resize"); };
    }
};

// The trace events with a given name, as "form" values.
inline std::vector<std::string> TracedForms(const std::string& ev) {
    std::vector<std::string> out;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == ev) out.push_back(r.Get("form"));
    return out;
}
