// The backend of an X11 desktop: SDL's output window, input and clock, sound
// through SDL_mixer, FLTK for the dialog, Xlib for the preview window, SDL's
// BMP loader for the pictures.
#include "platform/backend.h"
#include "platform/fltk/toolkit.h"
#include "platform/mixer/mixer_audio.h"
#include "platform/sdl/bmp_decode.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/preview_window.h"

namespace platform {

namespace backends {
const BackendEntry& sdl() {
    static const BackendEntry entry{
        .name = "sdl",
        .createVideo = platform::sdl::MakeBackend,
        .audio = MixerAudio,
        .toolkit = platform::fltk::TheToolkit,
        .openPreviewWindow = platform::x11::OpenPreviewWindow,
        .decodeBMP = platform::sdl::DecodeBMP,
    };
    return entry;
}
}  // namespace backends

}  // namespace platform
