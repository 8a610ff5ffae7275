// The frame box: each frame only the ship's box (and the background's own
// pixels) reaches the form. Compared with a full redraw of the same frame.
#include <algorithm>
#include <sstream>

#include "flight_fixture.h"
#include "render3d/faces.h"
#include "render3d/ship_model.h"
#include "render3d/stars.h"
#include "render3d/trig.h"
#include "render3d/vortex.h"

using namespace flighttest;

namespace {

// The screen of the frame checks; a screen this size keeps the ship's box
// on it, a smaller one lets a near ship's box outgrow the screen.
int ScreenW = 640, ScreenH = 480;
constexpr TColor kSentinelA = 0x00010203, kSentinelB = 0x00030201;

// Detail lines take the shade a window pane had when they were drawn, which
// may still be the previous frame's: the redraw starts from the same state.
struct Orientations {
    float sides[4][kSideFaceCount], ends[2];
    void Save() {
        for (int s = 0; s < 4; ++s)
            for (int f = 0; f < kSideFaceCount; ++f) sides[s][f] = R().ship.SideFaces[s][f].orientation;
        for (int e = 0; e < 2; ++e) ends[e] = R().ship.EndFaces[e].orientation;
    }
    void Restore() const {
        for (int s = 0; s < 4; ++s)
            for (int f = 0; f < kSideFaceCount; ++f) R().ship.SideFaces[s][f].orientation = sides[s][f];
        for (int e = 0; e < 2; ++e) R().ship.EndFaces[e].orientation = ends[e];
    }
};
Orientations beforeFrame;

// The ship of the frame just drawn, on a whole screen filled with fill:
// every projected point lands at the screen centre plus its offset.
void RedrawShip(TBitmap& bmp, TColor fill) {
    beforeFrame.Restore();
    bmp.SetSize(ScreenW, ScreenH);
    bmp.Canvas()->Brush.Color = fill;
    bmp.Canvas()->FillRect(Rect(0, 0, ScreenW, ScreenH));
    const ScreenPoint saved = R().trig.DrawOffset;
    R().trig.DrawOffset = R().trig.ScreenCentre;
    for (Face* face : R().ship.FaceList) DrawFace(R(), *face, bmp.Canvas(), -1);
    R().trig.DrawOffset = saved;
}

// The filled tunnel as it stands after the frame, on a fresh surface, each
// band in the colour it showed.
void RedrawTunnel(TBitmap& bmp) {
    bmp.SetSize(ScreenW, ScreenH);
    TCanvas* c = bmp.Canvas();
    c->Brush.Color = kSentinelA;
    c->FillRect(Rect(0, 0, ScreenW, ScreenH));
    c->Brush.Color = clWhite;
    c->FillRect(Rect(ScreenW / 2 - 50, ScreenH / 2 - 50, ScreenW / 2 + 50, ScreenH / 2 + 50));
    const int n = std::clamp<int>(ConfigFrm->Values.LoadedVortexSize, 1, 60);
    for (int r = 0; r <= 18; ++r)
        for (int p = 0; p < n; ++p) {
            const int q = (p + 1) % n;
            const TPoint pts[4] = {Point(R().vortex.PrevRing[r][p].x, R().vortex.PrevRing[r][p].y), Point(R().vortex.PrevRing[r + 1][p].x, R().vortex.PrevRing[r + 1][p].y),
                                   Point(R().vortex.PrevRing[r + 1][q].x, R().vortex.PrevRing[r + 1][q].y), Point(R().vortex.PrevRing[r][q].x, R().vortex.PrevRing[r][q].y)};
            c->Brush.Color = c->Pen.Color = R().vortex.SolidBandColour[p][r];
            c->Polygon(pts);
        }
}

// Where the background of this frame may have plotted its own pixels.
std::vector<bool> BackgroundPoints() {
    std::vector<bool> points(std::size_t(ScreenW) * ScreenH, false);
    auto mark = [&points](int x, int y) {
        if (x >= 0 && x < ScreenW && y >= 0 && y < ScreenH) points[std::size_t(y) * ScreenW + x] = true;
    };
    if (ConfigFrm->Values.SceneBackground == 0) {
        const int n = std::clamp<int>(ConfigFrm->Values.LoadedVortexSize, 1, 60);
        for (int r = 0; r < 20; ++r)
            for (int p = 0; p < n; ++p) mark(R().vortex.PrevRing[r][p].x, R().vortex.PrevRing[r][p].y);
    } else if (ConfigFrm->Values.SceneBackground != 3) {
        for (const Star& s : R().stars.Stars) mark(s.sx, s.sy);
    }
    return points;
}

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

struct FrameCheck {
    int wrong = 0, shipOutsideBox = 0, uncovered = 0;
    int shipMissing = 0;  // pixels of the redrawn ship not on the form
    std::string first, firstMissing;
};

FrameCheck CheckFrame() {
    TBitmap onA, onB, tunnel;
    RedrawShip(onA, kSentinelA);
    RedrawShip(onB, kSentinelB);
    const bool solid = ConfigFrm->Values.SceneBackground == 3;
    if (solid) RedrawTunnel(tunnel);
    const std::vector<bool> bg = BackgroundPoints();
    const TBitmap* form = Form1->Surface();

    FrameCheck out;
    for (int y = 0; y < ScreenH; ++y)
        for (int x = 0; x < ScreenW; ++x) {
            const TColor a = onA.ScanLine(y)[x];
            const bool shipHere = a == onB.ScanLine(y)[x];
            const bool inBox = Inside(Form1->flight.FlightRect, x, y);
            if (shipHere && !inBox) ++out.shipOutsideBox;  // cut off by the box this frame
            const bool ship = shipHere && inBox;
            TColor want = ship ? a : clBlack;
            if (solid && !ship) {
                want = tunnel.ScanLine(y)[x];
                if (want == kSentinelA) {
                    ++out.uncovered;
                    continue;
                }
            }
            const TColor got = form->ScanLine(y)[x];
            const bool overShip = bg[std::size_t(y) * ScreenW + x] && !Form1->flight.Cruising;  // fades draw the background last
            if (shipHere && got != a && !overShip && out.shipMissing++ == 0) {
                std::ostringstream s;
                s << "(" << x << "," << y << ") got " << std::hex << got << " want " << a << std::dec << ", box "
                  << Form1->flight.FlightRect.Left << "," << Form1->flight.FlightRect.Top << "," << Form1->flight.FlightRect.Right << "," << Form1->flight.FlightRect.Bottom;
                out.firstMissing = s.str();
            }
            if (got == want) continue;
            // The background's own pixels: under the ship in cruise, over it in fades.
            if (bg[std::size_t(y) * ScreenW + x] && (!ship || !Form1->flight.Cruising)) continue;
            if (out.wrong++ == 0) {
                std::ostringstream s;
                s << "(" << x << "," << y << ") got " << std::hex << got << " want " << want << std::dec
                  << (ship ? " ship" : "") << (inBox ? " in box " : " outside box ") << Form1->flight.FlightRect.Left << ","
                  << Form1->flight.FlightRect.Top << "," << Form1->flight.FlightRect.Right << "," << Form1->flight.FlightRect.Bottom;
                out.first = s.str();
            }
        }
    return out;
}

class FrameBox : public SaverForms {
protected:
    void SetUp() override { StartForms(ScreenW, ScreenH, 7); }
};

TEST_F(FrameBox, FormMatchesAFullRedrawThroughFadeInCruiseAndFadeOut) {
    for (int background = 0; background < 4; ++background) {
        StartForms(ScreenW, ScreenH, 7 + background);
        StartFlight(background);
        int cutFrames = 0;
        for (int n = 1; n <= 420; ++n) {
            if (n == 260) Form1->flight.Cruising = false, Form1->flight.CruiseFrames = 0;  // the cruise ends here
            beforeFrame.Save();
            Frame();
            ASSERT_TRUE(Form1->Visible());
            const FrameCheck c = CheckFrame();
            ASSERT_EQ(c.wrong, 0) << "background " << background << ", frame " << n << ": " << c.first;
            EXPECT_LT(c.uncovered, ScreenW * ScreenH / 100) << "background " << background << ", frame " << n;
            if (c.shipOutsideBox) ++cutFrames;
        }
        // Reported, not judged: frames in which the box was narrower than
        // the ship (it grew while the box started at the previous one).
        RecordProperty("cut_frames_" + std::to_string(background), cutFrames);
    }
}

// When the box starts at the previous one and the ship grows past the kept
// margin in one frame, the ship's right or bottom edge must still be drawn.
TEST_F(FrameBox, NoEdgeOfTheShipIsCutOff) {
    for (int background = 0; background < 4; ++background) {
        StartForms(ScreenW, ScreenH, 3 + background);
        StartFlight(background);
        for (int n = 1; n <= 300; ++n) {
            if (n == 180) Form1->flight.Cruising = false, Form1->flight.CruiseFrames = 0;
            beforeFrame.Save();
            Frame();
            ASSERT_TRUE(Form1->Visible());
            const FrameCheck c = CheckFrame();
            ASSERT_EQ(c.shipMissing, 0) << "background " << background << ", frame " << n << ": " << c.firstMissing;
        }
    }
}

// On a small screen a near ship's box is bigger than the screen: all of the
// box that lies on the screen is still cleared and drawn, so nothing of an
// earlier frame stays behind.
class SmallScreen : public FrameBox {
protected:
    void SetUp() override {
        ScreenW = 480, ScreenH = 360;
        FrameBox::SetUp();
    }
    void TearDown() override {
        FrameBox::TearDown();
        ScreenW = 640, ScreenH = 480;
    }
};

TEST_F(SmallScreen, FormMatchesAFullRedrawWhenTheBoxOutgrowsTheScreen) {
    for (int background = 0; background < 4; ++background) {
        StartForms(ScreenW, ScreenH, 11 + background);
        R().stars.StarsReset = true;  // the Starfield's ship starts far and swings near, as in a fresh run
        StartFlight(background);
        int outgrown = 0;
        for (int n = 1; n <= 400; ++n) {
            beforeFrame.Save();
            Frame();
            ASSERT_TRUE(Form1->Visible());
            if (Form1->flight.FlightRect.Width() > ScreenW || Form1->flight.FlightRect.Height() > ScreenH) ++outgrown;
            const FrameCheck c = CheckFrame();
            ASSERT_EQ(c.wrong, 0) << "background " << background << ", frame " << n << ": " << c.first;
            ASSERT_EQ(c.shipMissing, 0) << "background " << background << ", frame " << n << ": " << c.firstMissing;
        }
        if (background == 1) {
            EXPECT_GT(outgrown, 0) << "the Starfield's box never outgrew the screen";
        }
    }
}

// A ship at the eye projects far off every side: the frame still works and
// leaves nothing behind, though the buffer cannot grow to such a box.
TEST_F(SmallScreen, AShipAtTheEyeLeavesNoStalePixel) {
    R().stars.StarsReset = true;
    StartFlight(1);
    for (int n = 1; n <= 60; ++n) Frame();
    for (int n = 1; n <= 6; ++n) {
        if (n <= 2) R().trig.ShipPos.z = -1;
        beforeFrame.Save();
        Frame();
        ASSERT_TRUE(Form1->Visible());
        const FrameCheck c = CheckFrame();
        ASSERT_EQ(c.wrong, 0) << "frame " << n << ": " << c.first;
    }
    EXPECT_LE(Form1->Image1->Picture()->Width(), 2 * ScreenW);
    EXPECT_LE(Form1->Image1->Picture()->Height(), 2 * ScreenH);
}

TEST_F(FrameBox, BoxCoversThePreviousBoxAndTheCentre) {
    StartFlight(1);
    for (int n = 1; n <= 300; ++n) {
        const TRect previousShip = Form1->flight.LastShipRect;
        Frame();
        if (n > 1) {
            EXPECT_LE(Form1->flight.FlightRect.Left, previousShip.Left);
            EXPECT_LE(Form1->flight.FlightRect.Top, previousShip.Top);
            EXPECT_GE(Form1->flight.FlightRect.Right, previousShip.Right);
            EXPECT_GE(Form1->flight.FlightRect.Bottom, previousShip.Bottom);
        }
        EXPECT_TRUE(Inside(Form1->flight.FlightRect, R().trig.ScreenCentre.x, R().trig.ScreenCentre.y));
    }
}

}  // namespace
