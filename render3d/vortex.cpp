#include "render3d/vortex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "render3d/renderer.h"

namespace {

// Points per ring, kept inside the tables whatever the settings hold.
int RingPoints(const BackgroundStyle& style)
{
    return std::clamp<int>(*style.LoadedVortexSize, 1, 60);
}

bool StrictlyInside(const ScreenPoint& p, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B)
{
    return p.x > L && p.x < R && p.y > T && p.y < B;
}

// The Solid Vortex fills most of the screen with its nearest bands. Left to
// the shade field alone they swing between dark and bright several times a
// second, more often than is safe for viewers prone to photosensitive
// seizures (more than three flashes a second). So a band's relative
// luminance moves at most this far from one frame to the next: six changes
// of 0.1 within a second would need 0.0095 a frame at 64 frames a second.
constexpr double kMaxBandLightStep = 0.009;

const std::array<double, 256>& LinearLight()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            t[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// For each of kLightSteps equal steps of linear light, the first channel
// value whose light reaches the step's start: a search for a light then
// starts a few values before its answer.
constexpr int kLightSteps = 4096;

const std::array<std::uint8_t, kLightSteps>& FirstChannelOfStep()
{
    static const std::array<std::uint8_t, kLightSteps> table = [] {
        const auto& lin = LinearLight();
        std::array<std::uint8_t, kLightSteps> t{};
        for (int k = 0; k < kLightSteps; ++k)
            t[k] = std::uint8_t(std::lower_bound(lin.begin(), lin.end(), double(k) / kLightSteps) - lin.begin());
        return t;
    }();
    return table;
}

// The channel value whose linear light is nearest to light.
int ChannelFor(double light)
{
    const auto& lin = LinearLight();
    // The first value whose light is not below light. The step one below
    // light's own starts at or below it whatever the rounding, so every
    // value before that step's first lies below light.
    const int step = std::clamp(int(light * kLightSteps) - 1, 0, kLightSteps - 1);
    int above = FirstChannelOfStep()[std::size_t(step)];
    while (above < 256 && lin[std::size_t(above)] < light) ++above;
    if (above == 0) return 0;
    if (above == 256) return 255;
    return light - lin[above - 1] < lin[above] - light ? above - 1 : above;
}

double Luminance(TColor c)
{
    const auto& lin = LinearLight();
    return 0.2126 * lin[GetRValue(c)] + 0.7152 * lin[GetGValue(c)] + 0.0722 * lin[GetBValue(c)];
}

// The colour a band shows next: the wanted one, or, when that is too far in
// luminance from what it showed, the mix of the two in linear light that
// moves by the most allowed step. Hue may change at once.
TColor StepBandToward(TColor shown, TColor wanted)
{
    const double from = Luminance(shown), to = Luminance(wanted);
    if (std::abs(to - from) <= kMaxBandLightStep) return wanted;
    const double f = kMaxBandLightStep / std::abs(to - from);
    const auto& lin = LinearLight();
    auto mix = [&](int a, int b) { return ChannelFor(lin[a] + f * (lin[b] - lin[a])); };
    return RGB(mix(GetRValue(shown), GetRValue(wanted)), mix(GetGValue(shown), GetGValue(wanted)),
               mix(GetBValue(shown), GetBValue(wanted)));
}

}  // namespace

void BuildVortexRings(VortexState& vortex, const BackgroundStyle& style)
{
    auto& RingTemplate = vortex.RingTemplate;
    auto& RingPos = vortex.RingPos;
    const std::int32_t SceneBackground = style.SceneBackground;
    int N = SceneBackground == 3 ? style.SolidVortexSize : style.VortexSize;
    N = std::clamp(N, 6, 60);  // the range the dialog offers
    *style.LoadedVortexSize = N;
    vortex.SolidBandsDrawn = false;

    for (int i = 0; i < N; ++i) RingTemplate[i] = {20, 0, 0};
    // The angle accumulates in a float, so its error decides whether the
    // last point lands on 360 or 359 degrees.
    float a = 0;
    for (int i = 0; i < N; ++i) {
        a = float(a + 360.0L / N);
        RotatePoint(RingTemplate[i], 0, 0, std::int32_t(a));
    }

    for (int j = 1; j <= 20; ++j) {
        float z = (j == 1 && SceneBackground == 3) ? -5.0f : float(-(25 * j + 1));
        RingPos[20 - j] = {20, 0, z};
    }
}

void BuildCircleTable(VortexState& vortex)
{
    auto& CircleTable = vortex.CircleTable;
    Point3 v{10, 0, 0};
    for (int i = 0; i < 360; ++i) {
        RotatePoint(v, 0, 0, 1);
        CircleTable[i] = {v.x, v.y};
    }
}

void StepVortexShades(VortexState& vortex, const BackgroundStyle& style)
{
    auto& ShadeGrid = vortex.ShadeGrid;
    auto& RingShade = vortex.RingShade;
    const int N = RingPoints(style);
    const int half = N / 2;

    // New shades enter at column 20 (the far end).
    auto fill = [&ShadeGrid](int from, int to, int shade) {
        for (int p = from; p < to; ++p) ShadeGrid[p][20] = shade;
    };
    int k = rand() % 20;
    switch (k) {
    case 1: fill(0, N, 0); break;
    case 2: fill(0, N, 255); break;
    case 3: fill(half, N, 255); break;
    case 4: fill(half, N, 0); break;
    case 5: fill(0, half, 255); break;
    case 6: fill(0, half, 0); break;
    default:
        for (int p = 0; p < N; ++p) ShadeGrid[p][20] = rand() % 256;
        break;
    }

    // Move the pattern one column toward the eye, blurred by its neighbours.
    // Rows wrap around the ring.
    for (int p = 0; p < N; ++p) {
        const int up = (p + N - 1) % N, down = (p + 1) % N;
        for (int c = 0; c <= 18; ++c) {
            int sum = ShadeGrid[up][c] + ShadeGrid[up][c + 1] + ShadeGrid[up][c + 2] + ShadeGrid[p][c] +
                      ShadeGrid[p][c + 2] + ShadeGrid[down][c] + ShadeGrid[down][c + 1] + ShadeGrid[down][c + 2];
            RingShade[p][c] = sum / 8;
        }
        RingShade[p][19] = ShadeGrid[p][20];
    }
    for (int p = 0; p < N; ++p)
        for (int c = 0; c <= 19; ++c) ShadeGrid[p][c] = RingShade[p][c];
}

void DrawVortex(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
                std::int32_t T, std::int32_t R, std::int32_t B)
{
    VortexState& v = render.vortex;
    auto& [RingTemplate, RingPos, CircleTable, PrevRing, ShadeGrid, RingShade, VortexPhase, TargetRing, FlightSteps,
           VortexStarted, SolidBandColour, SolidBandsDrawn, SolidBands] = v;
    Point3& ShipPos = render.trig.ShipPos;
    const ScreenPoint& ScreenCentre = render.trig.ScreenCentre;
    const TColor* BgColours = render.palette.BgColours;
    const std::int32_t SceneBackground = style.SceneBackground;
    const bool Cruising = style.Cruising;
    const int N = RingPoints(style);
    StepVortexShades(v, style);

    // The ring centres swing along the circle, each ring 16 degrees behind
    // the next, so the tunnel snakes.
    for (int r = 0; r < 20; ++r) {
        int j = 16 * r + VortexPhase;
        while (j >= 360) j -= 360;
        RingPos[r].x = CircleTable[j].x;
        RingPos[r].y = CircleTable[j].y;
    }

    // The ship flies from ring to ring: first down the whole tunnel, then
    // wandering among the near rings.
    if (FlightSteps == 0) {
        if (VortexStarted && rand() % 3 == 1) TargetRing = 13 + rand() % 6;
        if (!Cruising && SceneBackground == 3) TargetRing = 0;
        if (!VortexStarted) TargetRing += 1;
        if ((SceneBackground == 0 && TargetRing > 19) || (SceneBackground != 0 && TargetRing > 18)) {
            VortexStarted = true;
            TargetRing = 15;
        }
        FlightSteps = 20;
    }
    const Point3& goal = RingPos[TargetRing];
    ShipPos.x = float(ShipPos.x + (goal.x - ShipPos.x) * 0.1);
    ShipPos.y = float(ShipPos.y + (goal.y - ShipPos.y) * 0.1);
    ShipPos.z = float(ShipPos.z + (goal.z - ShipPos.z) * 0.05);
    FlightSteps -= 1;

    // New points first, then the old ones erased: a point that stays on its
    // pixel outside the frame image is blacked in the same frame.
    const bool jitter = style.Scattered && SceneBackground == 3;
    ScreenPoint current[20][60];
    BackgroundPlot plot(target, L, T, R, B);
    for (int p = 0; p < N; ++p)
        for (int r = 0; r < 20; ++r) {
            float s = jitter ? float(1.0 + (rand() % 15) * 0.01) : 1.0f;
            const Point3& t = RingTemplate[p];
            ProjectPoint(current[r][p], t.x, t.y, t.z, RingPos[r].x, RingPos[r].y, RingPos[r].z, s, ScreenCentre.x,
                         ScreenCentre.y);
            if (SceneBackground == 0) plot.Plot(current[r][p].x, current[r][p].y, BgColours[RingShade[p][19 - r]]);
        }

    for (int p = 0; p < N; ++p)
        for (int r = 0; r < 20; ++r) {
            if (SceneBackground == 0 && !StrictlyInside(PrevRing[r][p], L, T, R, B))
                plot.EraseOnForm(PrevRing[r][p].x, PrevRing[r][p].y);
            PrevRing[r][p] = current[r][p];
        }
    plot.Finish();

    if (SceneBackground == 3) DrawSolidVortex(render, style, target, L, T, R, B);

    VortexPhase += 5;
    if (VortexPhase >= 360) VortexPhase -= 360;
}

void DrawSolidVortex(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
                     std::int32_t T, std::int32_t R, std::int32_t B)
{
    VortexState& vortex = render.vortex;
    const auto& PrevRing = vortex.PrevRing;
    const auto& RingShade = vortex.RingShade;
    const TColor* BgColours = render.palette.BgColours;
    const int N = RingPoints(style);
    TCanvas* bg = target.BG;

    // The light at the far end of the tunnel.
    const int W = target.ScreenWidth, H = target.ScreenHeight;
    bg->Brush.Color = clWhite;
    bg->FillRect(Rect(W / 2 - 50, H / 2 - 50, W / 2 + 50, H / 2 + 50));

    // Bands between neighbouring rings, far to near, so near bands cover far ones.
    // Each band's colour comes from the shade field, no faster than is safe.
    // The bands are drawn together, row by row: the near ones each cover
    // hundreds of rows of the screen.
    PolygonList& bands = vortex.SolidBands;
    bands.Clear();
    TColor shown = bg->Brush.Color;
    auto band = [&](const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, const ScreenPoint& d, int p,
                    int r) {
        TColor& colour = vortex.SolidBandColour[p][r];
        const TColor wanted = BgColours[RingShade[p][19 - r]];
        colour = vortex.SolidBandsDrawn ? StepBandToward(colour, wanted) : wanted;
        const TPoint pts[4] = {Point(a.x, a.y), Point(b.x, b.y), Point(c.x, c.y), Point(d.x, d.y)};
        bands.Add(pts, colour);
        shown = colour;
    };
    for (int r = 0; r <= 18; ++r) {
        for (int p = 0; p <= N - 2; ++p)
            band(PrevRing[r][p], PrevRing[r + 1][p], PrevRing[r + 1][p + 1], PrevRing[r][p + 1], p, r);
        band(PrevRing[r][N - 1], PrevRing[r + 1][N - 1], PrevRing[r + 1][0], PrevRing[r][0], N - 1, r);
    }
    bg->Polygons(bands);
    bg->Brush.Color = shown;  // as drawing the last band leaves them
    bg->Pen.Color = shown;
    vortex.SolidBandsDrawn = true;

    // The frame image starts with the tunnel behind the ship.
    target.Frame->CopyRect(Rect(0, 0, target.FrameWidth, target.FrameHeight), bg, Rect(L, T, R, B));
}

void PlotBackgroundPixel(const BackgroundTarget& target, std::int32_t x, std::int32_t y, TColor colour,
                         std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B)
{
    if (L <= x && x < R && T <= y && y < B)
        target.Frame->SetPixel(x - L, y - T, colour);
    else
        target.Form->SetPixel(x, y, colour);
}

void BackgroundPlot::Plot(std::int32_t x, std::int32_t y, TColor colour)
{
    // Whatever came before goes first. The frame image and the form are two
    // surfaces, so the order between them does not matter; a target drawing
    // both onto one surface gets no gathering.
    if (erasedCount_ > 0 || frameCount_ == kMaxPixels || formCount_ == kMaxPixels) Finish();
    if (target_.Frame == target_.Form) {
        PlotBackgroundPixel(target_, x, y, colour, L_, T_, R_, B_);
        return;
    }
    if (L_ <= x && x < R_ && T_ <= y && y < B_)
        onFrame_[frameCount_++] = PixelSet{x - L_, y - T_, colour};
    else
        onForm_[formCount_++] = PixelSet{x, y, colour};
}

void BackgroundPlot::EraseOnForm(std::int32_t x, std::int32_t y)
{
    if (erasedCount_ == kMaxPixels) Finish();
    erased_[erasedCount_++] = PixelSet{x, y, clBlack};
}

void BackgroundPlot::Finish()
{
    target_.Frame->SetPixels(onFrame_, std::size_t(frameCount_));
    target_.Form->SetPixels(onForm_, std::size_t(formCount_));
    target_.Form->SetPixels(erased_, std::size_t(erasedCount_));
    frameCount_ = formCount_ = erasedCount_ = 0;
}
