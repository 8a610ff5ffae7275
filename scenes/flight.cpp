// The flight: a tumbling ship that fades in, cruises and fades out in front
// of one of four backgrounds, until a fade-out hands over to a landing.
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "media/sound.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "render3d/renderer.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

// White with the Solid Vortex, whose tunnel is bright; black elsewhere.
TColor FadeColour()
{
    return ConfigFrm->Values.SceneBackground == 3 ? clWhite : clBlack;
}

void DrawBackground(TForm1* f)
{
    FlightState& flight = f->flight;
    const BackgroundStyle style = SceneStyle();
    const BackgroundTarget target = f->FlightTarget();
    if (ConfigFrm->Values.SceneBackground == 0 || ConfigFrm->Values.SceneBackground == 3)
        DrawVortex(*f->Render, style, target, flight.FlightRect.Left, flight.FlightRect.Top, flight.FlightRect.Right, flight.FlightRect.Bottom);
    else
        DrawStars(*f->Render, style, target, flight.FlightRect.Left, flight.FlightRect.Top, flight.FlightRect.Right, flight.FlightRect.Bottom);
}

void RotateSpin(const Point3& SpinRate, Point3& p)
{
    RotatePoint(p, std::int32_t(SpinRate.x), std::int32_t(SpinRate.y), std::int32_t(SpinRate.z));
}

void ProjectTracked(TrigState& trig, ScreenPoint& out, const Point3& p)
{
    const Point3& ShipPos = trig.ShipPos;
    ProjectPointTracked(trig, out, p.x, p.y, p.z, ShipPos.x, ShipPos.y, ShipPos.z, trig.ModelScale);
}

// The frame buffer's bitmap is made at the client size. A box bigger than
// that (a ship near the eye on a small screen) grows it, in black, as far as
// the box can reach the client: its part beyond the client's right and
// bottom edges never shows. A box absurdly bigger than the client grows it
// no further than twice the client's size; ClearBeyondBuffer blackens the
// rest of the box on the screen.
void FitFrameBuffer(TImage* image, const TRect& box, int clientW, int clientH)
{
    TBitmap* bmp = image->Picture();
    const auto need = [](int used, long long reach, int client) {
        return int(std::clamp<long long>(std::min<long long>(used, reach), 0, 2LL * client));
    };
    const int needW = need(image->Width, (long long)clientW - box.Left, clientW);
    const int needH = need(image->Height, (long long)clientH - box.Top, clientH);
    const int oldW = bmp->Width(), oldH = bmp->Height();
    if (needW <= oldW && needH <= oldH) return;
    const int newW = std::max(needW, oldW), newH = std::max(needH, oldH);
    bmp->SetSize(newW, newH);
    TCanvas* c = bmp->Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(oldW, 0, newW, newH));
    c->FillRect(Rect(0, oldH, oldW, newH));
}

// The part of the box on dest that the frame buffer's bitmap does not cover.
void ClearBeyondBuffer(TCanvas* dest, const TRect& box, const TBitmap* bmp)
{
    const long long right = (long long)box.Left + bmp->Width(), bottom = (long long)box.Top + bmp->Height();
    if (right >= box.Right && bottom >= box.Bottom) return;
    dest->Brush.Color = clBlack;
    if (right < box.Right) dest->FillRect(Rect(int(right), box.Top, box.Right, box.Bottom));
    if (bottom < box.Bottom) dest->FillRect(Rect(box.Left, int(bottom), int(std::min<long long>(right, box.Right)), box.Bottom));
}

}  // namespace

BackgroundStyle SceneStyle()
{
    // The flight's values as a fresh flight form has them while none exists.
    static const FlightState kNoFlight;
    const FlightState& flight = Form1 ? Form1->flight : kNoFlight;
    BackgroundStyle style = ConfigFrm->BackgroundSettings();
    style.SpaceMode = flight.SpaceMode;
    style.Cruising = flight.Cruising;
    return style;
}

BackgroundTarget TForm1::FlightTarget()
{
    // While the form holds the Solid Vortex's picture, the tunnel goes onto the form itself.
    TCanvas* composition = pictureOnForm_.held ? Canvas() : BG->Canvas();
    return {Canvas(), Image1->Canvas(), Image1->Width, Image1->Height, composition, Screen->Width(),
            Screen->Height()};
}

void TForm1::PictureOnForm::BeforeChange(TCanvas* canvas)
{
    held = false;
    form->BG->Canvas()->CopyRect(canvas->ClipRect(), canvas, canvas->ClipRect());
}

// The frame box goes into the picture, and the picture onto the form.
void TForm1::PresentSolidFrame(const TRect& used)
{
    TCanvas* frame = Image1->Canvas();
    if (pictureOnForm_.held) {
        Canvas()->CopyRect(flight.FlightRect, frame, used);
        ClearBeyondBuffer(Canvas(), flight.FlightRect, Image1->Picture());
    } else {
        BG->Canvas()->CopyRect(flight.FlightRect, frame, used);
        ClearBeyondBuffer(BG->Canvas(), flight.FlightRect, Image1->Picture());
        Canvas()->CopyRect(ClientRect(), BG->Canvas(), ClientRect());
        const TBitmap* bg = BG->Picture();
        pictureOnForm_.held = bg->Width() == ClientWidth() && bg->Height() == ClientHeight();
    }
    Canvas()->WatchNextChange(pictureOnForm_.held ? &pictureOnForm_ : nullptr);
}

void DrawShipFace(const Renderer& render, Face& face, TCanvas* canvas, std::int32_t threshold)
{
    try {
        DrawFace(render, face, canvas, threshold);
    } catch (const std::exception&) {
        if (Form1) Form1->Close();
    }
}

void TForm1::FormCreate()
{
    WindowState = wsMaximized;
    for (auto& picture : RotorPictures) picture = std::make_unique<TBitmap>();

    TImage* consoles[6] = {Console1, Console2, Console3, Console4, Console5, Console6};
    for (int i = 0; i < 6; ++i) consoles[i]->LoadFromResourceName("Console" + std::to_string(i + 1));
    ConsoleMask->LoadFromResourceName("ConsoleMask");
    for (int i = 0; i < 3; ++i) RotorPictures[i]->LoadFromResourceName("Rotor" + std::to_string(i + 1));
    Room1->LoadFromResourceName("Room");

    // One silhouette masks all six console frames.
    for (TImage* console : consoles) Console.Add(console->Picture(), ConsoleMask->Picture());
    for (auto& picture : RotorPictures) Rotor.AddMasked(picture.get(), picture->Canvas()->Pixel(1, 1));
}

void TForm1::FormShow()
{
    ConfigFrm->Values.SceneBackground = ChooseSceneBackground();
    flight.SpaceMode = ConfigFrm->Values.SceneBackground == 2 ? 1 : 0;

    Renderer& R = *Render;
    BuildShipModel(R.ship);
    BuildPalette(R, SceneStyle(), ClientWidth(), ClientHeight());
    BuildVortexRings(R.vortex, SceneStyle());
    BuildCircleTable(R.vortex);

    Image1->Width = ClientWidth();
    Image1->Height = ClientHeight();
    R.trig.ScreenCentre = {ClientWidth() / 2, ClientHeight() / 2};
    R.trig.ShipPos = R.vortex.RingPos[0];

    // The ship starts invisible and fades in toward its fresh colours.
    TColor* Palette = R.palette.Palette;
    std::copy(Palette, Palette + kPaletteSize, flight.TargetPalette);
    std::copy(Palette, Palette + kPaletteSize, flight.SavedPalette);
    std::fill(Palette, Palette + kPaletteSize, clBlack);

    if (rand() % 2 == 1) R.trig.SpinRate = {1, 5, 359};
    else R.trig.SpinRate = {0, 5, 0};

    BG->Left = 0;
    BG->Top = 0;
    BG->Width = Screen->Width();
    BG->Height = Screen->Height();

    ShowCursor(false);
    Application->OnMessage = [](TMsg& msg, bool& handled) { Form1->StopSaver(msg, handled); };
    if (!StartMusic(*MediaPlayer1, ConfigFrm->MusicBox->Checked, ConfigFrm->TrackBar1->Position))
        ConfigFrm->MusicBox->Checked = false;
}

void TForm1::FormResize()
{
    Render->trig.ScreenCentre = {ClientWidth() / 2, ClientHeight() / 2};
}

void TForm1::MediaPlayer1Notify()
{
    ConfigFrm->TestBtn->Caption = "Test";
}

void FadeStep()
{
    FlightState& flight = Form1->flight;
    TColor* Palette = Form1->Render->palette.Palette;
    if (flight.FadeCounter > 0)
        for (int i = 0; i < kPaletteSize; ++i) Palette[i] = StepColourToward(Palette[i], flight.TargetPalette[i], flight.FadeCounter);

    const std::int32_t old = flight.FadeCounter;
    flight.FadeCounter -= 1;
    const std::int32_t limit = flight.FadingIn ? -1 : -100;
    if (old >= limit) return;
    flight.FadeCounter = 100;

    if (flight.FadingIn) {
        std::fill(flight.TargetPalette, flight.TargetPalette + kPaletteSize, FadeColour());
        flight.FadingIn = false;
        flight.Cruising = true;
        return;
    }

    std::copy(flight.SavedPalette, flight.SavedPalette + kPaletteSize, Palette);
    std::copy(flight.SavedPalette, flight.SavedPalette + kPaletteSize, flight.TargetPalette);
    std::fill(Palette, Palette + kPaletteSize, FadeColour());
    flight.FadingIn = true;
    flight.FadeCycles += 1;
    const int r = rand() % 2;
    if (r == 1 || flight.FadeCycles > 20) {
        flight.FadeCycles = 0;
        Form1->Timer1->Enabled = false;
        BeginLanding(Form2);
    }
}

void TForm1::DrawnArea::MarkDirty(const TRect& r)
{
    if (box.Empty()) box = r;
    else box = Rect(std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                    std::max(box.Bottom, r.Bottom));
}

void TForm1::ClearFrameBuffer()
{
    TCanvas* frame = Image1->Canvas();
    if (frameDrawn_.canvas != frame) {
        // A new bitmap is white: all of it needs the first clear.
        frameDrawn_.canvas = frame;
        frame->SetDirtySink(&frameDrawn_);
        frameDrawn_.box = frame->ClipRect();
    }
    frame->Brush.Color = clBlack;
    frame->FillRect(frameDrawn_.box);
    frameDrawn_.box = TRect{};
}

void TForm1::Timer1Timer()
{
    Renderer& R = *Render;
    TrigState& trig = R.trig;
    auto& [SideFaces, EndFaces, NoticeLines, SignStrokes, FaceList] = R.ship;
    const Point3& SpinRate = trig.SpinRate;
    ProjBox& ProjBounds = trig.ProjBounds;
    ScreenPoint& DrawOffset = trig.DrawOffset;
    const ScreenPoint& ScreenCentre = trig.ScreenCentre;

    trig.ModelScale = 0.1f;
    TCanvas* frame = Image1->Canvas();
    ClearFrameBuffer();
    SortFaces(R.ship);
    StepLampColour(R.lamp, 20);

    if (flight.Cruising) {
        flight.CruiseFrames += 1;
        if (rand() % 300 == 0) {
            const int r = rand() % 300;
            if (r + 200 < flight.CruiseFrames) {
                flight.Cruising = false;
                flight.CruiseFrames = 0;
            }
        }
    } else {
        FadeStep();
    }

    // The rotation accumulates in the model from frame to frame.
    for (Face* face : FaceList)
        for (Point3& corner : face->corners) RotateSpin(SpinRate, corner);
    for (Face* face : FaceList) ProjectFaceCorners(trig, *face);

    for (Segment& line : NoticeLines) {
        RotateSpin(SpinRate, line.p0);
        RotateSpin(SpinRate, line.p1);
    }
    for (Segment& line : NoticeLines) {
        ProjectTracked(trig, line.s0, line.p0);
        ProjectTracked(trig, line.s1, line.p1);
    }

    for (int s = 0; s < kSignStrokeCount; ++s)
        for (int p = 0; p < 2; ++p)
            for (int side = 0; side < 4; ++side) {
                Segment& stroke = SignStrokes[side][s];
                RotateSpin(SpinRate, p == 0 ? stroke.p0 : stroke.p1);
            }
    for (int s = 0; s < kSignStrokeCount; ++s)
        for (int p = 0; p < 2; ++p)
            for (int side = 0; side < 4; ++side) {
                Segment& stroke = SignStrokes[side][s];
                if (p == 0) ProjectTracked(trig, stroke.s0, stroke.p0);
                else ProjectTracked(trig, stroke.s1, stroke.p1);
            }

    // The frame box: the ship's projected extent, widened to last frame's box
    // so that the black of this frame erases the previous ship image.
    const std::int32_t w = ProjBounds.MaxX - ProjBounds.MinX + 2;
    const std::int32_t h = ProjBounds.MaxY - ProjBounds.MinY + 2;
    DrawOffset = {std::abs(ProjBounds.MinX), std::abs(ProjBounds.MinY)};
    const std::int32_t newLeft = ScreenCentre.x - DrawOffset.x;
    const std::int32_t newTop = ScreenCentre.y - DrawOffset.y;
    // Starting at the previous box shifts the ship right or down in the buffer.
    const std::int32_t shiftX = std::max(0, newLeft - flight.LastShipRect.Left);
    const std::int32_t shiftY = std::max(0, newTop - flight.LastShipRect.Top);
    DrawOffset.x += shiftX;
    DrawOffset.y += shiftY;
    const std::int32_t newRight = newLeft + w;
    const std::int32_t newBottom = newTop + h;
    const std::int32_t left = std::min(newLeft, flight.LastShipRect.Left);
    const std::int32_t top = std::min(newTop, flight.LastShipRect.Top);
    if (flight.LastShipRect.Right > newRight) flight.KeepSize.width = flight.LastShipRect.Right - left;
    if (flight.LastShipRect.Bottom > newBottom) flight.KeepSize.height = flight.LastShipRect.Bottom - top;
    // The buffer holds the shifted ship whole, even when it grew past the
    // margin kept from the previous frame.
    Image1->Width = std::max(w + shiftX, flight.KeepSize.width);
    Image1->Height = std::max(h + shiftY, flight.KeepSize.height);
    flight.FlightRect = Rect(left, top, left + Image1->Width, top + Image1->Height);
    FitFrameBuffer(Image1, flight.FlightRect, ClientWidth(), ClientHeight());

    // The Solid Vortex's own drawing on the form is no change to its picture.
    if (ConfigFrm->Values.SceneBackground == 3) Canvas()->WatchNextChange(nullptr);
    if (flight.Cruising || ConfigFrm->Values.SceneBackground == 3) DrawBackground(this);
    for (Face* face : FaceList) DrawShipFace(R, *face, frame, -1);
    if (!flight.Cruising && ConfigFrm->Values.SceneBackground != 3) DrawBackground(this);

    flight.KeepSize = {w + 4, h + 4};
    flight.LastShipRect = Rect(newLeft, newTop, newRight, newBottom);

    const TRect used = Rect(0, 0, Image1->Width, Image1->Height);
    if (ConfigFrm->Values.SceneBackground == 3) {
        PresentSolidFrame(used);
    } else {
        Canvas()->CopyRect(flight.FlightRect, frame, used);
        ClearBeyondBuffer(Canvas(), flight.FlightRect, Image1->Picture());
    }

    ProjBounds = {0, 0, 0, 0};
}
