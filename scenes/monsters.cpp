// The visitor walking or gliding in from the right, the companion's shot at
// it, the wreck, and the visitor's voice.
#include <cstdlib>
#include <string>

#include "media/sound.h"
#include "platform/runtime.h"
#include "scenes/landing_form.h"
#include "scenes/landing_state.h"
#include "scenes/sprites.h"

namespace {

void LoadMonsterFrame(int entry, const std::string& name) {
    TForm2* f = Form2;
    f->Monster[entry]->LoadFromResourceName(name);
    f->MonsterMasks[entry]->LoadFromResourceName("m" + name);
    f->ImageList3.Replace(entry, f->Monster[entry]->Picture(), f->MonsterMasks[entry].get());
}

void LoadMonsterFrames(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    LoadMonsterFrame(0, a);
    LoadMonsterFrame(1, b);
    LoadMonsterFrame(2, c);
    LoadMonsterFrame(3, d);
}

bool IsRobot() {
    const MonsterState& M = Form2->monsters;
    return M.MonsterKind == 0 || M.MonsterKind == 1;
}

void NextMonsterFrame() {
    MonsterState& M = Form2->monsters;
    M.MonsterTicks = 0;
    M.MonsterFrame += 1;
    if (M.MonsterFrame == 4) M.MonsterFrame = 0;
}

}  // namespace

void LoadMonsterSprites(std::int32_t kind) {
    Form2->monsters.VisitorPicture.made = false;
    switch (kind) {
    case 0: LoadMonsterFrames("RenVorrik", "RVorrikD1", "RVorrikD2", "RVorrikD3"); break;
    case 1: LoadMonsterFrame(0, "ImpVorrik"); break;  // the other entries keep what they hold
    case 2: LoadMonsterFrames("GaxWalk1", "GaxStand", "GaxWalk2", "GaxStand"); break;
    default: {
        const std::string v = rand() % 2 == 0 ? "Osk8" : "Osk4";
        LoadMonsterFrames(v + "Walk1R", v + "StandR", v + "Walk2R", v + "StandR");
        break;
    }
    }
}

void DrawMonsterFrame() {
    LandingState& L = Form2->landing;
    MonsterState& M = Form2->monsters;
    TForm2* f = Form2;
    M.MonsterRect.Top = L.ShipY + 50;
    M.MonsterRect.Right = M.MonsterRect.Left + f->Monster[0]->Width;
    M.MonsterRect.Bottom = M.MonsterRect.Top + f->Monster[0]->Height;
    TCanvas* work = f->Image5->Canvas();
    TCanvas* desktop = f->BG->Canvas();
    // The picture is made again only when the visitor moves or changes frame;
    // the form gets it every time, as the hero's box may have covered it.
    auto& made = M.VisitorPicture;
    const TRect& r = M.MonsterRect;
    const bool same = made.made && made.rect == r && made.frame == M.MonsterFrame &&
                      made.desktopChanges == desktop->Changes() && made.workChanges == work->Changes();
    if (!same) {
        work->CopyRect(Rect(0, 0, 100, 120), desktop, M.MonsterRect);
        f->ImageList3.Draw(work, 0, 0, M.MonsterFrame);
        made = {true, r, M.MonsterFrame, desktop->Changes(), work->Changes()};
    }
    f->Canvas()->CopyRect(M.MonsterRect, work, Rect(0, 0, 100, 120));
}

void MonsterStep() {
    LandingState& L = Form2->landing;
    MonsterState& M = Form2->monsters;
    if (M.MonsterHit) {
        if (M.MonsterFrame == 0) {
            // Not redrawn after the shot until the wreck begins.
            if (L.GlanceCountdown > 20 && L.GlanceCountdown < 40) M.MonsterFrame = 1;
        } else {
            // The wreck burns: entries 1, 2, 3, 2, 3, ...
            DrawMonsterFrame();
            M.MonsterFrame += 1;
            if (M.MonsterFrame > 3) M.MonsterFrame = 2;
        }
        return;
    }
    if (L.ShipX + 167 < M.MonsterRect.Left) {
        if (IsRobot()) M.MonsterFrame = 0;
        bool advances = true;
        if (Form2->Timer2->Interval == 20) {
            // At the fast ticks walkers take every second one; robots glide on.
            M.MonsterParity += 1;
            advances = M.MonsterParity % 2 == 0 || IsRobot();
        }
        if (advances) {
            if (M.MonsterFrame == 1 || M.MonsterFrame == 3) {
                // The count may come from an earlier landing, where the
                // visitor stopped mid-step: it moves on all the same.
                M.MonsterTicks += 1;
                if (M.MonsterTicks >= 2) NextMonsterFrame();
                M.MonsterRect.Left -= 4;
            } else {
                M.MonsterTicks += 1;
                if (M.MonsterTicks > 3) NextMonsterFrame();
                M.MonsterRect.Left -= 1;
            }
        }
        if (IsRobot()) M.MonsterFrame = 0;
        DrawMonsterFrame();
        // This advance brought the visitor to the ship: the two meet.
        if (L.ShipX + 167 >= M.MonsterRect.Left)
            TraceEvent("landing.meeting", {F("visitor", M.MonsterKind), F("x", M.MonsterRect.Left)});
        return;
    }
    // Arrived: robots stay as last drawn, walkers stand.
    if (!IsRobot() && M.MonsterFrame != 1) {
        M.MonsterFrame = 1;
        DrawMonsterFrame();
    }
}

void ShotBeam() {
    LandingState& L = Form2->landing;
    MonsterState& M = Form2->monsters;
    TCanvas* screen = Form2->Canvas();
    const TPoint beam[3] = {Point(L.HeroX + L.PeepOffset + 55, L.ShipY + 129), Point(M.MonsterRect.Left + 34, L.ShipY + 78),
                            Point(M.MonsterRect.Left + 34, L.ShipY + 84)};
    screen->Brush.Color = clRed;
    screen->Pen.Color = clRed;
    screen->Polygon(beam);
    screen->Brush.Color = clBlack;
    screen->Pen.Color = clBlack;
    M.MonsterHit = true;
    PlayEffect("ToboShoot");
}

void EraseShot() {
    LandingState& L = Form2->landing;
    MonsterState& M = Form2->monsters;
    TForm2* f = Form2;
    const TRect shot = Rect(L.HeroX + L.PeepOffset + 54, L.ShipY + 78, M.MonsterRect.Left + 35, L.ShipY + 130);
    f->Canvas()->CopyRect(shot, f->BG->Canvas(), shot);
}

void MonsterVoice() {
    const int r = rand() % 3;
    PlayEffect("Vorrik" + std::to_string(r + 1));
}
