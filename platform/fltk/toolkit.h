// FLTK as the dialog toolkit: message boxes, the colour chooser and windows
// for the dialog forms.
#pragma once

namespace platform {
class Toolkit;
}

namespace platform::fltk {

// The toolkit part of the desktop backend; lives for the process.
Toolkit* TheToolkit();
// Gives dialog forms FLTK windows from now on; does nothing without a
// display or when already started (dialog_window.cpp).
void StartDialogWindows();

}  // namespace platform::fltk
