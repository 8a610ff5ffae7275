// Puts the display's keyboard focus back to its default, the window under
// the pointer, so that a test which moved it leaves no trace for the next.
#pragma once
void FocusFollowsPointer();
