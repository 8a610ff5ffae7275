// The Windows backend: GDI and the window's own messages, PlaySound, the
// wave volume and the MCI sequencer, the common controls, GDI's DIB decoder.
#include "platform/backend.h"
#include "platform/win32/win32_parts.h"

namespace platform {

namespace backends {
const BackendEntry& win32() {
    static const BackendEntry entry{
        .name = "win32",
        .createVideo = platform::win32::MakeBackend,
        .audio = platform::win32::Audio,
        .toolkit = platform::win32::TheToolkit,
        .openPreviewWindow = platform::win32::OpenPreviewWindow,
        .decodeBMP = platform::win32::DecodeBMP,
    };
    return entry;
}
}  // namespace backends

}  // namespace platform
