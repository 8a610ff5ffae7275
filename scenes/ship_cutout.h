// What the departure and the landings share: the standing ship rendered into
// a cut-out, the cut-out's pixels, random placement, and the hand-back.
#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "scenes/landing_form.h"

// Turns the whole model about the vertical axis, projects the detail lines,
// and takes the shade of the window panes that colour them.
void TurnShipModel(std::int32_t degrees);
// Sorts, projects and draws every face onto the cut-out image.
void RenderShipCutout(TImage* image);
// cutout[column][row] := the image's pixels.
void ReadCutout(TImage* image, Cutout& cutout);
// rand() % span, or 0 when the screen leaves no room (span 0 or less).
std::int32_t RandomOffset(std::int32_t span);
// Form1 takes over again: the console room one time in three, else the flight.
void EnableFlightScene();
