// The input filter that ends a saver run, and the pointer anchor it keeps.
#pragma once
#include <cstdint>

#include "platform/forms.h"
#include "platform/types.h"

struct SaverInputState {
    TPoint MouseAnchor{};         // the cursor at the first pointer check
    bool MouseAnchorSet = false;  // set once, never cleared
};

// Ends the run (closes Form1) on a key or button press, or when the cursor
// has wandered more than 10 pixels from Form1's anchor. Looks at message and
// wParam only.
void CheckSaverInput(HWND window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
