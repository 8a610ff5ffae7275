// Widgets for the dialog controls that FLTK has no close match for: a tab
// strip without pages, a group frame with its caption on the top edge, a
// slider with ticks above its track, a filled shape, and a picture.
#pragma once
#include <FL/Fl_Slider.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class TBitmap;

namespace platform::fltk {

// The width of a caption drawn in the given font.
int TextWidth(const std::string& text, int font, int size);

// The tabs of a tab control and the frame of its page. The program shows and
// hides the page's controls itself; a click on a tab only reports it.
class TabStrip : public Fl_Widget {
public:
    TabStrip(int x, int y, int w, int h);
    std::vector<std::string> tabs;
    int selected = 0;
    std::function<void(int)> onSelect;
    void draw() override;
    int handle(int event) override;

private:
    int TabAt(int ex, int ey) const;
    int TabLeft(int index) const;
    int TabWidth(int index) const;
};

// An etched frame; a caption, when there is one, interrupts its top edge.
class GroupFrame : public Fl_Widget {
public:
    GroupFrame(int x, int y, int w, int h);
    void draw() override;
};

// A horizontal slider with a tick mark above the track at every step.
class TickSlider : public Fl_Slider {
public:
    TickSlider(int x, int y, int w, int h);
    int frequency = 1;
    void draw() override;
    int handle(int event) override;

private:
    static constexpr int kTickArea = 10;
};

// A filled rectangle with a black outline; reports a mouse release on it.
class ShapeBox : public Fl_Widget {
public:
    ShapeBox(int x, int y, int w, int h);
    TColor colour = 0xFFFFFF;
    std::function<void()> onMouseUp;
    void draw() override;
    int handle(int event) override;
};

// Shows a bitmap's pixels as they are (0x00BBGGRR is R, G, B, pad in memory).
class Picture : public Fl_Widget {
public:
    Picture(int x, int y, int w, int h);
    // Takes a copy when the pixels or the size differ; true when it did.
    bool Take(const TBitmap* bitmap, int width, int height);
    void draw() override;

private:
    int width_ = 0, height_ = 0;
    std::vector<TColor> pixels_;
};

}  // namespace platform::fltk
