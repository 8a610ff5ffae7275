// A landing: the ship materialises at a random place, opens a door, the hero
// peeps out and glances around (or the companion comes out and shoots the
// visitor), the door shuts and the ship dematerialises.
//
// States: 3 materialising, 1 waiting at the closed door, 5 peeping out,
// 4 glancing or shooting, 6 withdrawing, 2 dematerialising.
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

std::int32_t ShipX = 0, ShipY = 0;
std::int32_t SceneCountdown = 0;
LandingEnvelope LandingVolume;
std::int32_t HeroX = 0;
std::int32_t PeepFrame = 0;
std::int32_t PeepOffset = -50;

namespace {

void SetUpLanding(TForm2* f) {
    SceneInitPending = false;
    SceneHero = ChooseSceneHero();
    LoadHeroSprites(SceneHero);

    MonsterHit = false;
    MonsterKind = rand() % 4;
    LoadMonsterSprites(MonsterKind);
    CompanionScene = SceneHero == 1 && MonsterKind == 0 && rand() % 2 == 0;

    StartEnvelope(LandingVolume);
    SceneCountdown = ConfigFrm->SpeedBar->Position;
    PeepFrame = 0;

    // The companion needs more room to the right for its shot.
    const int width = Screen->Width(), height = Screen->Height();
    ShipX = RandomOffset(width - (CompanionScene ? 450 : 405)) + 100;
    ShipY = RandomOffset(height - 250) + 50;

    PeepOffset = -50;
    SceneState = 3;
    Renderer& R = *f->Render;
    R.trig.DrawOffset = {kDrawOffsetX, kDrawOffsetY};
    R.trig.ModelScale = 0.9f;
    R.trig.ShipPos = R.vortex.RingPos[0];
    R.trig.ShipPos.x = 0;
    R.trig.ShipPos.y = 0;
    MonsterParity = 0;

    f->Canvas()->CopyRect(f->ClientRect(), f->Image1->Canvas(), f->ClientRect());

    BuildShipModel(R.ship);
    TurnShipModel(R, 30);

    R.lamp.LampColour = 316;
    R.lamp.LampRising = true;
    CopyUnderShip(f->Image3, f->BG->Canvas(), ShipX, ShipY);
    CopyUnderShip(f->Image4, f->BG->Canvas(), ShipX, ShipY);
    RenderShipCutout(R, f->Image3);
    // The composite holds the ship already; the screen does not yet.
    f->Image1->Canvas()->Draw(ShipX, ShipY, f->Image3->Picture());
    R.lamp.LampColour = 480;
    R.lamp.LampRising = false;

    MonsterRect.Left = f->ClientWidth();
    ReadCutout(f->Image3, CutoutTarget);
    ReadCutout(f->Image4, CutoutCurrent);
    TraceEvent("scene.landing", {F("hero", SceneHero), F("visitor", MonsterKind), F("companion", CompanionScene),
                                 F("x", ShipX), F("y", ShipY)});
}

void Materialise(TForm2* f) {
    BeginLandingSound(LandingVolume);
    f->Timer2->Interval = 1;
    f->Canvas()->Draw(ShipX, ShipY, f->Image4->Picture());
    StepLampColour(f->Render->lamp, 33);
    SceneCountdown -= 1;
    if (SceneCountdown <= 0) {
        EndLandingSound(LandingVolume);
        SceneState = 1;
        f->Timer2->Interval = 75;
        SceneCountdown = 20;
        return;
    }
    LandingVolumeStep(LandingVolume, SceneCountdown);
    PixelFadeStep(f->Image4, CutoutCurrent, CutoutTarget, SceneCountdown);
    if (SceneCountdown > 1) DrawLamp(*f->Render, f->Image4, 3);
}

void WaitAtDoor(TForm2* f) {
    SceneCountdown -= 1;
    if (SceneCountdown >= 0) return;
    // the leaf on the model's negative-x side; the hero comes out at its edge
    HeroX = PaintOpenDoor(f, ShipX, ShipY, 0, 1).x;
    SceneState = 5;
    f->Timer2->Interval = 20;
    SceneCountdown = 61;
}

void PeepOut() {
    if (SceneCountdown == 60) {
        SceneState = 4;
        return;
    }
    const int limit = CompanionScene ? 26 : -16;
    if (PeepOffset < limit) {
        PeepOffset += 1;
    } else {
        // Re-base the picture on the work image: nothing moves on the screen.
        PeepOffset = 0;
        HeroX += limit;
        SceneCountdown -= 1;
    }
}

void GlanceOrShoot(TForm2* f) {
    SceneCountdown -= 1;
    if (SceneCountdown >= 1 && SceneCountdown <= 59) {
        if (!CompanionScene) {
            GlanceStep();
        } else {
            if (SceneCountdown == 55) {
                ShotBeam();
                MonsterHit = true;
            }
            if (SceneCountdown <= 40 && SceneCountdown >= 21) EraseShot();
        }
    }
    if (SceneCountdown == 0) {
        SceneState = 6;
        if (CompanionScene) {
            HeroX -= 26;
            PeepOffset += 26;
            f->Timer2->Interval = 75;
        } else {
            f->Timer2->Interval = 150;
        }
    }
}

void Withdraw(TForm2* f) {
    if (PeepFrame >= 5) {
        SceneState = 2;
        CopyUnderShip(f->Image3, f->Canvas(), ShipX, ShipY);
        CopyUnderShip(f->Image4, f->BG->Canvas(), ShipX, ShipY);
        ReadCutout(f->Image4, CutoutTarget);
        ReadCutout(f->Image3, CutoutCurrent);
        SceneCountdown = ConfigFrm->SpeedBar->Position;
        return;
    }
    if (CompanionScene) {
        if (PeepOffset > -36) PeepOffset -= 1;
        else PeepFrame = 5;
    } else {
        PeepFrame += 1;
    }
}

// Returns false when the landing has ended and handed back to Form1.
bool Dematerialise(TForm2* f) {
    BeginTakeOffSound(LandingVolume);
    // A walking visitor or a burning wreck stays at a visible pace once the
    // ship has gone; until then the fade runs as fast as it can.
    const bool slow = SceneCountdown < 0 && (MonsterKind >= 2 || CompanionScene);
    f->Timer2->Interval = slow ? 75 : 1;
    if (!FadeShipAway(f, ShipX, ShipY, SceneCountdown, LandingVolume, 3)) {
        Form1->Show();
        f->Timer2->Enabled = false;
        f->Render->stars.StarsReset = true;
        EnableFlightScene();
        f->Hide();
        return false;
    }
    return true;
}

}  // namespace

void TForm2::Timer2Timer() {
    if (SceneInitPending) SetUpLanding(this);

    switch (SceneState) {
    case 3: Materialise(this); break;
    case 1: WaitAtDoor(this); break;
    case 5: PeepOut(); break;
    case 4: GlanceOrShoot(this); break;
    case 6: Withdraw(this); break;
    case 2:
        if (!Dematerialise(this)) return;
        break;
    default: break;
    }

    if (SceneState >= 5) DrawLandingHero();
    if (SceneCountdown == 60 && SceneState == 4 && MonsterKind <= 1 && SoundEnabled) MonsterVoice();
    MonsterStep();
}
