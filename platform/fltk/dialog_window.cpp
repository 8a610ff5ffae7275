// Toolkit windows for the dialog forms, following each form's visibility.
// A form with control objects gets a widget for each of them: the widgets
// follow the objects after every handler and loop pass, and a user's input
// goes to the objects, whose handlers decide what happens.
#include "platform/fltk/toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scrollbar.H>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/fltk/dialog_widgets.h"
#include "platform/program_icon.h"
#include "platform/resources.h"

namespace {

using namespace platform::fltk;

// FLTK's sans at the size whose text widths match the dialog's 8-point
// design font, so captions fit the places the layout gives them.
constexpr int kFontSize = 10;

// The two 16 x 16 halves of a button glyph (normal, disabled); the colour of
// the bottom-left pixel is see-through, as glyphs are drawn.
struct Glyph {
    std::vector<uchar> normal, disabled;
    std::unique_ptr<Fl_RGB_Image> normalImage, disabledImage;
};

std::unique_ptr<Glyph> LoadGlyph(const std::string& resource) {
    if (resource.empty() || !FindResource(resource, "BITMAP")) return nullptr;
    TBitmap bmp;
    try {
        bmp.LoadFromResourceName(resource);
    } catch (const std::exception&) {
        return nullptr;
    }
    const int size = bmp.Height();
    if (size <= 0 || bmp.Width() < 2 * size) return nullptr;
    const TColor clear = bmp.ScanLine(size - 1)[0];
    auto glyph = std::make_unique<Glyph>();
    for (int half = 0; half < 2; ++half) {
        std::vector<uchar>& rgba = half == 0 ? glyph->normal : glyph->disabled;
        rgba.reserve(std::size_t(size) * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                TColor c = bmp.ScanLine(y)[half * size + x];
                rgba.insert(rgba.end(), {uchar(GetRValue(c)), uchar(GetGValue(c)), uchar(GetBValue(c)),
                                         uchar(c == clear ? 0 : 255)});
            }
    }
    glyph->normalImage = std::make_unique<Fl_RGB_Image>(glyph->normal.data(), size, size, 4);
    glyph->disabledImage = std::make_unique<Fl_RGB_Image>(glyph->disabled.data(), size, size, 4);
    return glyph;
}

class DialogView {
public:
    DialogView(TForm* form, TControlHost* host);
    Fl_Double_Window* Window() { return window_.get(); }
    // Brings every widget up to its control object's state.
    void Sync();

private:
    void Add(Fl_Widget* widget, std::function<bool()> follow);
    class WidgetMaker;
    void AddControl(TControl* c);
    void AddImage(TImage* image, TControl* parent);
    // Place, visibility, enabled state and caption; true when any changed.
    // width < 0: the control's own width.
    bool FollowCommon(Fl_Widget* w, const TControl* c, std::string& caption, bool useCaption = true, int width = -1);
    // Runs a user's action, then shows what its handlers changed.
    void User(const std::function<void()>& action) {
        action();
        Sync();
    }
    static void OnWidget(Fl_Widget*, void* data) { (*static_cast<std::function<void()>*>(data))(); }
    void Callback(Fl_Widget* w, std::function<void()> action);

    TForm* form_;
    std::unique_ptr<Fl_Double_Window> window_;
    Fl_Widget* defaultButton_ = nullptr;
    std::vector<std::function<bool()>> follows_;
    std::vector<std::unique_ptr<std::function<void()>>> callbacks_;
    std::vector<std::unique_ptr<std::string>> captions_;
    std::vector<std::unique_ptr<Glyph>> glyphs_;
};

DialogView::DialogView(TForm* form, TControlHost* host) : form_(form) {
    const int w = form->DesignWidth, h = form->DesignHeight;
    window_ = std::make_unique<Fl_Double_Window>((Fl::w() - w) / 2, (Fl::h() - h) / 2, w, h);
    window_->copy_label(form->Caption.c_str());
    window_->begin();
    // The pages and frames first, then the pictures, then what sits on them.
    for (auto& c : host->Controls())
        if (dynamic_cast<TTabControl*>(c.get()) || dynamic_cast<TGroupBox*>(c.get())) AddControl(c.get());
    for (auto& image : form->Images()) AddImage(image.get(), host->ImageParent(image.get()));
    for (auto& c : host->Controls())
        if (!dynamic_cast<TTabControl*>(c.get()) && !dynamic_cast<TGroupBox*>(c.get())) AddControl(c.get());
    // The default button comes first in the tab order, so it has the focus
    // when the window opens.
    if (defaultButton_) window_->insert(*defaultButton_, 0);
    window_->end();
    window_->callback(
        [](Fl_Widget*, void* data) {
            auto* view = static_cast<DialogView*>(data);
            // Escape presses the cancel button; the close box closes the form.
            if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
                if (auto* host = dynamic_cast<TControlHost*>(view->form_))
                    for (auto& c : host->Controls())
                        if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->CancelKey) {
                            view->User([b] { b->Click(); });
                            return;
                        }
            }
            view->User([view] { view->form_->Close(); });
        },
        this);
    Sync();
}

void DialogView::Add(Fl_Widget* widget, std::function<bool()> follow) {
    widget->labelsize(kFontSize);
    follows_.push_back(std::move(follow));
}

void DialogView::Callback(Fl_Widget* w, std::function<void()> action) {
    callbacks_.push_back(std::make_unique<std::function<void()>>([this, action] { User(action); }));
    w->callback(OnWidget, callbacks_.back().get());
}

bool DialogView::FollowCommon(Fl_Widget* w, const TControl* c, std::string& caption, bool useCaption, int width) {
    bool changed = false;
    const int x = AbsoluteLeft(c), y = AbsoluteTop(c);
    if (width < 0) width = c->Width;
    if (w->x() != x || w->y() != y || w->w() != width || w->h() != c->Height) {
        w->resize(x, y, width, c->Height);
        changed = true;
    }
    if (Shown(c) != bool(w->visible())) {
        Shown(c) ? w->show() : w->hide();
        changed = true;
    }
    if (Usable(c) != bool(w->active())) {
        Usable(c) ? w->activate() : w->deactivate();
        changed = true;
    }
    if (useCaption && caption != c->Caption.get()) {
        caption = c->Caption.get();
        w->copy_label(caption.c_str());
        changed = true;
    }
    return changed;
}

// Makes the widget of one control and the function that keeps it up to
// date. The control's own class picks the Visit (TControl::Accept).
class DialogView::WidgetMaker : public ControlVisitor {
public:
    WidgetMaker(DialogView* view, TControl* c, std::string& caption)
        : view_(view), caption_(caption), x(AbsoluteLeft(c)), y(AbsoluteTop(c)), w(c->Width), h(c->Height) {}

    void Visit(TTabControl& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TTabControl* tabs = &control;
        auto* strip = new TabStrip(x, y, w, h);
        strip->tabs = tabs->Tabs;
        strip->labelsize(kFontSize);
        strip->onSelect = [view, tabs](int i) { view->User([tabs, i] { tabs->UserSelect(i); }); };
        view->Add(strip, [view, strip, tabs, &caption] {
            bool changed = view->FollowCommon(strip, tabs, caption, false);
            if (strip->selected != tabs->TabIndex) {
                strip->selected = tabs->TabIndex;
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TGroupBox& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TGroupBox* group = &control;
        auto* frame = new GroupFrame(x, y, w, h);
        view->Add(frame, [view, frame, group, &caption] { return view->FollowCommon(frame, group, caption); });
    }

    void Visit(TComboBox& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TComboBox* combo = &control;
        auto* choice = new Fl_Choice(x, y, w, h);
        choice->textsize(kFontSize);
        for (const std::string& item : combo->Items) choice->add(item.c_str(), 0, nullptr, nullptr, 0);
        view->Callback(choice, [choice, combo] { combo->UserSelect(choice->value()); });
        view->Add(choice, [view, choice, combo, &caption] {
            bool changed = view->FollowCommon(choice, combo, caption, false);
            if (choice->value() != combo->ItemIndex) {
                choice->value(combo->ItemIndex);
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TCheckBox& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TCheckBox* check = &control;
        auto* button = new Fl_Check_Button(x, y, w, h);
        // Opaque, so a box that sits on a frame's edge hides the line.
        button->box(FL_FLAT_BOX);
        view->Callback(button, [check] { check->UserToggle(); });
        view->Add(button, [view, button, check, &caption] {
            bool changed = view->FollowCommon(button, check, caption);
            // While the mouse button is down the box shows its coming state;
            // set back now, the release would find nothing changed and the
            // click would be lost.
            if (Fl::pushed() != button && bool(button->value()) != check->Checked) {
                button->value(check->Checked);
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TTrackBar& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TTrackBar* track = &control;
        auto* slider = new TickSlider(x, y, w, h);
        slider->bounds(track->Min, track->Max);
        slider->step(1);
        slider->frequency = track->Frequency;
        view->Callback(slider, [slider, track] { track->Position = int(slider->value()); });
        view->Add(slider, [view, slider, track, &caption] {
            bool changed = view->FollowCommon(slider, track, caption, false);
            if (int(slider->value()) != track->Position) {
                slider->value(track->Position);
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TScrollBar& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TScrollBar* scroll = &control;
        auto* bar = new Fl_Scrollbar(x, y, w, h);
        bar->type(FL_HORIZONTAL);
        bar->bounds(scroll->Min, scroll->Max);
        bar->step(1);
        bar->linesize(scroll->SmallChange);
        // A thumb about as wide as the bar is high.
        if (w > 3 * h) bar->slider_size(double(h) / (w - 2 * h));
        view->Callback(bar, [bar, scroll] { scroll->Position = bar->value(); });
        view->Add(bar, [view, bar, scroll, &caption] {
            bool changed = view->FollowCommon(bar, scroll, caption, false);
            if (bar->value() != scroll->Position) {
                bar->value(scroll->Position);
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TShape& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TShape* shape = &control;
        auto* box = new ShapeBox(x, y, w, h);
        box->onMouseUp = [view, shape] {
            view->User([shape] {
                if (shape->OnMouseUp) shape->OnMouseUp();
            });
        };
        view->Add(box, [view, box, shape, &caption] {
            bool changed = view->FollowCommon(box, shape, caption, false);
            if (box->colour != shape->BrushColor) {
                box->colour = shape->BrushColor;
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TMemo& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TMemo* memo = &control;
        auto* browser = new Fl_Browser(x, y, w, h);
        browser->type(FL_NORMAL_BROWSER);  // nothing to select: the text is read-only
        browser->textsize(kFontSize);
        browser->color(FL_BACKGROUND_COLOR);
        browser->has_scrollbar(Fl_Browser_::VERTICAL_ALWAYS);
        auto lines = std::make_shared<std::vector<std::string>>();
        view->Add(browser, [view, browser, memo, lines, &caption] {
            bool changed = view->FollowCommon(browser, memo, caption, false);
            if (*lines != memo->Lines) {
                *lines = memo->Lines;
                browser->clear();
                // A blank line keeps a full line's height.
                for (const std::string& line : *lines) browser->add(("@c@." + (line.empty() ? " " : line)).c_str());
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TBitBtn& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TBitBtn* bitBtn = &control;
        auto* button = new Fl_Button(x, y, w, h);
        if (auto glyph = LoadGlyph(bitBtn->GlyphResource)) {
            button->image(glyph->normalImage.get());
            button->deimage(glyph->disabledImage.get());
            button->align(FL_ALIGN_IMAGE_NEXT_TO_TEXT);
            view->glyphs_.push_back(std::move(glyph));
        }
        view->Callback(button, [bitBtn] { bitBtn->Click(); });
        view->Add(button, [view, button, bitBtn, &caption] {
            bool changed = view->FollowCommon(button, bitBtn, caption, false);
            if (caption != bitBtn->Caption.get()) {
                caption = bitBtn->Caption.get();
                // A space keeps the text off the glyph beside it.
                button->copy_label((button->image() ? " " + caption : caption).c_str());
                changed = true;
            }
            return changed;
        });
    }

    void Visit(TButton& control) override {
        DialogView* view = view_;
        std::string& caption = caption_;
        TButton* plain = &control;
        auto* button = new Fl_Button(x, y, w, h);
        if (plain->Default) {
            button->shortcut(FL_Enter);
            view->defaultButton_ = button;
        }
        view->Callback(button, [plain] { plain->Click(); });
        view->Add(button, [view, button, plain, &caption] { return view->FollowCommon(button, plain, caption); });
    }

    void Visit(TLabel& c) override { CaptionOnly(&c); }
    void Visit(TControl& c) override { CaptionOnly(&c); }

private:
    void CaptionOnly(TControl* c) {
        DialogView* view = view_;
        std::string& caption = caption_;
        // Labels, and anything else that only shows its caption: as wide as
        // the caption and painted in the face colour, over whatever is below.
        // The text starts at the control's left edge, as the layout places
        // captions side by side ("Theme:" and its value); a left alignment
        // would indent it by a few pixels, and only when it is wide enough.
        auto* box = new Fl_Box(x, y, w, h);
        box->box(FL_FLAT_BOX);
        box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
        view->Add(box, [view, box, c, &caption] {
            const int width = TextWidth(c->Caption.get(), box->labelfont(), box->labelsize());
            return view->FollowCommon(box, c, caption, true, width);
        });
    }

    DialogView* view_;
    std::string& caption_;  // the caption the widget shows now
    const int x, y, w, h;
};

void DialogView::AddControl(TControl* c) {
    captions_.push_back(std::make_unique<std::string>("\x01"));  // differs from any caption
    WidgetMaker maker(this, c, *captions_.back());
    c->Accept(maker);
}

void DialogView::AddImage(TImage* image, TControl* parent) {
    auto* picture = new Picture(0, 0, 1, 1);
    Add(picture, [picture, image, parent] {
        bool changed = false;
        const int x = AbsoluteLeft(parent) + image->Left, y = AbsoluteTop(parent) + image->Top;
        if (picture->x() != x || picture->y() != y || picture->w() != image->Width ||
            picture->h() != image->Height) {
            picture->resize(x, y, image->Width, image->Height);
            changed = true;
        }
        bool shown = image->Visible && (!parent || Shown(parent));
        if (shown != bool(picture->visible())) {
            shown ? picture->show() : picture->hide();
            changed = true;
        }
        // The preview changes every frame: only the picture itself redraws.
        if (shown && picture->Take(image->HasPicture() ? image->Picture() : nullptr, image->Width, image->Height) &&
            !changed)
            picture->redraw();
        return changed;
    });
}

void DialogView::Sync() {
    bool changed = false;
    for (auto& follow : follows_) changed |= follow();
    if (changed) window_->redraw();
    if (window_->label() != form_->Caption) window_->copy_label(form_->Caption.c_str());
}

std::map<TForm*, std::unique_ptr<DialogView>>& Views() {
    static std::map<TForm*, std::unique_ptr<DialogView>> views;
    return views;
}

std::map<TForm*, std::unique_ptr<Fl_Double_Window>>& PlainWindows() {
    static std::map<TForm*, std::unique_ptr<Fl_Double_Window>> windows;
    return windows;
}

// A form without control objects: an empty window whose close box closes it.
Fl_Double_Window* PlainWindow(TForm* form) {
    auto& windows = PlainWindows();
    auto it = windows.find(form);
    if (it != windows.end()) return it->second.get();
    int w = form->DesignWidth > 0 ? form->DesignWidth : 320;
    int h = form->DesignHeight > 0 ? form->DesignHeight : 240;
    auto window = std::make_unique<Fl_Double_Window>((Fl::w() - w) / 2, (Fl::h() - h) / 2, w, h);
    window->copy_label(form->Caption.c_str());
    window->callback([](Fl_Widget*, void* f) { static_cast<TForm*>(f)->Close(); }, form);
    window->end();
    return windows.emplace(form, std::move(window)).first->second.get();
}

Fl_Double_Window* WindowFor(TForm* form) {
    auto* host = dynamic_cast<TControlHost*>(form);
    if (!host || form->DesignWidth <= 0 || form->DesignHeight <= 0) return PlainWindow(form);
    auto& views = Views();
    auto it = views.find(form);
    if (it == views.end()) it = views.emplace(form, std::make_unique<DialogView>(form, host)).first;
    return it->second->Window();
}

void FollowForm(TForm* form, bool visible) {
    if (platform::IsScreenForm(form)) return;
    if (!visible) {
        if (auto it = Views().find(form); it != Views().end()) it->second->Window()->hide();
        if (auto it = PlainWindows().find(form); it != PlainWindows().end()) it->second->hide();
        return;
    }
    WindowFor(form)->show();
}

// The toolkit's fatal errors (a lost X connection among them) would exit(),
// and the static destructors would then talk to the dead connection.
void EndOnToolkitFailure(const char* format, ...) {
    char text[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (std::strcmp(text, "X I/O error") == 0) std::snprintf(text, sizeof text, "lost the connection to the X server");
    std::fprintf(stderr, "zendrikss: %s; ending\n", text);
    std::fflush(stderr);
    _exit(1);
}

void SyncVisibleViews() {
    for (auto& [form, view] : Views())
        if (view->Window()->shown()) view->Sync();
}

}  // namespace

void platform::fltk::StartDialogWindows() {
    static bool started = false;
    if (started || !platform::CurrentBackend().HasDisplay()) return;
    started = true;
    Fl::fatal = EndOnToolkitFailure;
    FL_NORMAL_SIZE = kFontSize;
    // The dialog's face colour, so that the preview fades into the window.
    TColor face = ColorToRGB(clBtnFace);
    Fl::background(uchar(GetRValue(face)), uchar(GetGValue(face)), uchar(GetBValue(face)));
    Fl::scheme("gtk+");
    // Our icon on every window the toolkit opens (the dialog, the colour
    // chooser, message boxes), for the window manager's title bar and lists.
    static const IconPixels icon = ProgramIcon();
    if (icon.width > 0) {
        static const Fl_RGB_Image image(icon.rgba.data(), icon.width, icon.height, 4);
        Fl_Window::default_icon(&image);
    }
    platform::AddFormVisibilityObserver(FollowForm);
    platform::AddLoopSource([] {
        SyncVisibleViews();
        Fl::check();
    });
}
