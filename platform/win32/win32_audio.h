// Effects through PlaySound and the wave volume, music through the MCI
// sequencer.
#pragma once
#include "platform/audio_backend.h"

AudioBackend& Win32Audio();
