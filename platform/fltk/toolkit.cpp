// The message box and the colour chooser of FLTK, and its dialog windows,
// as the platform's toolkit.
#include "platform/fltk/toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/fl_ask.H>

#include <cstdlib>

#include "platform/backend.h"

namespace platform::fltk {

namespace {

class FltkToolkit : public Toolkit {
public:
    void MessageBox(const std::string& title, const std::string& message) override {
        fl_message_title(title.c_str());
        fl_alert("%s", message.c_str());
    }

    bool ChooseColor(TColor& inOut) override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        uchar r = uchar(GetRValue(inOut)), g = uchar(GetGValue(inOut)), b = uchar(GetBValue(inOut));
        if (!fl_color_chooser("Color", r, g, b)) return false;
        inOut = RGB(r, g, b);
        return true;
    }

    void StartDialogWindows() override { fltk::StartDialogWindows(); }
};

}  // namespace

Toolkit* TheToolkit() {
    static FltkToolkit toolkit;
    return &toolkit;
}

}  // namespace platform::fltk
