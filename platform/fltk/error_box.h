// The message box of the dialog toolkit. Needs an open display.
#pragma once
#include <string>

namespace platform::fltk {
void Alert(const std::string& title, const std::string& message);
}
