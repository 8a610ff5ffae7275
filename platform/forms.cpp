// Forms: a pixel surface with a canvas, owned images and timers, shown in the
// output window when it is the top visible form.
#include "platform/forms.h"
#include "platform/pixel_scale.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/dirty_region.h"
#include "platform/loop.h"
#include "platform/runtime.h"

namespace {

// The form canvas reports its changes here; the loop presents them.
class FormDirt : public DirtySink {
public:
    void MarkDirty(const TRect& r) override { region.Mark(r); }
    void MarkPixels(const PixelSet* pixels, std::size_t count, int width, int height) override {
        region.MarkPixels(pixels, count, width, height);
    }
    platform::DirtyRegion region;
};

}  // namespace

namespace platform {
bool IsScreenForm(const TForm* form) {
    return form->WindowState == wsMaximized || form->BorderStyle == bsNone;
}
}  // namespace platform

TForm::TForm(std::string name)
    : Name(std::move(name)), surface_(std::make_unique<TBitmap>()), dirty_(std::make_unique<FormDirt>()) {
    surface_->Canvas()->SetDirtySink(dirty_.get());
}

// Leaves the form stack and the application's list first, then destroys the timers, which hold a
// pointer to this form, while its other members still exist.
TForm::~TForm() {
    platform::RemoveFromStack(this);
    if (Application) Application->Forget(this);
    timers_.clear();
}

int TForm::ClientWidth() const { return surface_->Width(); }
int TForm::ClientHeight() const { return surface_->Height(); }

// Screen forms take the screen size divided by the pixel scale, rounded down: 1920 x 1080 at scale
// 2 gives a 960 x 540 surface. Other forms keep their design size at scale 1.
void TForm::FitSurface(bool notify) {
    int w = DesignWidth, h = DesignHeight, s = 1;
    if (platform::IsScreenForm(this)) {
        platform::Backend& backend = platform::CurrentBackend();
        s = platform::PixelScale();
        w = backend.ScreenWidth() / s;
        h = backend.ScreenHeight() / s;
    }
    // SetSize throws on a negative size, so such a size becomes an empty surface instead.
    w = std::max(w, 0);
    h = std::max(h, 0);
    // An unchanged size ends here, so OnResize does not run for it.
    if (w == surface_->Width() && h == surface_->Height()) return;
    surface_->SetSize(w, h);
    static_cast<FormDirt*>(dirty_.get())->region.Resize(w, h, s);
    if (visible_ && platform::TopVisibleForm() == this) platform::Loop().wholePending = true;
    if (notify && OnResize) OnResize();
}

// The cast holds because the constructor only ever puts a FormDirt in dirty_.
std::vector<TRect> TForm::TakeDirtyRects() { return static_cast<FormDirt*>(dirty_.get())->region.Take(); }
void TForm::ClearDirtyRects() { static_cast<FormDirt*>(dirty_.get())->region.Clear(); }

void TForm::Show() {
    if (!visible_) {
        // Runs before the fit, so a window state, border style or design size set by the handler
        // already counts for this showing.
        if (OnShow) OnShow();
        FitSurface(true);
        visible_ = true;
        Repaint();
        TraceEvent("form.show", {F("form", Name)});
        platform::BringToTop(this);
        platform::NotifyVisibility(this, true);
    } else {
        platform::BringToTop(this);
    }
}

void TForm::Hide() {
    if (!visible_) return;
    // Cleared before OnHide runs, so a handler that calls Hide again returns at once.
    visible_ = false;
    platform::RemoveFromStack(this);
    TraceEvent("form.hide", {F("form", Name)});
    if (OnHide) OnHide();
    platform::NotifyVisibility(this, false);
}

void TForm::Close() {
    TraceEvent("form.close", {F("form", Name)});
    if (OnClose) OnClose();
    // The main form is not hidden here: it stays visible while the loop ends.
    if (Application && Application->MainForm == this) {
        platform::Loop().mainClosed = true;
        Application->Terminate();
    } else {
        Hide();
    }
}

void TForm::Repaint() {
    TCanvas* canvas = surface_->Canvas();
    // The caller's brush colour is put back after the fill, so repainting leaves the canvas
    // settings alone.
    TColor brush = canvas->Brush.Color;
    canvas->Brush.Color = Color;
    canvas->FillRect(ClientRect());
    canvas->Brush.Color = brush;
    // Images are drawn in the order they were added, so a later one covers an earlier one.
    for (auto& image : images_)
        if (image->Visible && image->Align == alClient && image->HasPicture()) canvas->Draw(0, 0, image->Picture());
    if (visible_ && platform::TopVisibleForm() == this) platform::Loop().wholePending = true;
}

void TForm::Resized() {
    FitSurface(true);
    // Repaints even when the size stayed the same; a hidden form waits for Show to do it.
    if (visible_) Repaint();
}

TImage* TForm::AddImage(const std::string& name, int w, int h, bool visible) {
    auto image = std::make_unique<TImage>(name);
    image->Width = w;
    image->Height = h;
    image->Visible = visible;
    images_.push_back(std::move(image));
    // The form keeps ownership; the pointer stays valid as the list grows, since each image has
    // its own allocation.
    return images_.back().get();
}

TTimer* TForm::AddTimer(const std::string& name, int interval, bool enabled) {
    timers_.push_back(std::make_unique<TTimer>(this, name, interval, enabled));
    return timers_.back().get();
}
