// The settings loader on any file: loading never fails, every list keeps a
// valid selection, and what is saved loads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

// Each save is made durable on disk; in memory that costs nothing.
std::filesystem::path ScratchFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

std::string SetUp() {
    std::string tmpl = (ScratchFolder() / "zendrik-fuzz-settings-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    headless::Start(640, 480, 1);
    KeepTraceLog(false);
    // The saver's forms, in the program's order: the settings form loads
    // its file among them.
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
    return dir + "/ZendrikSS.ini";
}

bool ValidSelection(const TComboBox* list) {
    return list->ItemIndex >= 0 && list->ItemIndex < int(list->Items.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = SetUp();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    LoadSettings();
    TConfigFrm* f = ConfigFrm;
    if (!ValidSelection(f->Type1) || !ValidSelection(f->Oskel)) std::abort();
    const RunTimeValues& V = f->Values;
    if (V.SceneBackground < 0 || V.SceneBackground > 3 || V.SceneHero < 1 || V.SceneHero > 2) std::abort();
    const int type = f->Type1->ItemIndex, hero = f->Oskel->ItemIndex, theme = f->TrackBar1->Position;
    const TColor colour = f->Shape1->BrushColor.get();
    try {
        SaveSettings();
    } catch (const std::exception&) {
        return 0;
    }
    LoadSettings();
    if (f->Type1->ItemIndex != type || f->Oskel->ItemIndex != hero || f->TrackBar1->Position != theme ||
        f->Shape1->BrushColor.get() != colour)
        std::abort();
    return 0;
}
