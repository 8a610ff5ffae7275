// Windows as the dialog toolkit: MessageBox, ChooseColor and native windows
// for the dialog forms.
#include <string>

#include "platform/backend.h"
#include "platform/win32/win32_parts.h"
#include "platform/win32/win32.h"

#include <commdlg.h>
#undef ChooseColor

namespace platform::win32 {

namespace {

class Win32Toolkit : public Toolkit {
public:
    void MessageBox(const std::string& title, const std::string& message) override {
        MessageBoxA(GetActiveWindow(), message.c_str(), title.c_str(),
                    MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    }

    bool ChooseColor(TColor& inOut) override {
        static COLORREF custom[16] = {};  // kept for the whole run, as the dialog does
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

    void StartDialogWindows() override { win32::StartDialogWindows(); }
};

}  // namespace

Toolkit* TheToolkit() {
    static Win32Toolkit toolkit;
    return &toolkit;
}

}  // namespace platform::win32
