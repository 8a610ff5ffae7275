// The dialog's live preview of the turning ship on the "About" tab: the ship
// fades in from the dialog's own colour, stays, fades out, stays away, again.
#include "render3d/faces.h"
#include "render3d/palette.h"
#include "render3d/ship_model.h"
#include "render3d/trig.h"
#include "scenes/flight_form.h"
#include "settings/config_form.h"
#include "settings/preview_state.h"

std::int32_t PreviewFadeCounter = 100;
bool PreviewFadeOutNext = true;

namespace {

// The button face as a plain colour: read back from a filled pixel, because
// the palette holds colour values, not system colour references.
TColor DialogColour() {
    return ConfigFrm->Image1->Canvas()->Pixel(0, 0);
}

// The whole drawing surface, whatever size the form's own surface has yet.
void FillWithButtonFace(TConfigFrm* form) {
    TCanvas* canvas = form->Image1->Canvas();
    canvas->Brush.Color = clBtnFace;
    canvas->FillRect(Rect(0, 0, form->Image1->Width, form->Image1->Height));
}

void Turn(Point3& p) {
    RotatePoint(p, 0, 5, 0);
}

void Project(ScreenPoint& out, const Point3& p) {
    ProjectPointTracked(out, p.x, p.y, p.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale);
}

}  // namespace

// Readies the renderer for the preview when the dialog is shown.
void TConfigFrm::PreparePreview() {
    BuildTrigTable();
    BuildShipModel();
    BuildPalette();
    ShipPos = {0, 0, -90};
    ModelScale = 0.1f;
    ScreenCentre = {Image1->Width / 2, Image1->Height / 2};
    DrawOffset = ScreenCentre;
    FillWithButtonFace(this);
    for (int i = 0; i < kPaletteSize; ++i) {
        TargetPalette[i] = Palette[i];
        SavedPalette[i] = Palette[i];
    }
    // Drawn in the dialog colour the ship starts invisible and fades in.
    const TColor face = DialogColour();
    for (TColor& c : Palette) c = face;
}

// One preview frame per tick of Timer1.
void TConfigFrm::Timer1Timer() {
    FillWithButtonFace(this);
    SortFaces();
    StepLampColour(30);
    for (Segment& line : NoticeLines) {
        Turn(line.p0);
        Turn(line.p1);
        Project(line.s0, line.p0);
        Project(line.s1, line.p1);
    }
    for (auto& side : SignStrokes)
        for (Segment& stroke : side) {
            Turn(stroke.p0);
            Turn(stroke.p1);
        }
    for (auto& side : SignStrokes)
        for (Segment& stroke : side) {
            Project(stroke.s0, stroke.p0);
            Project(stroke.s1, stroke.p1);
        }
    for (Face* face : FaceList)
        for (Point3& corner : face->corners) Turn(corner);
    for (Face* face : FaceList) ProjectFaceCorners(*face);
    PreviewFadeStep();
    for (Face* face : FaceList) DrawFace(*face, Image1->Canvas(), -1);
    const TRect r = Rect(0, 0, Image1->Width, Image1->Height);
    Image2->Canvas()->CopyRect(r, Image1->Canvas(), r);
}

void PreviewFadeStep() {
    const std::int32_t n = PreviewFadeCounter;
    if (n > 0)
        for (int i = 0; i < kPaletteSize; ++i)
            if (Palette[i] != TargetPalette[i]) Palette[i] = StepColourToward(Palette[i], TargetPalette[i], n);
    --PreviewFadeCounter;
    if (n >= -100) return;

    PreviewFadeCounter = 100;
    const TColor face = DialogColour();
    if (PreviewFadeOutNext) {
        for (TColor& c : TargetPalette) c = face;
        PreviewFadeOutNext = false;
    } else {
        for (int i = 0; i < kPaletteSize; ++i) {
            Palette[i] = SavedPalette[i];
            TargetPalette[i] = SavedPalette[i];
        }
        for (TColor& c : Palette) c = face;
        PreviewFadeOutNext = true;
    }
}
