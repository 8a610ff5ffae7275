// The flight's state, shared with the renderer and the landing scene.
#include "scenes/flight_form.h"

std::int32_t SpaceMode = 0;
bool Cruising = false;
std::int32_t CruiseFrames = 0;
std::int32_t FadeCounter = 100;
bool FadingIn = true;
std::int32_t FadeCycles = 0;
TColor TargetPalette[kPaletteSize];
TColor SavedPalette[kPaletteSize];
TRect FlightRect;
TRect LastShipRect{32000, 32000, -32000, -32000};
FrameSize KeepSize{-32000, -32000};
std::unique_ptr<TBitmap> RotorPictures[3];
