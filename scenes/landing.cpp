// A landing: the ship materialises at a random place, opens a door, the hero
// peeps out and glances around (or the companion comes out and shoots the
// visitor), the door shuts and the ship dematerialises.
//
// States (LandingStep): materialising, waiting at the closed door, peeping
// out, glancing or shooting, withdrawing, dematerialising.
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

void SetUpLanding(TForm2* f) {
    LandingState& L = f->landing;
    MonsterState& M = f->monsters;
    f->SceneInitPending = false;
    ConfigFrm->Values.SceneHero = ChooseSceneHero();
    LoadHeroSprites(ConfigFrm->Values.SceneHero);

    M.MonsterHit = false;
    M.MonsterKind = rand() % 4;
    LoadMonsterSprites(M.MonsterKind);
    M.CompanionScene = ConfigFrm->Values.SceneHero == 1 && M.MonsterKind == 0 && rand() % 2 == 0;

    StartEnvelope(L.LandingVolume);
    L.FadeCountdown = ConfigFrm->SpeedBar->Position;
    L.PeepFrame = 0;

    // The companion needs more room to the right for its shot.
    const int width = Screen->Width(), height = Screen->Height();
    L.ShipX = RandomOffset(width - (M.CompanionScene ? 450 : 405)) + 100;
    L.ShipY = RandomOffset(height - 250) + 50;

    L.PeepOffset = -50;
    f->SceneState = LandingMaterialising;
    Renderer& R = *f->Render;
    R.trig.DrawOffset = {kDrawOffsetX, kDrawOffsetY};
    R.trig.ModelScale = 0.9f;
    R.trig.ShipPos = R.vortex.RingPos[0];
    R.trig.ShipPos.x = 0;
    R.trig.ShipPos.y = 0;
    M.MonsterParity = 0;

    f->Canvas()->CopyRect(f->ClientRect(), f->Image1->Canvas(), f->ClientRect());

    BuildShipModel(R.ship);
    TurnShipModel(R, 30);

    R.lamp.LampColour = 316;
    R.lamp.LampRising = true;
    CopyUnderShip(f->Image3, f->BG->Canvas(), L.ShipX, L.ShipY);
    CopyUnderShip(f->Image4, f->BG->Canvas(), L.ShipX, L.ShipY);
    RenderShipCutout(R, f->Image3);
    // The composite holds the ship already; the screen does not yet.
    f->Image1->Canvas()->Draw(L.ShipX, L.ShipY, f->Image3->Picture());
    R.lamp.LampColour = 480;
    R.lamp.LampRising = false;

    M.MonsterRect.Left = f->ClientWidth();
    ReadCutout(f->Image3, f->CutoutTarget);
    ReadCutout(f->Image4, f->CutoutCurrent);
    TraceEvent("scene.landing", {F("hero", ConfigFrm->Values.SceneHero), F("visitor", M.MonsterKind), F("companion", M.CompanionScene),
                                 F("x", L.ShipX), F("y", L.ShipY)});
}

void Materialise(TForm2* f) {
    LandingState& L = f->landing;
    BeginLandingSound(L.LandingVolume);
    f->Timer2->Interval = 1;
    f->Canvas()->Draw(L.ShipX, L.ShipY, f->Image4->Picture());
    StepLampColour(f->Render->lamp, 33);
    L.FadeCountdown -= 1;
    if (L.FadeCountdown <= 0) {
        EndLandingSound(L.LandingVolume);
        f->SceneState = LandingWaitingAtDoor;
        f->Timer2->Interval = 75;
        L.DoorCountdown = 20;
        return;
    }
    LandingVolumeStep(L.LandingVolume, L.FadeCountdown);
    PixelFadeStep(f->Image4, f->CutoutCurrent, f->CutoutTarget, L.FadeCountdown);
    if (L.FadeCountdown > 1) DrawLamp(*f->Render, f->Image4, 3);
}

void WaitAtDoor(TForm2* f) {
    LandingState& L = f->landing;
    L.DoorCountdown -= 1;
    if (L.DoorCountdown >= 0) return;
    // the leaf on the model's negative-x side; the hero comes out at its edge
    L.HeroX = PaintOpenDoor(f, L.ShipX, L.ShipY, 0, 1).x;
    f->SceneState = LandingPeepingOut;
    f->Timer2->Interval = 20;
    L.GlanceCountdown = 61;
}

void PeepOut(TForm2* f) {
    LandingState& L = f->landing;
    MonsterState& M = f->monsters;
    if (L.GlanceCountdown == 60) {
        f->SceneState = LandingGlancingOrShooting;
        return;
    }
    const int limit = M.CompanionScene ? 26 : -16;
    if (L.PeepOffset < limit) {
        L.PeepOffset += 1;
    } else {
        // Re-base the picture on the work image: nothing moves on the screen.
        L.PeepOffset = 0;
        L.HeroX += limit;
        L.GlanceCountdown -= 1;
    }
}

void GlanceOrShoot(TForm2* f) {
    LandingState& L = f->landing;
    MonsterState& M = f->monsters;
    L.GlanceCountdown -= 1;
    if (L.GlanceCountdown >= 1 && L.GlanceCountdown <= 59) {
        if (!M.CompanionScene) {
            GlanceStep();
        } else {
            if (L.GlanceCountdown == 55) {
                ShotBeam();
                M.MonsterHit = true;
            }
            if (L.GlanceCountdown <= 40 && L.GlanceCountdown >= 21) EraseShot();
        }
    }
    if (L.GlanceCountdown == 0) {
        f->SceneState = LandingWithdrawing;
        if (M.CompanionScene) {
            L.HeroX -= 26;
            L.PeepOffset += 26;
            f->Timer2->Interval = 75;
        } else {
            f->Timer2->Interval = 150;
        }
    }
}

void Withdraw(TForm2* f) {
    LandingState& L = f->landing;
    MonsterState& M = f->monsters;
    if (L.PeepFrame >= 5) {
        f->SceneState = LandingDematerialising;
        CopyUnderShip(f->Image3, f->Canvas(), L.ShipX, L.ShipY);
        CopyUnderShip(f->Image4, f->BG->Canvas(), L.ShipX, L.ShipY);
        ReadCutout(f->Image4, f->CutoutTarget);
        ReadCutout(f->Image3, f->CutoutCurrent);
        L.FadeCountdown = ConfigFrm->SpeedBar->Position;
        return;
    }
    if (M.CompanionScene) {
        if (L.PeepOffset > -36) L.PeepOffset -= 1;
        else L.PeepFrame = 5;
    } else {
        L.PeepFrame += 1;
    }
}

// Returns false when the landing has ended and handed back to Form1.
bool Dematerialise(TForm2* f) {
    LandingState& L = f->landing;
    MonsterState& M = f->monsters;
    BeginTakeOffSound(L.LandingVolume);
    // A walking visitor or a burning wreck stays at a visible pace once the
    // ship has gone; until then the fade runs as fast as it can.
    const bool slow = L.FadeCountdown < 0 && (M.MonsterKind >= 2 || M.CompanionScene);
    f->Timer2->Interval = slow ? 75 : 1;
    if (!FadeShipAway(f, L.ShipX, L.ShipY, L.FadeCountdown, L.LandingVolume, 3)) {
        // How far the visitor still was from the ship (0 or less: they met).
        TraceEvent("landing.end", {F("gap", M.MonsterRect.Left - (L.ShipX + 167)), F("shot", M.MonsterHit)});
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
    LandingState& L = this->landing;
    MonsterState& M = this->monsters;
    if (SceneInitPending) SetUpLanding(this);

    switch (SceneState) {
    case LandingMaterialising: Materialise(this); break;
    case LandingWaitingAtDoor: WaitAtDoor(this); break;
    case LandingPeepingOut: PeepOut(this); break;
    case LandingGlancingOrShooting: GlanceOrShoot(this); break;
    case LandingWithdrawing: Withdraw(this); break;
    case LandingDematerialising:
        if (!Dematerialise(this)) return;
        break;
    default: break;
    }

    if (SceneState == LandingPeepingOut || SceneState == LandingWithdrawing) DrawLandingHero();
    if (L.GlanceCountdown == 60 && SceneState == LandingGlancingOrShooting && M.MonsterKind <= 1 && ConfigFrm->Values.SoundEnabled) MonsterVoice();
    MonsterStep();
}
