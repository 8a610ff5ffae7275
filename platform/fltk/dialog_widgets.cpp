// Drawing and input of the dialog's own widgets.
#include "platform/fltk/dialog_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/graphics.h"

namespace platform::fltk {

namespace {

constexpr int kTabHeight = 20;  // the strip of tabs above the page
constexpr int kTabPadding = 12;

}  // namespace

int TextWidth(const std::string& text, int font, int size) {
    int w = 0, h = 0;
    fl_font(font, size);
    // A width of 0 going in means no wrapping, and the last 0 keeps an @ in the text from being
    // read as a symbol.
    fl_measure(text.c_str(), w, h, 0);
    return w;
}

TabStrip::TabStrip(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

// Sets the font itself because fl_width measures in the current one, and TabAt gets here from an
// event, outside draw. A caption 30 pixels wide gives a tab of 54.
int TabStrip::TabWidth(int index) const {
    fl_font(labelfont(), labelsize());
    return int(fl_width(tabs[index].c_str())) + 2 * kTabPadding;
}

int TabStrip::TabLeft(int index) const {
    int left = x() + 2;
    for (int i = 0; i < index; ++i) left += TabWidth(i);
    return left;
}

int TabStrip::TabAt(int ex, int ey) const {
    if (ey < y() || ey >= y() + kTabHeight) return -1;
    for (int i = 0; i < int(tabs.size()); ++i) {
        int left = TabLeft(i);
        if (ex >= left && ex < left + TabWidth(i)) return i;
    }
    return -1;
}

void TabStrip::draw() {
    const int pageTop = y() + kTabHeight - 2;
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(x(), y(), w(), h());
    fl_draw_box(FL_THIN_UP_BOX, x(), pageTop, w(), h() - (pageTop - y()), FL_BACKGROUND_COLOR);
    fl_font(labelfont(), labelsize());
    // The unselected tabs first, a little lower; the selected one last, so it
    // stands out and joins the page below it.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < int(tabs.size()); ++i) {
            bool current = i == selected;
            if (current != (pass == 1)) continue;
            int left = TabLeft(i), width = TabWidth(i);
            int top = current ? y() : y() + 2;
            // The selected tab grows 2 pixels to each side, over its neighbours; TabAt still goes
            // by the plain widths.
            if (current) {
                left -= 2;
                width += 4;
            }
            // One pixel further down, the background fill wipes out the page's top edge under the
            // selected tab.
            int bottom = pageTop + (current ? 1 : 0);
            fl_color(FL_BACKGROUND_COLOR);
            fl_rectf(left, top, width, bottom - top + 1);
            fl_color(FL_LIGHT3);
            fl_yxline(left, bottom, top + 2, left + 2, top);
            fl_xyline(left + 2, top, left + width - 3);
            fl_color(FL_DARK2);
            fl_line(left + width - 2, top + 1, left + width - 1, top + 2);
            fl_yxline(left + width - 1, top + 2, bottom);
            fl_color(labelcolor());
            fl_draw(tabs[i].c_str(), left, top + 1, width, kTabHeight - 4, FL_ALIGN_CENTER);
            if (current && Fl::focus() == this) {
                fl_color(FL_FOREGROUND_COLOR);
                fl_line_style(FL_DOT);
                fl_rect(left + 4, top + 3, width - 8, kTabHeight - 7);
                fl_line_style(0);
            }
        }
}

int TabStrip::handle(int event) {
    switch (event) {
    case FL_PUSH: {
        int tab = TabAt(Fl::event_x(), Fl::event_y());
        if (tab < 0) return 0;
        // selected is not changed here: the owner decides in onSelect and writes the new index
        // back. A click on the current tab is consumed without a report.
        if (tab != selected && onSelect) onSelect(tab);
        return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        redraw();
        return Fl::visible_focus() ? 1 : 0;
    case FL_KEYBOARD:
        if (Fl::focus() != this) return 0;
        // At the first tab Left falls through to the 0 below, as Right does at the last, so FLTK
        // can use the key for moving the focus.
        if (Fl::event_key() == FL_Left && selected > 0) {
            if (onSelect) onSelect(selected - 1);
            return 1;
        }
        if (Fl::event_key() == FL_Right && selected + 1 < int(tabs.size())) {
            if (onSelect) onSelect(selected + 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

GroupFrame::GroupFrame(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

void GroupFrame::draw() {
    const int lineTop = y() + 6;  // half a caption's height: the edge runs through it
    fl_draw_box(FL_ENGRAVED_FRAME, x(), lineTop, w(), h() - 6, FL_BACKGROUND_COLOR);
    if (!label() || !*label()) return;
    fl_font(labelfont(), labelsize());
    int textWidth = int(fl_width(label()));
    fl_color(FL_BACKGROUND_COLOR);
    // Clears the edge from 2 pixels before the text to 2 after it: a 40-pixel caption at x() + 8
    // gets a gap of 44 from x() + 6.
    fl_rectf(x() + 6, y(), textWidth + 4, 13);
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_draw(label(), x() + 8, y(), textWidth, 13, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

TickSlider::TickSlider(int x, int y, int w, int h) : Fl_Slider(x, y, w, h) {
    type(FL_HOR_NICE_SLIDER);
    box(FL_FLAT_BOX);
}

void TickSlider::draw() {
    const int trackH = h() - kTickArea;
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(x(), y(), w(), kTickArea);
    // Where the knob's middle comes to rest for each value.
    int knob = std::max(int(slider_size() * w() + .5), trackH / 2 + 1 + 4);
    int steps = int(maximum() - minimum());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    // Equal bounds give no steps, which also avoids dividing by zero; a frequency of 0 or less
    // counts as 1, or the loop would not end.
    for (int i = 0; steps > 0 && i <= steps; i += std::max(1, frequency)) {
        // The knob's middle travels w() - knob, starting half a knob in: 100 wide, knob 20, step 5
        // of 10 gives 40 + 10 = 50.
        int cx = x() + int(double(i) / steps * (w() - knob) + .5) + knob / 2;
        fl_yxline(cx, y() + kTickArea - 6, y() + kTickArea - 2);
    }
    Fl_Slider::draw(x(), y() + kTickArea, w(), trackH);
}

int TickSlider::handle(int event) {
    if (event == FL_PUSH && Fl::visible_focus()) Fl::focus(this);
    // Input uses the same rectangle below the ticks that draw gives the track, so the knob is
    // grabbed where it is seen.
    return Fl_Slider::handle(event, x(), y() + kTickArea, w(), h() - kTickArea);
}

ShapeBox::ShapeBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

void ShapeBox::draw() {
    fl_color(uchar(GetRValue(colour)), uchar(GetGValue(colour)), uchar(GetBValue(colour)));
    fl_rectf(x(), y(), w(), h());
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
}

int ShapeBox::handle(int event) {
    switch (event) {
    case FL_PUSH:
        // Accepting the press is what makes FLTK send the release here; a release outside the box
        // reports nothing.
        return 1;
    case FL_RELEASE:
        if (Fl::event_inside(this) && onMouseUp) onMouseUp();
        return 1;
    default:
        return 0;
    }
}

Picture::Picture(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

bool Picture::Take(const TBitmap* bitmap, int width, int height) {
    if (!bitmap) width = height = 0;
    // The size is cut to what the bitmap has: 200 x 50 asked of a 120 x 90 bitmap becomes 120 x
    // 50, and no bitmap becomes 0 x 0.
    width = std::max(0, std::min(width, bitmap ? bitmap->Width() : 0));
    height = std::max(0, std::min(height, bitmap ? bitmap->Height() : 0));
    bool same = width == width_ && height == height_;
    // Rows are compared only when the size matches, so pixels_ surely holds width * height
    // entries; the first differing row ends the loop.
    for (int y = 0; same && y < height; ++y)
        same = std::equal(bitmap->ScanLine(y), bitmap->ScanLine(y) + width, pixels_.data() + std::size_t(y) * width);
    if (same) return false;
    width_ = width;
    height_ = height;
    pixels_.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy(bitmap->ScanLine(y), bitmap->ScanLine(y) + width, pixels_.data() + std::size_t(y) * width);
    return true;
}

void Picture::draw() {
    if (width_ == 0 || height_ == 0) return;
    fl_draw_image(reinterpret_cast<const uchar*>(pixels_.data()), x(), y(), width_, height_, 4, width_ * 4);
}

}  // namespace platform::fltk
