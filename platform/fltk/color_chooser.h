// The desktop's colour chooser behind TColorDialog.
#pragma once
#include "platform/types.h"

// Opens the chooser on inOut; true and the chosen colour when accepted.
// Without a display there is nobody to ask: false.
bool RunColorChooser(TColor& inOut);
