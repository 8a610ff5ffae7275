// The floor for a background that changes the whole screen every frame: a
// maximised black form whose 1 ms timer fills its whole client area with a
// new shade and lets the platform present it, through the same presenting
// path as the saver's own forms. It draws nothing else and computes
// nothing, so what it costs is the least such a background can cost.
//   zendrik_full_frame [--root | --window-id=ID | --headless] [--run-ms=N]
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/runtime.h"

namespace {

class FloorForm : public TForm {
public:
    FloorForm() : TForm("Floor") {
        BorderStyle = bsNone;
        Color = clBlack;
        StayOnTop = true;
        WindowState = wsMaximized;
        Timer1 = AddTimer("Timer1", 1);
        Timer1->OnTimer = [this] { Frame(); };
        OnShow = [this] { Timer1->Enabled = true; };
    }

private:
    void Frame() {
        shade_ = (shade_ + 1) & 0xFF;
        Canvas()->Brush.Color = TColor(shade_ | (shade_ << 8) | ((255 - shade_) << 16));
        Canvas()->FillRect(ClientRect());
    }
    TTimer* Timer1;
    int shade_ = 0;
};

FloorForm* Floor = nullptr;

}  // namespace

int main(int argc, char** argv) {
    KeepTraceLog(false);
    RunOptions options;
    try {
        std::vector<std::string> rest = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), options);
        TakeFrameworkWindow(options);
        StartPlatform(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zendrik_full_frame: %s\n", e.what());
        return 1;
    }
    Application->Initialize();
    Application->CreateForm(Floor);
    Application->Run();
    StopPlatform();
    return 0;
}
