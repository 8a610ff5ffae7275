// The hooks other platform pieces use: loop sources and visibility observers.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "probe_forms.h"

namespace {

TEST(LoopHooks, SourcesArePolledAndKeepTheClockMoving) {
    headless::Start();
    int polls = 0;
    int id = platform::AddLoopSource([&] { ++polls; });
    headless::Advance(100);  // no timer at all, yet the source is polled
    platform::RemoveLoopSource(id);
    // A lower bound, so the loop may poll more often, but it must not jump over the 100 ms in one
    // step just because no timer is due.
    EXPECT_GE(polls, 10);
    int before = polls;
    headless::Advance(100);
    EXPECT_EQ(polls, before);
}

TEST(LoopHooks, ObserversFollowVisibilityAfterTheHandlers) {
    headless::Start();
    EventLog().clear();
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    int id = platform::AddFormVisibilityObserver([](TForm* f, bool visible) {
        EventLog().push_back(f->Name + (visible ? " visible" : " hidden"));
    });
    form->Show();
    form->Hide();
    platform::RemoveFormVisibilityObserver(id);
    form->Show();
    // The observer's entry follows the form's own handler each time. The last Show comes after the
    // observer was removed, so it leaves the handler's entry alone.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"Probe1.create", "Probe1.show", "Probe1 visible", "Probe1.hide",
                                                    "Probe1 hidden", "Probe1.show"}));
}

}  // namespace
