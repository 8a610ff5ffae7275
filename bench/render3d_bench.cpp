// What the renderer costs per frame: the whole ship (rotate, sort, project,
// draw 174 faces) at the landing's size and at the flight's, and one frame of
// the ring tunnel and of the Starfield at 1920 x 1080. Headless: the drawing
// is the same with or without a display.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/headless.h"
#include "render3d/renderer.h"
#include "scenes/flight_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

constexpr int W = 1920, H = 1080;

// The flight form's renderer, by its design names.
Renderer& R() { return *Form1->Render; }

// The forms the backgrounds draw on, made once for all benchmarks.
void Scene(int background)
{
    static bool ready = false;
    if (!ready) {
        headless::Start(W, H);
        ConfigFrm = new TConfigFrm();
        Form1 = new TForm1();
        Form1->Show();
        R().trig.ScreenCentre = {W / 2, H / 2};
        ready = true;
    }
    ConfigFrm->Values.SceneBackground = background;
    Form1->flight.SpaceMode = background == 2;
    ConfigFrm->Values.SceneHero = 2;
    Form1->flight.Cruising = true;
    BuildVortexRings(R().vortex, SceneStyle());
    BuildCircleTable(R().vortex);
    BuildPalette(R(), SceneStyle(), Form1->ClientWidth(), Form1->ClientHeight());
    BuildShipModel(R().ship);
    srand(5);
}

void ProjectSegment(Segment& g)
{
    TrigState& t = R().trig;
    ProjectPointTracked(t, g.s0, g.p0.x, g.p0.y, g.p0.z, t.ShipPos.x, t.ShipPos.y, t.ShipPos.z, t.ModelScale);
    ProjectPointTracked(t, g.s1, g.p1.x, g.p1.y, g.p1.z, t.ShipPos.x, t.ShipPos.y, t.ShipPos.z, t.ModelScale);
}

// One ship frame as the scenes draw it.
void ShipFrame(TCanvas* canvas)
{
    auto& [SideFaces, EndFaces, NoticeLines, SignStrokes, FaceList] = R().ship;
    SortFaces(R().ship);
    for (Face* f : FaceList)
        for (Point3& c : f->corners) RotatePoint(c, 0, 5, 3);
    for (Segment& g : NoticeLines) {
        RotatePoint(g.p0, 0, 5, 3);
        RotatePoint(g.p1, 0, 5, 3);
    }
    for (auto& side : SignStrokes)
        for (Segment& g : side) {
            RotatePoint(g.p0, 0, 5, 3);
            RotatePoint(g.p1, 0, 5, 3);
        }
    StepLampColour(R().lamp, 20);
    for (Face* f : FaceList) ProjectFaceCorners(R().trig, *f);
    for (Segment& g : NoticeLines) ProjectSegment(g);
    for (auto& side : SignStrokes)
        for (Segment& g : side) ProjectSegment(g);
    for (Face* f : FaceList) DrawFace(R(), *f, canvas, -1);
    R().trig.ProjBounds = {0, 0, 0, 0};
}

void BM_ShipFrame(benchmark::State& state, float scale, int width, int height, float depth, int offX, int offY)
{
    Scene(1);
    TBitmap frame(width, height, clBlack);
    R().trig.ModelScale = scale;
    R().trig.ShipPos = {0, 0, depth};
    R().trig.DrawOffset = {offX, offY};
    // Each frame paints over the last: the figure is the ship alone, without
    // clearing the frame buffer.
    for (auto _ : state) {
        ShipFrame(frame.Canvas());
        benchmark::ClobberMemory();
    }
}
// The landing's cut-out: the ship at the far ring fills 110 x 170.
BENCHMARK_CAPTURE(BM_ShipFrame, landing_0_9_110x170, 0.9f, 110, 170, -501.0f, 56, 81);
// The flight's small ship on a full-screen frame buffer.
BENCHMARK_CAPTURE(BM_ShipFrame, flight_0_1_1920x1080, 0.1f, W, H, -256.0f, W / 2, H / 2);

void BM_DrawVortex(benchmark::State& state)
{
    Scene(0);
    ConfigFrm->VSizeBar->Position = 60;
    BuildVortexRings(R().vortex, SceneStyle());
    BuildPalette(R(), SceneStyle(), Form1->ClientWidth(), Form1->ClientHeight());
    const TRect r = Rect(W / 2 - 100, H / 2 - 150, W / 2 + 100, H / 2 + 150);
    Form1->Image1->Width = r.Width();
    Form1->Image1->Height = r.Height();
    Form1->Image1->Picture()->SetSize(r.Width(), r.Height());
    const BackgroundStyle style = SceneStyle();
    const BackgroundTarget target = Form1->FlightTarget();
    for (auto _ : state) DrawVortex(R(), style, target, r.Left, r.Top, r.Right, r.Bottom);
}
BENCHMARK(BM_DrawVortex);

void BM_DrawStars(benchmark::State& state)
{
    Scene(1);
    R().stars.StarsReset = true;
    const TRect r = Rect(W / 2 - 100, H / 2 - 150, W / 2 + 100, H / 2 + 150);
    Form1->Image1->Width = r.Width();
    Form1->Image1->Height = r.Height();
    Form1->Image1->Picture()->SetSize(r.Width(), r.Height());
    const BackgroundStyle style = SceneStyle();
    const BackgroundTarget target = Form1->FlightTarget();
    for (auto _ : state) DrawStars(R(), style, target, r.Left, r.Top, r.Right, r.Bottom);
}
BENCHMARK(BM_DrawStars);

}  // namespace
