// The opening departure: the ship stands on the desktop, the hero walks up,
// opens the door, goes in, and the ship dematerialises.
#include <cstdlib>

#include "media/sound.h"
#include "platform/runtime.h"
#include "render3d/faces.h"
#include "render3d/ship_model.h"
#include "render3d/stars.h"
#include "render3d/trig.h"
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

// The leaf on the model's positive-x side, on the form and in the composite.
void OpenDepartureDoor(TForm2* f) {
    const Face& wall = SideFaces[0][17];
    const Face& strip = SideFaces[0][18];
    const int dx = kDepartShipX + DrawOffset.x, dy = DepartShipY + DrawOffset.y;
    const TPoint leaf[4] = {Point(wall.screenCorners[3].x + dx, wall.screenCorners[3].y + dy),
                            Point(wall.screenCorners[2].x + dx, wall.screenCorners[2].y + dy),
                            Point(strip.screenCorners[1].x + dx, strip.screenCorners[1].y + dy),
                            Point(strip.screenCorners[0].x + dx, strip.screenCorners[0].y + dy)};
    for (TCanvas* canvas : {f->Canvas(), f->Image1->Canvas()}) {
        canvas->Brush.Color = clBlack;
        canvas->Pen.Color = clBlack;
        canvas->Polygon(leaf);
    }
}

void SetUpDeparture(TForm2* f) {
    SceneHero = ChooseSceneHero();
    LoadHeroSprites(SceneHero);
    StartEnvelope(TakeOffVolume);
    f->Canvas()->CopyRect(f->ClientRect(), f->Image1->Canvas(), f->ClientRect());
    f->Timer1->Interval = 75;

    const TRect ship = Bounds(kDepartShipX, DepartShipY, kCutoutWidth, kCutoutHeight);
    LampColour = 316;
    const TRect cut = Rect(0, 0, kCutoutWidth, kCutoutHeight);
    f->Image3->Canvas()->CopyRect(cut, f->Image1->Canvas(), ship);
    f->Image4->Canvas()->CopyRect(cut, f->Image1->Canvas(), ship);

    TurnShipModel(330);
    RenderShipCutout(f->Image3);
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
    ModelScale = 0.9f;
    ShipPos.x = 0;
    ShipPos.y = 0;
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
            OpenDepartureDoor(this);
        }
        if (DepartTicks == 6) {
            DepartStopX = 183;
            SceneState = 0;
        }
        break;
    case 2: {  // dematerialising
        BeginTakeOffSound(TakeOffVolume);
        Timer1->Interval = 1;
        Canvas()->Draw(kDepartShipX, DepartShipY, (DepartCountdown >= 1 ? Image3 : Image4)->Picture());
        StepLampColour(33);
        if (DepartCountdown > 0) {
            PixelFadeStep(Image3, CutoutCurrent, CutoutTarget, DepartCountdown);
            // The lamp keeps flashing until the last step.
            if (DepartCountdown > 1) {
                DrawFace(SideFaces[0][42], Image3->Canvas(), -1);
                DrawFace(SideFaces[1][42], Image3->Canvas(), -1);
            }
            TakeOffVolumeStep(TakeOffVolume, DepartCountdown);
        }
        if (DepartCountdown == -5) EndTakeOffSound(TakeOffVolume);
        const std::int32_t before = DepartCountdown;
        DepartCountdown -= 1;
        if (before < -50) {
            StarsReset = true;
            Form1->Show();
            EnableFlightScene();
            Timer1->Enabled = false;
            Hide();
            return;
        }
        break;
    }
    default: break;
    }

    if (SceneState <= 1) DrawDepartHero();
}
