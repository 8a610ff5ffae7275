/*
 * Titles and shows a blocking FLTK alert; percent signs in the message print literally.
 */
#include "platform/fltk/error_box.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

namespace platform::fltk {

void Alert(const std::string& title, const std::string& message) {
    fl_message_title(title.c_str());
    fl_alert("%s", message.c_str());
}

}  // namespace platform::fltk
