// The hero: its pictures per variant, the departure's walk to the door and
// the landing's peeping, glancing and withdrawing.
#include <cstdlib>
#include <string>

#include "scenes/landing_form.h"
#include "scenes/landing_state.h"
#include "scenes/sprites.h"
#include "settings/config_form.h"

namespace {

// The walking set in ImageList1 order; the fifth is loaded but never drawn.
const char* const kWalkPoses[6] = {"Walk1", "Stand", "Walk2", "Stand", "Stand", "Reach"};

const char* VariantPrefix(std::int32_t variant) { return variant == 1 ? "Osk4" : "Osk8"; }

struct GlanceEyes {
    int e1, e2, y, shift;
};
GlanceEyes EyesOf(std::int32_t variant) {
    if (variant == 1) return {30, 36, 16, 2};
    return {23, 30, 12, 1};
}

// The companion comes out past the door's edge, the work image's left edge.
// Below the ship that edge runs over the bare desktop, where its cut leaves
// a stub of a paw or a shin a pixel or two wide standing alone: such a stub
// is put back to the background (the peeping pictures drop theirs the same
// way at their edge).
void HideStubsAtDoorEdge(TCanvas* work, TCanvas* background, TCanvas* desktop, const TRect& hero) {
    for (int y = 0; y < hero.Height(); ++y) {
        const int sy = hero.Top + y;
        if (background->Pixel(hero.Left, sy) != desktop->Pixel(hero.Left, sy)) continue;  // the ship is there
        int run = 0;
        while (run < 3 && work->Pixel(run, y) != background->Pixel(hero.Left + run, sy)) ++run;
        if (run == 3) continue;
        for (int x = 0; x < run; ++x) work->SetPixel(x, y, background->Pixel(hero.Left + x, sy));
    }
}

// Moves on to the next frame of the cycle Walk1, Stand, Walk2, Stand.
void NextDepartFrame() {
    DepartureState& D = Form2->departure;
    D.DepartTicks = 0;
    D.DepartFrame += 1;
    if (D.DepartFrame == 4) D.DepartFrame = 0;
}

}  // namespace

void LoadHeroSprites(std::int32_t variant) {
    TForm2* f = Form2;
    const std::string prefix = VariantPrefix(variant);
    for (int i = 0; i < 6; ++i) {
        f->Osk[i]->LoadFromResourceName(prefix + kWalkPoses[i]);
        f->HeroMasks[i]->LoadFromResourceName("m" + prefix + kWalkPoses[i]);
    }
    for (int k = 0; k < 6; ++k) {
        const std::string name = prefix + "Peep" + std::to_string(k + 1);
        f->Peep[k]->LoadFromResourceName(name);
        f->PeepMasks[k]->LoadFromResourceName("m" + name);
    }
    f->BlinkBitmap->LoadFromResourceName(prefix + "Blink");
    for (int i = 0; i < 6; ++i) f->ImageList1.Replace(i, f->Osk[i]->Picture(), f->HeroMasks[i].get());
    for (int k = 0; k < 6; ++k) f->ImageList2.Replace(k, f->Peep[k]->Picture(), f->PeepMasks[k].get());
}

void DepartWalkStep() {
    DepartureState& D = Form2->departure;
    if (D.DepartFrame == 1 || D.DepartFrame == 3) {
        // Between steps: two ticks, a long stride each.
        D.DepartTicks += 1;
        if (D.DepartTicks == 2) NextDepartFrame();
        D.DepartHeroX += 4;
    } else {
        // On one foot: three ticks, a short shuffle each.
        D.DepartTicks += 1;
        if (D.DepartTicks > 2) NextDepartFrame();
        D.DepartHeroX += 1;
    }
}

int DepartHeroWidth(std::int32_t heroX) { return heroX < 125 ? 100 : 220 - heroX; }

void DrawDepartHero() {
    DepartureState& D = Form2->departure;
    TForm2* f = Form2;
    const TRect hero = Bounds(D.DepartHeroX, D.DepartShipY + 50, 100, 120);
    f->Image2->Canvas()->CopyRect(Rect(0, 0, 100, 120), f->Image1->Canvas(), hero);
    f->ImageList1.Draw(f->Image2->Canvas(), 0, 0, D.DepartFrame);
    if (rand() % 50 == 0) {
        if (ConfigFrm->Values.SceneHero == 1) f->Image2->Canvas()->Draw(49, 11, f->BlinkBitmap.get());
        else f->Image2->Canvas()->Draw(45, 9, f->BlinkBitmap.get());
    }
    // The hero going through the door is cut off at its edge, screen x 220.
    const int width = DepartHeroWidth(D.DepartHeroX);
    f->Canvas()->CopyRect(Bounds(hero.Left, hero.Top, width, 120), f->Image2->Canvas(), Rect(0, 0, width, 120));
}

void DrawLandingHero() {
    LandingState& L = Form2->landing;
    MonsterState& M = Form2->monsters;
    TForm2* f = Form2;
    if ((L.PeepFrame == 3 && ConfigFrm->Values.SceneHero == 1) || (L.PeepFrame == 5 && ConfigFrm->Values.SceneHero == 2) || (L.PeepFrame == 5 && M.CompanionScene)) {
        // The door shuts again: the ship as it stood after the set-up.
        f->Image1->Canvas()->Draw(L.ShipX, L.ShipY, f->Image3->Picture());
        f->Canvas()->Draw(L.ShipX, L.ShipY, f->Image3->Picture());
    }
    const TRect hero = Bounds(L.HeroX, L.ShipY + 50, 100, 120);
    TCanvas* work = f->Image2->Canvas();
    work->CopyRect(Rect(0, 0, 100, 120), f->Image1->Canvas(), hero);
    if (M.CompanionScene) {
        if (L.PeepFrame < 5) {
            f->ImageList3.Draw(work, L.PeepOffset - 40, 0, 4);
            // On the tick that re-bases the work image its left edge lies
            // inside the companion, not at the door.
            const bool rebased = f->SceneState == LandingPeepingOut && L.GlanceCountdown == 60;
            if (!rebased) HideStubsAtDoorEdge(work, f->Image1->Canvas(), f->BG->Canvas(), hero);
        }
    } else {
        f->ImageList2.Draw(work, L.PeepOffset, 0, L.PeepFrame);
    }
    f->Canvas()->CopyRect(hero, work, Rect(0, 0, 100, 120));
}

void GlanceStep() {
    LandingState& L = Form2->landing;
    const GlanceEyes eyes = EyesOf(ConfigFrm->Values.SceneHero);
    const int s = eyes.shift;
    int white, black;  // offsets from each eye's centre
    if (L.GlanceCountdown >= 41 && L.GlanceCountdown <= 59) {
        white = 0, black = -s;  // looking left
    } else if (L.GlanceCountdown >= 21 && L.GlanceCountdown <= 40) {
        white = -s, black = s;  // looking right
    } else if (L.GlanceCountdown >= 1 && L.GlanceCountdown <= 20) {
        white = s, black = 0;  // looking ahead
    } else {
        return;
    }
    TCanvas* screen = Form2->Canvas();
    const int x0 = L.HeroX, y = L.ShipY + 50 + eyes.y;
    for (int e : {eyes.e1, eyes.e2}) {
        screen->SetPixel(x0 + e + white, y, clWhite);
        screen->SetPixel(x0 + e + black, y, clBlack);
    }
}
