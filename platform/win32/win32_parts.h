// The parts of the Windows backend, put together by win32_entry.cpp.
#pragma once
#include <memory>

#include "platform/backend.h"
#include "platform/picture_codec.h"
#include "platform/preview_window.h"

class AudioBackend;
struct tagMSG;  // the system's MSG

namespace platform::win32 {

// The output window, the loop's waits, input, cursor and desktop snapshot.
std::unique_ptr<Backend> MakeBackend(const RunOptions& options);
// PlaySound, the wave volume and the MCI sequencer.
AudioBackend& Audio();
// Message boxes, ChooseColor and the settings dialog's native window.
Toolkit* TheToolkit();
// Gives dialog forms native windows from now on (dialog_window.cpp).
void StartDialogWindows();
// Tab, Enter and Escape in a visible dialog window; true when it took msg.
bool HandleDialogMessage(::tagMSG* msg);
// Another program's window by its handle, painted through its device context.
std::unique_ptr<PreviewWindow> OpenPreviewWindow(unsigned long id);
// BMP file images through GDI's SetDIBits into a DIB section.
DecodedPicture DecodeBMP(const std::uint8_t* data, std::size_t size, const BMPLayout& layout);

}  // namespace platform::win32
