// Exit on input: message records through the application's hook, and the
// order in which closing the flight form takes the run down.
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "platform/system.h"

using namespace flighttest;

namespace {

// One message to inject, with an optional cursor position. Send passes no position in the message
// itself, so the pointer checks depend on where the cursor stands.
struct Step {
    std::uint32_t message;
    std::uintptr_t wParam = 0;
    TPoint cursor{-1, -1};  // moved there first, without a message, unless -1
};

Step MoveTo(int x, int y) { return {WM_MOUSEMOVE, 0, {x, y}}; }
// Like MoveTo, but the message that follows is the caller's choice, so a pointer check can be
// tried without any mouse move message.
Step Silently(int x, int y, std::uint32_t message, std::uintptr_t wParam) { return {message, wParam, {x, y}}; }
Step Msg(std::uint32_t message, std::uintptr_t wParam = 0) { return {message, wParam}; }

// The log is the outer loop, so the result keeps the order in which things happened, not the order
// of the arguments. Get returns the value as written in the trace, so form names keep their
// quotes, as in form.close "Form1".
std::vector<std::string> Traced(std::initializer_list<const char*> events) {
    std::vector<std::string> out;
    for (const TraceRecord& r : TraceLog())
        for (const char* ev : events)
            if (r.ev == ev) out.push_back(r.ev + " " + r.Get("form"));
    return out;
}

class SaverInput : public SaverForms {
protected:
    // Tests with a table of cases call this again for each case, to start from new forms with no
    // anchor. The log is cleared last, so that it holds nothing from the set-up.
    void SetUp() override {
        SaverForms::SetUp();
        headless::MoveCursor(100, 100);
        Form2->Show();
        Form1->Show();
        ClearTraceLog();
    }
    // The cursor has to be in place before the message is handled. Advancing the clock lets the
    // application take the message, so the caller can check the outcome at once.
    void Send(const Step& s) {
        if (s.cursor.x >= 0) headless::MoveCursor(s.cursor.x, s.cursor.y);
        headless::Inject(TMsg{Form1->Handle(), s.message, s.wParam, 0});
        headless::Advance(1);
    }
    // Reads the log, so it stays true after the first close until the log is cleared.
    bool Ended() const { return !Traced({"form.close"}).empty(); }
};

TEST_F(SaverInput, MessagesEndTheRunOrNot) {
    struct {
        const char* what;
        std::vector<Step> steps;
        // When true, the run must end at the last step and not before; when false, no step may end
        // it.
        bool endsAtLast;
    } cases[] = {
        {"first move sets the anchor only", {MoveTo(500, 500)}, false},
        {"Manhattan 10 is not enough", {MoveTo(100, 100), MoveTo(106, 104)}, false},
        {"Manhattan 11 ends", {MoveTo(100, 100), MoveTo(106, 105)}, true},
        {"up and left counts the same", {MoveTo(100, 100), MoveTo(89, 100)}, true},
        {"small moves add up",
         {MoveTo(100, 100), MoveTo(103, 100), MoveTo(106, 101), MoveTo(108, 102), MoveTo(109, 102)},
         true},
        {"a lone Shift", {Msg(WM_KEYDOWN, VK_SHIFT)}, true},
        {"a lone Ctrl", {Msg(WM_KEYDOWN, VK_CONTROL)}, true},
        {"Alt as a system key", {Msg(WM_SYSKEYDOWN, VK_MENU)}, true},
        {"a letter", {Msg(WM_KEYDOWN, 'A')}, true},
        {"key up", {Msg(WM_KEYUP, 'A')}, false},
        {"system key up", {Msg(WM_SYSKEYUP, VK_MENU)}, false},
        {"left button", {Msg(WM_LBUTTONDOWN)}, true},
        {"right button", {Msg(WM_RBUTTONDOWN)}, true},
        {"middle button", {Msg(WM_MBUTTONDOWN)}, true},
        {"left button up", {Msg(WM_LBUTTONUP)}, false},
        {"right button up", {Msg(WM_RBUTTONUP)}, false},
        {"middle button up", {Msg(WM_MBUTTONUP)}, false},
        {"wheel", {Msg(WM_MOUSEWHEEL, 120 << 16)}, false},
        {"deactivation is a pointer check",
         {Silently(100, 100, WM_ACTIVATE, 0), Silently(150, 100, WM_ACTIVATE, 0)},
         true},
        {"the first deactivation only anchors", {Silently(150, 100, WM_ACTIVATEAPP, 0)}, false},
        {"activation checks nothing", {MoveTo(100, 100), Silently(150, 100, WM_ACTIVATEAPP, 1)}, false},
        {"activation leaves the anchor unset", {Silently(150, 100, WM_ACTIVATE, 1), MoveTo(300, 300)}, false},
        {"a cursor request", {Msg(WM_SETCURSOR)}, false},
    };
    // Distances are taken from the anchor, not from the previous step: the small moves reach 8 + 2
    // = 10 at (108, 102), which is not enough, and 9 + 2 = 11 at (109, 102), which ends the run.
    // In the last activation case, (300, 300) would be 350 away had the activation set the anchor
    // at (150, 100); as the first check it only anchors.
    for (const auto& c : cases) {
        SetUp();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            Send(c.steps[i]);
            const bool last = i + 1 == c.steps.size();
            EXPECT_EQ(Ended(), last && c.endsAtLast) << c.what << ", step " << i;
        }
    }
}

TEST_F(SaverInput, FirstPointerCheckRecordsTheAnchor) {
    Send(MoveTo(321, 123));
    EXPECT_TRUE(Form1->Input.MouseAnchorSet);
    EXPECT_EQ(Form1->Input.MouseAnchor, Point(321, 123));
    // 5 + 5 = 10 from the anchor, the longest move that does not end the run.
    Send(MoveTo(326, 128));
    EXPECT_EQ(Form1->Input.MouseAnchor, Point(321, 123));  // later checks compare, never move it
}

TEST_F(SaverInput, ButtonsNudgeTheCursorBeforeTheRunEnds) {
    struct {
        bool setFails;
        // The positions asked for, in order. The press happens at (200, 200); the first request is
        // one pixel right and down, and the second depends on whether the cursor really went
        // there.
        std::vector<std::string> sets;
        TPoint after;
    } cases[] = {
        {false, {"201,201", "201,199"}, {201, 199}},
        {true, {"201,201", "199,199"}, {200, 200}},  // the cursor did not go: try the other way
    };
    for (std::uint32_t button : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
        for (const auto& c : cases) {
            SetUp();
            Form2->Hide();  // with both up, each form's check would nudge once
            // Set after SetUp and undone at the end of the case, so that the failure affects this
            // press alone.
            headless::SetCursorPosFails(c.setFails);
            Send(Silently(200, 200, button, 0));
            std::vector<std::string> sets;
            for (const TraceRecord& r : TraceLog())
                if (r.ev == "cursor.set") sets.push_back(r.Get("x") + "," + r.Get("y"));
            EXPECT_EQ(sets, c.sets) << button;
            TPoint p;
            GetCursorPos(&p);
            EXPECT_EQ(p, c.after);
            EXPECT_TRUE(Ended());
            headless::SetCursorPosFails(false);
        }
}

TEST_F(SaverInput, CursorRequestsClearTheShape) {
    Send(Msg(WM_SETCURSOR));
    std::vector<std::string> shapes;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "cursor.shape") shapes.push_back(r.Get("none"));
    // Once for each visible scene form.
    EXPECT_EQ(shapes, (std::vector<std::string>{"true", "true"}));
}

TEST_F(SaverInput, InputEndsTheRunWhicheverSceneFormShows) {
    struct {
        bool form1, form2, ends;
    } cases[] = {{true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (auto c : cases) {
        SetUp();
        if (!c.form1) Form1->Hide();
        if (!c.form2) Form2->Hide();
        // Drops the records of the hides above, leaving only what the key causes.
        ClearTraceLog();
        // With both forms hidden the key must be ignored, which is the last case.
        Send(Msg(WM_KEYDOWN, VK_ESCAPE));
        EXPECT_EQ(Ended(), c.ends) << c.form1 << c.form2;
    }
}

TEST_F(SaverInput, ClosingTakesTheFormsDownInOrderAndReleasesOnce) {
    // Closing goes through all three forms even when one of them is not showing.
    const std::vector<std::string> close = {"form.close \"Form1\"", "form.close \"Form2\"",
                                            "form.close \"ConfigFrm\""};
    // Recorded only if Form1 was showing with its timer running, so the landing case expects
    // neither.
    const std::vector<std::string> hide = {"form.hide \"Form1\"", "timer.disable \"Form1\""};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct {
        const char* scene;
        bool flightShows;
        // Everything both key presses record, in one list.
        std::vector<std::string> want;
    } cases[] = {
        // The second press finds no scene form showing.
        {"flight", true, join({close, hide})},
        // Form2 stays up until the loop ends, so the second press closes
        // again; Form1 is hidden already.
        {"landing", false, join({close, close})},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.flightShows) {
            Form2->Hide();
            // The timer must be running, or the expected timer.disable record would have no cause.
            Form1->Timer1->Enabled = true;
        } else {
            Form1->Hide();
        }
        // The pictures must be loaded to begin with, or finding them empty afterwards would prove
        // nothing.
        ASSERT_TRUE(Form1->RotorPictures[0]);
        ClearTraceLog();
        // Both keys are queued before the clock advances, so the second is already waiting when
        // the first ends the run. Send would let the application handle the first key alone.
        headless::Inject(TMsg{Form1->Handle(), WM_KEYDOWN, 'A', 0});
        headless::Inject(TMsg{Form1->Handle(), WM_KEYDOWN, 'B', 0});
        headless::Advance(1);

        EXPECT_EQ(Traced({"form.close", "form.hide", "timer.disable"}), c.want) << c.scene;
        // Holds after the landing case too, where the closing sequence ran twice: the second pass
        // has to cope with pictures that are already gone.
        for (const auto& picture : Form1->RotorPictures) EXPECT_FALSE(picture);
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(Form1->Timer1->Enabled);
    }
}

}  // namespace
