/*
 * Checks a form's life from creation to closing on a headless screen: which handlers run and in
 * what order, how large the surface is, what is painted on it and which form the output shows. The
 * fixture starts a 640 x 480 screen and empties the event log before each test. The probe forms'
 * handlers leave their names in that log and the tests compare it whole, so one call too many
 * fails as surely as one too few. Time passes when a test calls Advance or Run, which makes timer
 * ticks countable.
 */
#include <gtest/gtest.h>

#include "platform/system.h"
#include "probe_forms.h"

namespace {

struct Forms : ::testing::Test {
    void SetUp() override {
        headless::Start(640, 480);
        // The log is shared between tests, so entries from an earlier one would spoil the
        // comparisons of the whole log.
        EventLog().clear();
    }
};

TEST_F(Forms, FirstCreatedIsMainAndHandlersRunInOrder) {
    ProbeForm<1>* a = nullptr;
    ProbeForm<2>* b = nullptr;
    Application->CreateForm(a);
    Application->CreateForm(b);
    EXPECT_EQ(Application->MainForm, a);

    b->Show();
    b->Show();  // already visible: no second OnShow
    b->Hide();
    b->Hide();  // already hidden: no second OnHide
    b->Show();
    b->Close();  // not the main form: closes by hiding
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(Application->Terminated());

    std::vector<std::string> want = {"Probe1.create", "Probe2.create", "Probe2.show", "Probe2.hide",
                                     "Probe2.show", "Probe2.close", "Probe2.hide"};
    EXPECT_EQ(EventLog(), want);  // OnShow before visible, OnHide after hidden
    EXPECT_EQ(TracedForms("form.create"), (std::vector<std::string>{"\"Probe1\"", "\"Probe2\""}));
    // Three calls of Show give two records, since one found the form already visible. The two hide
    // records come from the first Hide and from Close, which hides the form on its way.
    EXPECT_EQ(TracedForms("form.show").size(), 2u);
    EXPECT_EQ(TracedForms("form.hide").size(), 2u);
    EXPECT_EQ(TracedForms("form.close"), (std::vector<std::string>{"\"Probe2\""}));
}

TEST_F(Forms, ShowRepaintsWithColourAndClientImages) {
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    form->WindowState = wsMaximized;
    form->Color = RGB(10, 20, 30);
    TImage* client = form->AddImage("Client", 100, 50, true);
    client->Align = alClient;
    client->Canvas()->Brush.Color = clRed;
    client->Canvas()->FillRect(Rect(0, 0, 100, 50));
    TImage* hidden = form->AddImage("Hidden", 200, 200, false);
    hidden->Align = alClient;
    hidden->Canvas()->Brush.Color = clBlue;
    hidden->Canvas()->FillRect(Rect(0, 0, 200, 200));
    // What the show handler draws on the form itself is painted over.
    form->OnShow = [form] { form->Canvas()->SetPixel(300, 300, clWhite); };

    // The handler runs first and the repaint follows, so the white pixel it sets is lost. The
    // repaint fills the form with its colour and then draws the visible client images.
    form->Show();
    ASSERT_EQ(headless::OutputWindow(), form->Surface());
    EXPECT_EQ(form->ClientWidth(), 640);
    EXPECT_EQ(form->ClientHeight(), 480);
    EXPECT_EQ(form->Canvas()->Pixel(10, 10), clRed);
    // The red image is 100 wide and is not stretched, so x = 150 shows the form's colour. The
    // hidden image is 200 wide and would make this pixel blue if it were drawn.
    EXPECT_EQ(form->Canvas()->Pixel(150, 10), RGB(10, 20, 30));
    EXPECT_EQ(form->Canvas()->Pixel(300, 300), RGB(10, 20, 30));

    // After that the canvas keeps what is drawn on it.
    form->Canvas()->SetPixel(5, 5, clWhite);
    headless::Advance(100);
    // The pixel lies under the red client image, so another repaint during these 100 ms would have
    // turned it red again.
    EXPECT_EQ(form->Canvas()->Pixel(5, 5), clWhite);
}

TEST_F(Forms, SurfaceFollowsWindowState) {
    ProbeForm<1>* dialog = nullptr;
    ProbeForm<2>* full = nullptr;
    ProbeForm<3>* borderless = nullptr;
    Application->CreateForm(dialog);
    Application->CreateForm(full);
    Application->CreateForm(borderless);
    dialog->DesignWidth = 300;
    dialog->DesignHeight = 200;
    full->WindowState = wsMaximized;  // as a creation handler would set it
    borderless->BorderStyle = bsNone;
    dialog->Show();
    full->Show();
    borderless->Show();
    EXPECT_EQ(dialog->ClientRect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(full->ClientRect(), Rect(0, 0, 640, 480));
    EXPECT_EQ(borderless->ClientRect(), Rect(0, 0, 640, 480));

    // Drops the create and show entries, so that what is compared below comes from the change of
    // screen size alone.
    EventLog().clear();
    headless::SetScreenSize(1024, 768);
    EXPECT_EQ(full->ClientRect(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(dialog->ClientRect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(Screen->Width(), 1024);
    EXPECT_EQ(Screen->Height(), 768);
    // The maximized and the borderless form follow the screen and are told so. The dialog keeps
    // its design size of 300 x 200 and gets no resize event.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"Probe2.resize", "Probe3.resize"}));
}

TEST_F(Forms, OutputShowsTheTopVisibleForm) {
    ProbeForm<1>* a = nullptr;
    ProbeForm<2>* b = nullptr;
    Application->CreateForm(a);
    Application->CreateForm(b);
    // Both forms exist but neither has been shown, and a form that is not visible does not count
    // as the top one.
    EXPECT_EQ(headless::TopForm(), nullptr);
    EXPECT_EQ(headless::OutputWindow(), nullptr);
    a->Show();
    b->Show();
    EXPECT_EQ(headless::TopForm(), b);
    a->Show();  // already visible: comes to the top without repainting
    EXPECT_EQ(headless::TopForm(), a);
    a->Hide();
    EXPECT_EQ(headless::TopForm(), b);
    EXPECT_EQ(headless::OutputWindow(), b->Surface());
}

TEST_F(Forms, ClosingTheMainFormEndsRunAfterPendingMessages) {
    ProbeForm<1>* main = nullptr;
    Application->CreateForm(main);
    TTimer* timer = main->AddTimer("Timer1", 100, true);
    int ticks = 0;
    std::vector<std::uint32_t> seen;
    // One key message is queued before Close and one after it. Both must still reach the hook, so
    // closing may end the loop only once the queue is empty, yet before the timer ticks again.
    timer->OnTimer = [&] {
        ++ticks;
        headless::Inject(TMsg{main->Handle(), WM_KEYDOWN, 'A', 0});
        main->Close();
        headless::Inject(TMsg{main->Handle(), WM_KEYUP, 'A', 0});
    };
    Application->OnMessage = [&](TMsg& msg, bool&) { seen.push_back(msg.message); };
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_TRUE(main->Visible());  // the main form stays up until the loop ends
    // Run shows the main form itself. There is no hide entry because closing this form ends the
    // loop instead of hiding it.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"Probe1.create", "Probe1.show", "Probe1.close"}));
    // A timer fires on a system tick, not at its exact interval. At about 15.6 ms a tick, six
    // ticks make about 94 ms, short of the 100 asked for, so it fires on the seventh.
    EXPECT_EQ(ProgramMs(), 109);  // seven system ticks
}

TEST_F(Forms, ShowExceptionReportsWithoutADisplay) {
    Application->Title = "Zendrik Screen Saver";
    testing::internal::CaptureStderr();
    Application->ShowException(std::runtime_error("the picture is damaged"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Zendrik Screen Saver"), std::string::npos);
    EXPECT_NE(err.find("the picture is damaged"), std::string::npos);
}

}  // namespace

namespace {

// The presenting check itself: drawing through the canvas is reported and
// presented; a write straight into the pixels is not, and is traced with the
// box it covers, once.
TEST_F(Forms, PresentingCheckTracesPixelsChangedWithoutReport) {
    ProbeForm<1>* form = nullptr;
    Application->CreateForm(form);
    form->WindowState = wsMaximized;
    form->Show();
    headless::CheckPresenting(true);
    int step = 0;
    TTimer* timer = form->AddTimer("Timer1", 100, true);
    timer->OnTimer = [&] {
        ++step;
        if (step == 1) form->Canvas()->SetPixel(5, 6, clWhite);  // reported
        if (step == 2) {
            form->Canvas()->Brush.Color = clRed;
            form->Canvas()->FillRect(Rect(10, 10, 20, 20));  // reported
        }
        if (step == 3) {
            form->Surface()->ScanLine(40)[30] = clBlue;  // not reported
            form->Surface()->ScanLine(42)[33] = clBlue;
        }
    };
    auto misses = [] {
        std::vector<TraceRecord> found;
        for (const TraceRecord& r : TraceLog())
            if (r.ev == "present.miss") found.push_back(r);
        return found;
    };
    headless::Advance(250);
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(misses().empty());
    // Covers step 3 and at least one tick after it. The later ticks draw nothing, so a check that
    // kept reporting the same two pixels would leave more than one record.
    headless::Advance(300);
    ASSERT_EQ(misses().size(), 1u);
    const TraceRecord miss = misses()[0];
    EXPECT_EQ(miss.Get("form"), "\"Probe1\"");
    // Right and bottom are exclusive: the pixels (30, 40) and (33, 42) give 33 + 1 = 34 and 42 + 1
    // = 43. The count below is of changed pixels, 2, not of the box's 4 x 3 = 12.
    EXPECT_EQ(miss.Get("left") + "," + miss.Get("top") + "," + miss.Get("right") + "," + miss.Get("bottom"),
              "30,40,34,43");
    EXPECT_EQ(miss.Get("pixels"), "2");
    headless::CheckPresenting(false);
}

}  // namespace
