// The opening departure: the ship stands on the desktop, the hero walks up,
// opens the door, goes in, and the ship dematerialises.
#include <cstdlib>

#include "media/sound.h"
#include "platform/runtime.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "scenes/landing_state.h"
#include "scenes/ship_cutout.h"
#include "scenes/sprites.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

TakeOffEnvelope TakeOffVolume;

namespace {

constexpr int kDepartShipX = 180;

void SetUpDeparture(TForm2* f) {
    SceneHero = ChooseSceneHero();
    LoadHeroSprites(SceneHero);
    StartEnvelope(TakeOffVolume);
    f->Canvas()->CopyRect(f->ClientRect(), f->Image1->Canvas(), f->ClientRect());
    f->Timer1->Interval = 75;

    f->Render->lamp.LampColour = 316;
    CopyUnderShip(f->Image3, f->Image1->Canvas(), kDepartShipX, DepartShipY);
    CopyUnderShip(f->Image4, f->Image1->Canvas(), kDepartShipX, DepartShipY);

    TurnShipModel(*f->Render, 330);
    RenderShipCutout(*f->Render, f->Image3);
    f->Image1->Canvas()->Draw(kDepartShipX, DepartShipY, f->Image3->Picture());
    f->Canvas()->Draw(kDepartShipX, DepartShipY, f->Image3->Picture());

    ReadCutout(f->Image4, CutoutTarget);
    ReadCutout(f->Image3, CutoutCurrent);
    TraceEvent("scene.departure", {F("hero", SceneHero), F("y", DepartShipY)});
}

}  // namespace

void TForm2::Timer1Timer() {
    if (!DepartStarted) {
        DepartStarted = true;
        DepartShipY = RandomOffset(Screen->Height() - 250) + 50;
        DepartCountdown = ConfigFrm->SpeedBar->Position;
    }
    Render->trig.ModelScale = 0.9f;
    Render->trig.ShipPos.x = 0;
    Render->trig.ShipPos.y = 0;
    if (SceneInitPending) {
        SceneInitPending = false;
        SetUpDeparture(this);
    }

    switch (SceneState) {
    case 0:  // walking
        DepartWalkStep();
        if (DepartHeroX > DepartStopX) {
            DepartFrame = 1;
            DepartTicks = 0;
            SceneState = DepartStopX > 120 ? 2 : 1;
        }
        break;
    case 1:  // at the door: reach, open, walk on
        DepartTicks += 1;
        if (DepartTicks == 2) DepartFrame = 5;
        if (DepartTicks == 4) {
            DepartFrame = 1;
            // the leaf on the model's positive-x side
            PaintOpenDoor(this, kDepartShipX, DepartShipY, 3, 2);
        }
        if (DepartTicks == 6) {
            DepartStopX = 183;
            SceneState = 0;
        }
        break;
    case 2:  // dematerialising
        BeginTakeOffSound(TakeOffVolume);
        Timer1->Interval = 1;
        if (!FadeShipAway(this, kDepartShipX, DepartShipY, DepartCountdown, TakeOffVolume, 1)) {
            Render->stars.StarsReset = true;
            Form1->Show();
            EnableFlightScene();
            Timer1->Enabled = false;
            Hide();
            return;
        }
        break;
    default: break;
    }

    if (SceneState <= 1) DrawDepartHero();
}
