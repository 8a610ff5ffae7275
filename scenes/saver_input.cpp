// Exit on input: the application's message hook, the input filter, and the
// flight form's close and hide handlers, which take the whole run down.
#include "scenes/saver_input.h"

#include <cstdlib>

#include "media/sound.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"

namespace {

void EndRun() { Form1->Close(); }

// The first check only records where the cursor is; later ones compare
// against that same point for the rest of the run.
void PointerCheck() {
    auto& [MouseAnchor, MouseAnchorSet] = Form1->Input;
    TPoint p;
    GetCursorPos(&p);
    if (!MouseAnchorSet) {
        MouseAnchor = p;
        MouseAnchorSet = true;
        TraceEvent("input.anchor", {F("x", p.x), F("y", p.y)});
        return;
    }
    if (std::abs(p.x - MouseAnchor.x) + std::abs(p.y - MouseAnchor.y) > 10) EndRun();
}

// Moves the cursor by a pixel before a click ends the run; where it can't
// go down and right, it goes up and left instead.
void NudgeCursor() {
    TPoint p, q;
    GetCursorPos(&p);
    SetCursorPos(p.x + 1, p.y + 1);
    GetCursorPos(&q);
    if (q.x != p.x + 1 && q.y != p.y + 1) SetCursorPos(p.x - 1, p.y - 1);
    else SetCursorPos(p.x + 1, p.y - 1);
}

}  // namespace

void CheckSaverInput(HWND, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        EndRun();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        EndRun();
        break;
    case WM_MOUSEMOVE:
        PointerCheck();
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0) PointerCheck();
        break;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        break;
    default:
        break;
    }
}

void TForm1::StopSaver(TMsg& msg, bool&) {
    // Under a screen saver framework input is the framework's to judge.
    if (HackModeActive()) return;
    if (Form1 && Form1->Visible()) CheckSaverInput(Form1->Handle(), msg.message, msg.wParam, msg.lParam);
    if (Form2 && Form2->Visible()) CheckSaverInput(Form2->Handle(), msg.message, msg.wParam, msg.lParam);
}

void TForm1::FormClose() {
    for (auto& picture : RotorPictures) picture.reset();
    if (Form2) Form2->Close();
    if (ConfigFrm) ConfigFrm->Close();
}

void TForm1::FormHide() {
    Timer1->Enabled = false;
    StopMusic(*MediaPlayer1);
}
