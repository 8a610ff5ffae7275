/*
 * Checks how messages and calls from outside the loop reach the program. They wait in a queue
 * until Advance, ProcessMessages or Run works it off; then messages go to the OnMessage hook and
 * calls run on the loop's thread. The fixture's one form is the main form, and seen keeps a copy
 * of each message the hook gets.
 */
#include <gtest/gtest.h>

#include <thread>

#include "probe_forms.h"

namespace {

struct Messages : ::testing::Test {
    void SetUp() override {
        headless::Start();
        Application->CreateForm(form);
        Application->OnMessage = [this](TMsg& msg, bool&) { seen.push_back(msg); };
    }
    ProbeForm<1>* form = nullptr;
    std::vector<TMsg> seen;
};

TEST_F(Messages, HookSeesEveryInjectedRecordInOrder) {
    TMsg records[] = {
        {form->Handle(), WM_KEYDOWN, VK_ESCAPE, 1},
        {form->Handle(), WM_SYSKEYDOWN, VK_MENU, 1 << 29},
        {form->Handle(), WM_KEYDOWN, VK_SHIFT, 1},
        {form->Handle(), WM_LBUTTONDOWN, 1, (20 << 16) | 10},
        {form->Handle(), WM_RBUTTONDOWN, 2, 0},
        {form->Handle(), WM_MBUTTONDOWN, 0x10, 0},
        {form->Handle(), WM_MOUSEMOVE, 0, (5 << 16) | 7},
        {form->Handle(), WM_ACTIVATEAPP, 0, 0},
        {form->Handle(), WM_ACTIVATE, 1, 0},
        {form->Handle(), WM_SETCURSOR, form->Handle(), 1 | (WM_MOUSEMOVE << 16)},
    };
    for (const TMsg& m : records) headless::Inject(m);
    EXPECT_TRUE(seen.empty());  // only the loop hands them on
    // Works off the queue without moving the clock.
    headless::Advance(0);
    // Has to stop the test on a mismatch, because the loop below indexes records by the size of
    // seen.
    ASSERT_EQ(seen.size(), std::size(records));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].hwnd, records[i].hwnd) << i;
        EXPECT_EQ(seen[i].message, records[i].message) << i;
        EXPECT_EQ(seen[i].wParam, records[i].wParam) << i;
        EXPECT_EQ(seen[i].lParam, records[i].lParam) << i;
    }
}

TEST_F(Messages, PostedMessagesWaitForTheLoop) {
    Application->PostMessage(TMsg{form->Handle(), WM_KEYUP, 'Q', 0});
    Application->ProcessMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_KEYUP);
}

TEST_F(Messages, QueuedCallsRunOnTheLoopThread) {
    std::thread::id ran;
    std::thread worker([&] { Application->QueueCall([&] { ran = std::this_thread::get_id(); }); });
    worker.join();
    // The worker has finished by now, so an id that is still the default one shows that the call
    // was queued and not run on the worker.
    EXPECT_EQ(ran, std::thread::id());
    Application->ProcessMessages();
    EXPECT_EQ(ran, std::this_thread::get_id());
}

// The call may arrive before Run starts to wait or while it waits, and Run must return either way.
// A lost wake-up would show as a test that hangs.
TEST_F(Messages, QueuedCallWakesAWaitingRun) {
    // Nothing is due, so the loop waits until the other thread's call.
    std::thread worker([] { Application->QueueCall([] { Application->MainForm->Close(); }); });
    Application->Run();
    worker.join();
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
