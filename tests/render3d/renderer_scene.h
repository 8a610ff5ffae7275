// A fresh renderer per test, drawing on a flight form of its own and reading
// its settings from a dialog store, on the headless platform. The renderer's
// state goes by its design names, and the routines are called as a flight
// calls them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "render3d/renderer.h"
#include "scenes/flight_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

// Members are initialised in the order they are declared and destroyed in reverse, so render has
// to stand before the references into it. A test that writes through a reference changes the
// renderer's own state, and the wrappers below then work on that same state.
class RendererScene : public ::testing::Test {
protected:
    // One size for the headless screen, the background image and the projection centre, so that
    // form and screen coordinates agree.
    static constexpr int W = 800, H = 600;
    std::unique_ptr<TConfigFrm> config;
    std::unique_ptr<TForm1> flight;
    Renderer render;

    // The state by its design names.
    TColor (&Palette)[kPaletteSize] = render.palette.Palette;
    TColor (&BgColours)[256] = render.palette.BgColours;
    Face (&SideFaces)[4][kSideFaceCount] = render.ship.SideFaces;
    Face (&EndFaces)[2] = render.ship.EndFaces;
    Segment (&NoticeLines)[kNoticeLineCount] = render.ship.NoticeLines;
    Segment (&SignStrokes)[4][kSignStrokeCount] = render.ship.SignStrokes;
    Face* (&FaceList)[kFaceCount] = render.ship.FaceList;
    Point3& ShipPos = render.trig.ShipPos;
    float& ModelScale = render.trig.ModelScale;
    Point3& SpinRate = render.trig.SpinRate;
    ScreenPoint& ScreenCentre = render.trig.ScreenCentre;
    ScreenPoint& DrawOffset = render.trig.DrawOffset;
    ProjBox& ProjBounds = render.trig.ProjBounds;
    std::int32_t& LampColour = render.lamp.LampColour;
    bool& LampRising = render.lamp.LampRising;
    Point3 (&RingTemplate)[60] = render.vortex.RingTemplate;
    Point3 (&RingPos)[20] = render.vortex.RingPos;
    CirclePoint (&CircleTable)[360] = render.vortex.CircleTable;
    ScreenPoint (&PrevRing)[20][60] = render.vortex.PrevRing;
    std::int32_t (&ShadeGrid)[60][21] = render.vortex.ShadeGrid;
    std::int32_t (&RingShade)[60][20] = render.vortex.RingShade;
    std::int32_t& VortexPhase = render.vortex.VortexPhase;
    std::int32_t& TargetRing = render.vortex.TargetRing;
    std::int32_t& FlightSteps = render.vortex.FlightSteps;
    bool& VortexStarted = render.vortex.VortexStarted;
    TColor (&SolidBandColour)[60][20] = render.vortex.SolidBandColour;
    Star (&Stars)[600] = render.stars.Stars;
    std::int32_t& PictureCount = render.stars.PictureCount;
    bool& PictureShown = render.stars.PictureShown;
    std::int32_t& HoldFrames = render.stars.HoldFrames;
    float& StarSpeed = render.stars.StarSpeed;
    bool& NewSpins = render.stars.NewSpins;
    bool& StarsReset = render.stars.StarsReset;

    void SetUp() override
    {
        // The platform has to run before the first form is made.
        headless::Start(W, H);
        config = std::make_unique<TConfigFrm>();
        // The globals are pointed at this test's own objects, because the form code and the
        // wrappers below reach the settings and the flight form through them.
        ConfigFrm = config.get();
        flight = std::make_unique<TForm1>();
        Form1 = flight.get();
        Form1->BG->Width = W;
        Form1->BG->Height = H;
        Form1->Show();
        // Set by hand to the middle of the screen, (400, 300).
        ScreenCentre = {W / 2, H / 2};
        // Defaults for a test that does not care. One that does changes the values before it calls
        // a routine.
        ConfigFrm->Values.SceneBackground = 1;
        ConfigFrm->Values.SceneHero = 1;
        Form1->flight.Cruising = true;
        ConfigFrm->Values.LoadedVortexSize = 30;
    }
    void TearDown() override
    {
        // The flight form goes first, in reverse of the order in which SetUp made the two.
        flight.reset();
        config.reset();
    }

    // The routines as the flight form calls them.
    BackgroundStyle Style() const { return SceneStyle(); }
    BackgroundTarget Target() const { return Form1->FlightTarget(); }
    // Inside the class the plain name finds this wrapper, which hides the free function; the ::
    // reaches the real routine.
    void BuildShipModel() { ::BuildShipModel(render.ship); }
    void SortFaces() { ::SortFaces(render.ship); }
    // Passes the client size as it is at the call, so a resized form needs only another build.
    void BuildPalette() { ::BuildPalette(render, Style(), Form1->ClientWidth(), Form1->ClientHeight()); }
    void BuildVortexRings() { ::BuildVortexRings(render.vortex, Style()); }
    void BuildCircleTable() { ::BuildCircleTable(render.vortex); }
    void StepVortexShades() { ::StepVortexShades(render.vortex, Style()); }
    void DrawVortex(int L, int T, int R, int B) { ::DrawVortex(render, Style(), Target(), L, T, R, B); }
    void DrawStars(int L, int T, int R, int B) { ::DrawStars(render, Style(), Target(), L, T, R, B); }
    void PlotBackgroundPixel(int x, int y, TColor c, int L, int T, int R, int B)
    {
        ::PlotBackgroundPixel(Target(), x, y, c, L, T, R, B);
    }
    void LoadStarPicture(const StarPictureTable& table) { ::LoadStarPicture(render.stars, table); }
    void DrawFace(Face& face, TCanvas* canvas, int threshold) { ::DrawFace(render, face, canvas, threshold); }
    void DrawFaceDetail(TCanvas* canvas, int code) { ::DrawFaceDetail(render, canvas, code); }
    // Steps the same lamp that LampColour and LampRising refer to, so a test can read the result
    // there too.
    std::int32_t StepLampColour(int step) { return ::StepLampColour(render.lamp, step); }
    void ProjectFaceCorners(Face& face) { ::ProjectFaceCorners(render.trig, face); }

    // The frame image covering the rectangle (L, T, R, B) of the form.
    void PlaceFrame(int L, int T, int R, int B)
    {
        // Only the size is set here: (100, 50, 300, 200) gives an image of 200 by 150. Its pixel
        // (0, 0) stands for the form's (L, T).
        Form1->Image1->Width = R - L;
        Form1->Image1->Height = B - T;
        // The picture's bitmap has a size of its own and must match the control. The black fill
        // then makes whatever is drawn later stand out.
        Form1->Image1->Picture()->SetSize(R - L, B - T);
        Form1->Image1->Canvas()->Brush.Color = clBlack;
        Form1->Image1->Canvas()->FillRect(Rect(0, 0, R - L, B - T));
    }
    // Reads the form's own canvas, not the frame image, which has a separate one.
    TColor FormPixel(int x, int y) { return Form1->Canvas()->Pixel(x, y); }

    static std::string PicturePath(const std::string& name)
    {
        // Test pictures go under the build directory. Creating a directory that is already there
        // is no error, so tests can ask for paths in any order.
        std::filesystem::path dir = std::filesystem::path(ZENDRIK_BINARY_DIR) / "pictures" / "render3d";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
};
