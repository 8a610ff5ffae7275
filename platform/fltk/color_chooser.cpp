// TColorDialog's chooser, shown with FLTK's colour chooser.
#include "platform/fltk/color_chooser.h"

#include <FL/Fl_Color_Chooser.H>

#include <cstdlib>

bool RunColorChooser(TColor& inOut) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    uchar r = uchar(GetRValue(inOut)), g = uchar(GetGValue(inOut)), b = uchar(GetBValue(inOut));
    // The chooser changes r, g and b in place; inOut is written only after acceptance, so a
    // cancelled choice leaves the caller's colour untouched.
    if (!fl_color_chooser("Color", r, g, b)) return false;
    inOut = RGB(r, g, b);
    return true;
}
