// The dialog preview's fade state, kept between shows of the dialog.
#pragma once
#include <cstdint>

extern std::int32_t PreviewFadeCounter;  // 100
extern bool PreviewFadeOutNext;          // true

// One step of the preview's endless fade in and out of the dialog colour.
void PreviewFadeStep();
