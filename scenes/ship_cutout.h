// What the departure and the landings share: the standing ship rendered into
// a cut-out, the cut-out's pixels, its door and lamp, the fade that takes it
// away, random placement, and the hand-back.
#pragma once
#include <cstdint>

#include "media/sound.h"
#include "platform/graphics.h"
#include "render3d/renderer.h"
#include "scenes/landing_form.h"

// Turns the whole model about the vertical axis, projects the detail lines,
// and takes the shade of the window panes that colour them.
void TurnShipModel(Renderer& render, std::int32_t degrees);
// Sorts, projects and draws every face onto the cut-out image.
void RenderShipCutout(Renderer& render, TImage* image);
// cutout[column][row] := the image's pixels.
void ReadCutout(TImage* image, Cutout& cutout);
// Copies what lies under the ship's rectangle at (x, y) on `from` into the
// cut-out image.
void CopyUnderShip(TImage* image, TCanvas* from, std::int32_t x, std::int32_t y);
// Blacks out the open door leaf of the ship at (x, y), on the form and in the
// composite: the door wall's corners `wallCorner0` and `wallCorner1` (the
// doorway edge the leaf swings from) joined to the door strip's corners 1
// and 0. Returns where the strip's corner 0 lies on the screen.
TPoint PaintOpenDoor(TForm2* f, std::int32_t x, std::int32_t y, int wallCorner0, int wallCorner1);
// Draws the roof lamp as seen on side 0 and on `side` onto the image.
void DrawLamp(Renderer& render, TImage* image, int side);
// One tick of the ship at (x, y) fading away into Image4: the cross-fade and
// the flashing lamp (sides 0 and `lampSide`) while countdown is above 0, the
// take-off sound's end at -5. False once the countdown has passed -50.
bool FadeShipAway(TForm2* f, std::int32_t x, std::int32_t y, std::int32_t& countdown, TakeOffEnvelope& volume,
                  int lampSide);
// rand() % span, or 0 when the screen leaves no room (span 0 or less).
std::int32_t RandomOffset(std::int32_t span);
// Form1 takes over again: the console room one time in three, else the flight.
void EnableFlightScene();
