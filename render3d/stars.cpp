#include "render3d/stars.h"

#include <cstdlib>
#include <ctime>

#include "render3d/renderer.h"

namespace {

// A random offset in -size/16 .. size/16, never 0, so no star sits on the
// viewing axis. A form too small for that gets 0.
float ScatterOffset(int size)
{
    if (size / 16 == 0) return 0;
    int v;
    do v = rand() % (size / 8) - size / 16;
    while (v == 0);
    return float(v);
}

// One axis of Space's wandering spin: a degree at a time, swinging back at
// five degrees either way.
void WanderSpin(float& spin, float& step)
{
    spin += step;
    if (spin == -1) spin = 359;
    if (spin == 360) spin = 0;
    if (spin > 4 && spin < 356) step = -step;
}

// Starfield brightness from depth. Stars at depth 1 and 2 come out one past
// the table: they get the brightest entry.
std::int32_t DepthShade(float z)
{
    std::int32_t index = 256 - std::int32_t((long double)z * 50 / 117);
    if (index > 255) return 255;
    if (index < 0) return 0;
    return index;
}

bool StrictlyInside(std::int32_t x, std::int32_t y, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B)
{
    return x > L && x < R && y > T && y < B;
}

}  // namespace

void InitStars(Renderer& render, const BackgroundStyle& style, int width, int height)
{
    const std::int32_t SpaceMode = style.SpaceMode, SceneHero = style.SceneHero;
    srand(style.StarSeed);
    for (int k = 0; k < 256; ++k) render.palette.BgColours[k] = RGB(k, k, k);

    const int W = width, H = height;
    for (Star& s : render.stars.Stars) {
        if (SpaceMode) {
            // On a sphere around the eye.
            Point3 p{100, 100, 100};
            int a = rand() % 360, b = rand() % 360, c = rand() % 360;
            RotatePoint(p, c, b, a);
            s.x = p.x;
            s.y = p.y;
            s.z = p.z;
            s.colourIndex = 120 + rand() % 110;
        } else {
            s.x = ScatterOffset(W);
            s.y = ScatterOffset(H);
            s.z = float(rand() % 600);
        }
    }
    if (!SpaceMode) {
        if (SceneHero == 1) LoadStarPicture(render.stars, StarPicture[0]);
        if (SceneHero == 2) LoadStarPicture(render.stars, StarPicture[1]);
    }
    if (style.SceneBackground == 0 || style.SceneBackground == 3) BuildVortexColours(render, style);
}

void LoadStarPicture(StarState& stars, const StarPictureTable& table)
{
    Star* Stars = stars.Stars;
    // Halved and negated: at depth 200 the point-mirroring projection shows
    // the picture upright, 1.28 pixels per table unit.
    for (int k = 0; k < table.count; ++k) {
        Stars[k].x = float(-0.5 * table.points[k][0]);
        Stars[k].y = float(-0.5 * table.points[k][1]);
        Stars[k].z = float(200 + rand() % 400);
    }
    stars.PictureCount = table.count;
}

void DrawStars(Renderer& render, const BackgroundStyle& style, const BackgroundTarget& target, std::int32_t L,
               std::int32_t T, std::int32_t R, std::int32_t B)
{
    auto& [Stars, PictureCount, PictureShown, HoldFrames, StarSpeed, SpinStep, NewSpins, StarsReset] = render.stars;
    Point3& ShipPos = render.trig.ShipPos;
    Point3& SpinRate = render.trig.SpinRate;
    const ScreenPoint& ScreenCentre = render.trig.ScreenCentre;
    const TColor* BgColours = render.palette.BgColours;
    const std::int32_t SpaceMode = style.SpaceMode;
    bool allHeld = true;

    if (StarsReset) {
        StarSpeed = 3;
        SpinStep = {1, -1, 1};
        NewSpins = true;
        PictureShown = false;
        ShipPos = SpaceMode ? Point3{0, 0, -500} : Point3{-50, 0, -400};
        StarsReset = false;
    }

    ShipPos.z += StarSpeed;
    if (!SpaceMode) {
        // Circle the centre while swinging between near and far.
        if (ShipPos.z > -80 || ShipPos.z < -400) StarSpeed = -StarSpeed;
        RotatePoint(ShipPos, 0, 0, 2);
    } else if (ShipPos.z > -50) {
        // Arrived: from now on stars and ship turn together.
        StarSpeed = 0;
        if (NewSpins) {
            SpinRate.x = float(rand() % 4);
            SpinRate.y = float(rand() % 4);
            SpinRate.z = float(rand() % 4);
            NewSpins = false;
        }
        switch (rand() % 10) {
        case 1: WanderSpin(SpinRate.x, SpinStep.x); break;
        case 2: WanderSpin(SpinRate.y, SpinStep.y); break;
        case 3: WanderSpin(SpinRate.z, SpinStep.z); break;
        default: break;
        }
    }

    if (rand() % 400 == 0) PictureShown = true;

    const bool turning = SpaceMode && ShipPos.z > -50;
    BackgroundPlot plot(target, L, T, R, B);
    for (int i = 0; i < 600; ++i) {
        Star& s = Stars[i];
        const bool pictureStar = i < PictureCount;
        if (!SpaceMode) {
            // Picture stars stop in the window 197..200 while the portrait shows.
            bool held = pictureStar && PictureShown && s.z >= 197 && s.z <= 200;
            if (!held) {
                s.z -= 3;
                if (pictureStar) allHeld = false;
            }
            if (s.z < 1) s.z = pictureStar ? float(200 + rand() % 400) : 600.0f;
        } else if (turning) {
            Point3 p{s.x, s.y, s.z};
            RotatePoint(p, std::int32_t(SpinRate.x), std::int32_t(SpinRate.y), std::int32_t(SpinRate.z));
            s.x = p.x;
            s.y = p.y;
            s.z = p.z;
        }

        if (s.z >= 1) {
            ScreenPoint sp;
            ProjectPoint(sp, s.x, s.y, s.z, 0, 0, 0, 1.0f, ScreenCentre.x, ScreenCentre.y);
            s.sx = sp.x;
            s.sy = sp.y;
        } else {
            s.sx = -1;
            s.sy = -1;
        }

        if (s.z > 0) {
            // The gathered portrait twinkles white.
            TColor colour;
            if (PictureShown && rand() % 50 == 1 && pictureStar && allHeld && !SpaceMode)
                colour = clWhite;
            else
                colour = BgColours[SpaceMode ? s.colourIndex : DepthShade(s.z)];
            plot.Plot(s.sx, s.sy, colour);
        }
    }

    if (allHeld) {
        HoldFrames += 1;
        if (HoldFrames > 100) {
            HoldFrames = 0;
            PictureShown = false;
        }
    }

    // Stars that moved leave black behind, except where the frame image covers.
    for (Star& s : Stars) {
        if (!StrictlyInside(s.px, s.py, L, T, R, B) && (s.px != s.sx || s.py != s.sy)) plot.EraseOnForm(s.px, s.py);
        s.px = s.sx;
        s.py = s.sy;
    }
    plot.Finish();
}
