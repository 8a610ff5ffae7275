// Preview mode: wait for the preview window to become viewable, then keep
// painting the preview picture into it until it is unmapped or destroyed.
#include "app/preview.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/preview_window.h"
#include "platform/runtime.h"

long StrToInt(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) throw EPreviewError("\"" + text + "\" is not a window number.");
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw EPreviewError("\"" + text + "\" is not a window number.");
        n = n * 10 + (text[i] - '0');
        if (n > 2147483648LL) throw EPreviewError("\"" + text + "\" is not a window number.");
    }
    if (negative) n = -n;
    if (n > INT_MAX || n < INT_MIN) throw EPreviewError("\"" + text + "\" is not a window number.");
    return long(n);
}

void RunPreview(const std::string& windowArg) {
    long handle = StrToInt(windowArg);
    std::unique_ptr<PreviewWindow> window = PreviewWindow::Open(static_cast<unsigned long>(handle));
    TraceEvent("preview.start", {F("window", static_cast<unsigned long>(handle))});

    // The control panel may map its window a little after starting us.
    PreviewWindow::State state;
    while ((state = window->Query()) == PreviewWindow::Unmapped) {
        Application->ProcessMessages();
        usleep(10000);
    }
    if (state == PreviewWindow::Gone)
        throw EPreviewError("There is no window " + windowArg + " to paint the preview into.");

    TBitmap picture;
    picture.LoadFromResourceName("PrevPic");
    while (window->Query() == PreviewWindow::Viewable) {
        window->Draw(picture, 0, 0);
        usleep(10000);
        Application->ProcessMessages();
    }
    TraceEvent("preview.end");
}
