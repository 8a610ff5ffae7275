// The settings dialog as a native window with the common controls.
#include "platform/win32/win32_parts.h"

#include "platform/win32/win32.h"

#include <commctrl.h>

void platform::win32::StartDialogWindows() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}
