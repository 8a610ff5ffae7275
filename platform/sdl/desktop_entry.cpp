// The backend of an X11 desktop: SDL's output window, input and clock, sound
// through SDL_mixer, FLTK for the dialog, Xlib for the preview window.
#include "platform/backend.h"
#include "platform/fltk/toolkit.h"
#include "platform/mixer/mixer_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/preview_window.h"

namespace platform {

namespace backends {
const BackendEntry& sdl() {
    static const BackendEntry entry{
        "sdl", platform::sdl::MakeBackend, MixerAudio, platform::fltk::TheToolkit, platform::x11::OpenPreviewWindow,
    };
    return entry;
}
}  // namespace backends

}  // namespace platform
