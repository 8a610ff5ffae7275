// TForm2: the full-screen form over the desktop snapshot. Its creation, show
// and close, the hand-over from the flight, and the cross-fade of the ship.
#include "scenes/landing_form.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "media/sound.h"
#include "platform/system.h"
#include "platform/runtime.h"
#include "scenes/flight_form.h"
#include "scenes/landing_state.h"
#include "settings/config_form.h"

// Takes the desktop snapshot the scenes are painted over, readies the form for each show and
// starts one of its two scene timers. FormCreate fills BG and copies it to Image1, the composite
// the ship is drawn into. FormShow rebuilds the render tables and, on the first show, starts
// Timer1 for the departure; BeginLanding stops that timer and starts Timer2, whose first tick sets
// the landing up. PixelFadeStep then blends the ship in one tick at a time. Both timers share
// SceneState and SceneInitPending, so only one may run at once.
TForm2* Form2 = nullptr;

namespace {

// Input on a scene ends the run through the flight form's filter.
void InstallSaverHook() {
    // Form1 is looked up as each message arrives, not when the hook is installed. Assigning again
    // replaces the handler, so both FormShow and BeginLanding can do it.
    Application->OnMessage = [](TMsg& msg, bool& handled) { Form1->StopSaver(msg, handled); };
}

}  // namespace

TForm2::TForm2() : TForm("Form2") {
    Caption = "Form2";
    BorderStyle = bsNone;
    Color = clBackground;
    StayOnTop = true;
    WindowState = wsMaximized;

    BG = AddImage("BG", 0, 0, true);
    BG->Align = alClient;
    Image1 = AddImage("Image1");
    Image1->Align = alClient;
    Image2 = AddImage("Image2", 100, 120);
    Image3 = AddImage("Image3", 110, 170);
    Image4 = AddImage("Image4", 110, 170);
    Image5 = AddImage("Image5", 100, 120);
    for (int i = 0; i < 6; ++i) Osk[i] = AddImage("Osk" + std::to_string(i + 1), 100, 120);
    for (int i = 0; i < 6; ++i) Peep[i] = AddImage("Peep" + std::to_string(i + 1), 62, 99);
    for (int i = 0; i < 4; ++i) Monster[i] = AddImage("Monster" + std::to_string(i + 1), 100, 120);
    Timer1 = AddTimer("Timer1", 1);
    Timer2 = AddTimer("Timer2", 1);

    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
}

TForm2::~TForm2() {
    // Clears the global only if it still points here, so destroying another instance leaves it
    // intact.
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
    WindowState = wsMaximized;
    BorderStyle = bsNone;
    FitSurface(false);
    for (TImage* image : {Image1, BG}) {
        image->Align = alClient;
        image->Width = ClientWidth();
        image->Height = ClientHeight();
    }

    // The desktop as the saver starts, before the form covers it.
    std::unique_ptr<TBitmap> desktop = CaptureDesktop();
    BG->Picture()->SetSize(ClientWidth(), ClientHeight());
    BG->Canvas()->CopyRect(ClientRect(), desktop->Canvas(), Rect(0, 0, desktop->Width(), desktop->Height()));
    Image1->Picture()->Assign(*BG->Picture());
    Image1->Visible = false;
    DesktopImage = BG;

    Image2->Width = 100, Image2->Height = 120;
    Image3->Width = 110, Image3->Height = 170;
    Image4->Width = 110, Image4->Height = 170;
    Image5->Width = 100, Image5->Height = 120;

    Render->lamp.LampColour = 316;
    Render->lamp.LampRising = true;

    ToboLeftBitmap = std::make_unique<TBitmap>();
    ToboRightBitmap = std::make_unique<TBitmap>();
    BlinkBitmap = std::make_unique<TBitmap>();
    // The masks must exist before a scene loads its sprites, since the loaders fill these bitmaps
    // in place.
    for (auto& mask : HeroMasks) mask = std::make_unique<TBitmap>();
    for (auto& mask : PeepMasks) mask = std::make_unique<TBitmap>();
    for (auto& mask : MonsterMasks) mask = std::make_unique<TBitmap>();
    ToboLeftBitmap->LoadFromResourceName("ToboLeft");
    ToboRightBitmap->LoadFromResourceName("ToboRight");

    // The lists get their cells now; the scenes replace them with the
    // pictures and masks of the hero and the visitor in force.
    auto addKeyed = [](TImageList& list, TBitmap* picture) {
        // The top-left pixel gives the transparent colour, so that corner has to be background in
        // each picture.
        list.AddMasked(picture, picture->Canvas()->Pixel(0, 0));
    };
    for (TImage* osk : Osk) addKeyed(ImageList1, osk->Picture());
    for (TImage* peep : Peep) addKeyed(ImageList2, peep->Picture());
    // The standing picture appears twice so that entries 0 to 3 form a full stride: step, stand,
    // other step, stand.
    const char* soldier[4] = {"GaxWalk1", "GaxStand", "GaxWalk2", "GaxStand"};
    for (int i = 0; i < 4; ++i) {
        Monster[i]->LoadFromResourceName(soldier[i]);
        addKeyed(ImageList3, Monster[i]->Picture());
    }
    // These land at entries 4 and 5, behind the four visitor frames. LoadMonsterFrame replaces
    // entries 0 to 3 only, so they survive a change of visitor.
    addKeyed(ImageList3, ToboLeftBitmap.get());
    addKeyed(ImageList3, ToboRightBitmap.get());
}

void TForm2::FormShow() {
    srand(TimeSeed());
    Renderer& R = *Render;
    BuildShipModel(R.ship);
    // The stars are placed in the flight form, where they show.
    const TForm* flight = Form1 ? static_cast<const TForm*>(Form1) : this;
    BuildPalette(R, SceneStyle(), flight->ClientWidth(), flight->ClientHeight());
    BuildVortexRings(R.vortex, SceneStyle());
    BuildCircleTable(R.vortex);
    R.trig.ScreenCentre = {ClientWidth() / 2, ClientHeight() / 2};
    // Reads the first ring, so BuildVortexRings has to run before this.
    R.trig.ShipPos = R.vortex.RingPos[0];
    R.trig.DrawOffset = {kDrawOffsetX, kDrawOffsetY};
    if (!Form2ShownBefore) {
        Form2ShownBefore = true;
        Timer1->Enabled = true;
    }
    ShowCursor(false);
    InstallSaverHook();
}

// Reached through the flight form's close as well. The masks are gone afterwards, so no landing
// can be set up once this has run.
void TForm2::FormClose() {
    SetScreenSaverRunning(false);
    ToboLeftBitmap.reset();
    ToboRightBitmap.reset();
    BlinkBitmap.reset();
    for (auto& mask : HeroMasks) mask.reset();
    for (auto& mask : PeepMasks) mask.reset();
    for (auto& mask : MonsterMasks) mask.reset();
    RestoreWaveVolume();
}

void BeginLanding(TForm2* form) {
    // The flight that hands over says which background it had.
    TraceEvent("scene.flight-end", {F("background", ConfigFrm->Values.SceneBackground)});
    // Matches no case in Timer2Timer; SetUpLanding moves it to LandingMaterialising, and that same
    // tick already runs the first fade step.
    form->SceneState = LandingNotSetUp;
    TrigState& trig = form->Render->trig;
    form->Render->lamp.LampColour = 256;
    trig.ScreenCentre = {form->ClientWidth() / 2, form->ClientHeight() / 2};
    trig.DrawOffset = {kDrawOffsetX, kDrawOffsetY};

    for (TImage* image : {form->Image1, form->Image2, form->Image3, form->Image4}) image->Visible = false;
    form->BG->Visible = true;
    // The composite starts clean again.
    form->Image1->Canvas()->CopyRect(form->ClientRect(), form->BG->Canvas(), form->ClientRect());

    form->Show();
    if (Form1) Form1->Hide();
    // Comes after Show() because FormShow enables Timer1 on the form's first show, and the
    // departure would then run alongside the landing.
    form->Timer1->Enabled = false;

    ShowCursor(false);
    InstallSaverHook();
    trig.ModelScale = 0.9f;
    // FormShow reloads ShipPos from the first ring, so centring the ship has to follow Show(); z
    // keeps the ring's value.
    trig.ShipPos.x = 0;
    trig.ShipPos.y = 0;
    // Set before Timer2 is enabled, so that its first tick does the set-up.
    form->SceneInitPending = true;
    form->Timer2->Enabled = true;
}

// Moves each pixel one step towards the target. With n falling by one per call the fade is even
// and ends exactly: from 10 to 110 with n = 4, 3, 2, 1 a channel goes 35, 60, 85, 110. n must be
// at least 1, as it divides; Materialise leaves before it reaches 0.
void PixelFadeStep(TImage* image, Cutout& current, const Cutout& target, int n) {
    TBitmap* bmp = image->Picture();
    const int w = std::min(kCutoutWidth, bmp->Width()), h = std::min(kCutoutHeight, bmp->Height());
    // Each channel closes 1/n of its own distance, truncated toward zero; the
    // 511 possible distances are divided once per step, not per pixel.
    int closes[511];
    // Adding 255 maps distances -255..255 to indexes 0..510. A distance smaller than n gives 0, so
    // a channel 3 away waits until n is 3.
    for (int d = -255; d <= 255; ++d) closes[d + 255] = d / n;
    auto step = [&closes](int cur, int tgt) { return cur + closes[tgt - cur + 255]; };
    bmp->Canvas()->WillChange();
    for (int c = 0; c < kCutoutWidth; ++c)
        for (int r = 0; r < kCutoutHeight; ++r) {
            const TColor cur = current[c][r], tgt = target[c][r];
            if (cur == tgt) continue;
            const TColor now = RGB(step(GetRValue(cur), GetRValue(tgt)), step(GetGValue(cur), GetGValue(tgt)),
                                   step(GetBValue(cur), GetBValue(tgt)));
            // The array is updated even where the picture is smaller than the cut-out; only the
            // write to the bitmap is bounded by w and h.
            current[c][r] = now;
            if (c < w && r < h) bmp->ScanLine(r)[c] = now;
        }
    bmp->Canvas()->Changed(Rect(0, 0, w, h));
}
