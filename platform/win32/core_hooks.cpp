// The Windows pieces behind the names the platform core calls today for its
// real backend, its message box and its colour chooser.
#include <string>

#include "platform/backend.h"
#include "platform/fltk/color_chooser.h"
#include "platform/fltk/error_box.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32.h"

#include <commdlg.h>

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(const RunOptions& options) { return MakeWin32Backend(options); }

namespace fltk {

void Alert(const std::string& title, const std::string& message) {
    MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

}  // namespace fltk
}  // namespace platform

AudioBackend& MixerAudio() { return Win32Audio(); }

// ChooseColor keeps the sixteen custom colours for the whole run.
bool RunColorChooser(TColor& inOut) {
    static COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetActiveWindow();
    cc.rgbResult = inOut & 0x00FFFFFF;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&cc)) return false;
    inOut = cc.rgbResult;  // 0x00BBGGRR, as ours
    return true;
}
