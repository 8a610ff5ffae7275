// The visitor walking or gliding in from the right, the companion's shot at
// it, the wreck, and the visitor's voice.
#include <cstdlib>
#include <string>

#include "media/sound.h"
#include "scenes/landing_form.h"
#include "scenes/landing_state.h"
#include "scenes/sprites.h"

std::int32_t MonsterKind = 0;
bool CompanionScene = false;
bool MonsterHit = false;
TRect MonsterRect;
std::int32_t MonsterFrame = 0;
std::int32_t MonsterTicks = 0;
std::int32_t MonsterParity = 0;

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

bool IsRobot() { return MonsterKind == 0 || MonsterKind == 1; }

void NextMonsterFrame() {
    MonsterTicks = 0;
    MonsterFrame += 1;
    if (MonsterFrame == 4) MonsterFrame = 0;
}

}  // namespace

void LoadMonsterSprites(std::int32_t kind) {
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
    TForm2* f = Form2;
    MonsterRect.Top = ShipY + 50;
    MonsterRect.Right = MonsterRect.Left + f->Monster[0]->Width;
    MonsterRect.Bottom = MonsterRect.Top + f->Monster[0]->Height;
    TCanvas* work = f->Image5->Canvas();
    work->CopyRect(Rect(0, 0, 100, 120), f->BG->Canvas(), MonsterRect);
    f->ImageList3.Draw(work, 0, 0, MonsterFrame);
    f->Canvas()->CopyRect(MonsterRect, work, Rect(0, 0, 100, 120));
}

void MonsterStep() {
    if (MonsterHit) {
        if (MonsterFrame == 0) {
            // Not redrawn after the shot until the wreck begins.
            if (SceneCountdown > 20 && SceneCountdown < 40) MonsterFrame = 1;
        } else {
            // The wreck burns: entries 1, 2, 3, 2, 3, ...
            DrawMonsterFrame();
            MonsterFrame += 1;
            if (MonsterFrame > 3) MonsterFrame = 2;
        }
        return;
    }
    if (ShipX + 167 < MonsterRect.Left) {
        if (IsRobot()) MonsterFrame = 0;
        bool advances = true;
        if (Form2->Timer2->Interval == 20) {
            // At the fast ticks walkers take every second one; robots glide on.
            MonsterParity += 1;
            advances = MonsterParity % 2 == 0 || IsRobot();
        }
        if (advances) {
            if (MonsterFrame == 1 || MonsterFrame == 3) {
                // The count may come from an earlier landing, where the
                // visitor stopped mid-step: it moves on all the same.
                MonsterTicks += 1;
                if (MonsterTicks >= 2) NextMonsterFrame();
                MonsterRect.Left -= 4;
            } else {
                MonsterTicks += 1;
                if (MonsterTicks > 3) NextMonsterFrame();
                MonsterRect.Left -= 1;
            }
        }
        if (IsRobot()) MonsterFrame = 0;
        DrawMonsterFrame();
        return;
    }
    // Arrived: robots stay as last drawn, walkers stand.
    if (!IsRobot() && MonsterFrame != 1) {
        MonsterFrame = 1;
        DrawMonsterFrame();
    }
}

void ShotBeam() {
    TCanvas* screen = Form2->Canvas();
    const TPoint beam[3] = {Point(HeroX + PeepOffset + 55, ShipY + 129), Point(MonsterRect.Left + 34, ShipY + 78),
                            Point(MonsterRect.Left + 34, ShipY + 84)};
    screen->Brush.Color = clRed;
    screen->Pen.Color = clRed;
    screen->Polygon(beam);
    screen->Brush.Color = clBlack;
    screen->Pen.Color = clBlack;
    MonsterHit = true;
    PlayEffect("ToboShoot");
}

void EraseShot() {
    TForm2* f = Form2;
    const TRect shot = Rect(HeroX + PeepOffset + 54, ShipY + 78, MonsterRect.Left + 35, ShipY + 130);
    f->Canvas()->CopyRect(shot, f->BG->Canvas(), shot);
}

void MonsterVoice() {
    const int r = rand() % 3;
    PlayEffect("Vorrik" + std::to_string(r + 1));
}
