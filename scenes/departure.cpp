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

namespace {

// Each timer tick advances a state machine that walks the hero to the ship, opens the door, walks
// on inside and fades the ship out. The first tick picks the ship's row before SetUpDeparture
// composes the scene there. Once the fade reports its end, the flight form takes over and this
// timer stops.
constexpr int kDepartShipX = 180;

void SetUpDeparture(TForm2* f) {
    ConfigFrm->Values.SceneHero = ChooseSceneHero();
    LoadHeroSprites(ConfigFrm->Values.SceneHero);
    StartEnvelope(f->departure.TakeOffVolume);
    f->Canvas()->CopyRect(f->ClientRect(), f->Image1->Canvas(), f->ClientRect());
    f->Timer1->Interval = 75;

    f->Render->lamp.LampColour = 316;
    // Both copies are taken while Image1 is still bare desktop. Image3 then receives the ship and
    // Image4 stays without it: the fade's start and end.
    CopyUnderShip(f->Image3, f->Image1->Canvas(), kDepartShipX, f->departure.DepartShipY);
    CopyUnderShip(f->Image4, f->Image1->Canvas(), kDepartShipX, f->departure.DepartShipY);

    TurnShipModel(*f->Render, 330);
    RenderShipCutout(*f->Render, f->Image3);
    // DrawDepartHero takes its background from Image1, so the ship must be there too: the hero's
    // box is 100 wide and overlaps the ship from x 81.
    f->Image1->Canvas()->Draw(kDepartShipX, f->departure.DepartShipY, f->Image3->Picture());
    f->Canvas()->Draw(kDepartShipX, f->departure.DepartShipY, f->Image3->Picture());

    ReadCutout(f->Image4, f->CutoutTarget);
    ReadCutout(f->Image3, f->CutoutCurrent);
    TraceEvent("scene.departure", {F("hero", ConfigFrm->Values.SceneHero), F("y", f->departure.DepartShipY)});
}

}  // namespace

void TForm2::Timer1Timer() {
    if (!departure.DepartStarted) {
        departure.DepartStarted = true;
        departure.DepartShipY = RandomOffset(Screen->Height() - 250) + 50;
        departure.DepartCountdown = ConfigFrm->SpeedBar->Position;
        PrepareEffects();
    }
    // The flight shares this renderer and sets its own scale and position, so both are set before
    // SetUpDeparture renders.
    Render->trig.ModelScale = 0.9f;
    Render->trig.ShipPos.x = 0;
    Render->trig.ShipPos.y = 0;
    if (SceneInitPending) {
        SceneInitPending = false;
        SetUpDeparture(this);
    }

    switch (SceneState) {
    case DepartWalking:
        DepartWalkStep();
        if (departure.DepartHeroX > departure.DepartStopX) {
            departure.DepartFrame = 1;
            departure.DepartTicks = 0;
            // The stop tells the two walks apart: the second ends at 183, above 120, so passing it
            // starts the fade, not the door.
            SceneState = departure.DepartStopX > 120 ? DepartDematerialising : DepartAtDoor;
        }
        break;
    case DepartAtDoor:  // reach, open, walk on
        departure.DepartTicks += 1;
        if (departure.DepartTicks == 2) departure.DepartFrame = 5;
        if (departure.DepartTicks == 4) {
            departure.DepartFrame = 1;
            // the leaf on the model's positive-x side
            PaintOpenDoor(this, kDepartShipX, departure.DepartShipY, 3, 2);
        }
        if (departure.DepartTicks == 6) {
            departure.DepartStopX = 183;
            SceneState = DepartWalking;
        }
        break;
    case DepartDematerialising:
        BeginTakeOffSound(departure.TakeOffVolume);
        Timer1->Interval = 1;
        if (!FadeShipAway(this, kDepartShipX, departure.DepartShipY, departure.DepartCountdown, departure.TakeOffVolume, 1)) {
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

    // The state is tested after the switch, so the tick that passes 183 no longer draws the hero.
    if (SceneState == DepartWalking || SceneState == DepartAtDoor) DrawDepartHero();
}
