// A saver's three forms on the headless backend, with stand-in pictures for
// any console-room art the build does not have yet.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "render3d/renderer.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace flighttest {

// An uncompressed 24-bit BMP of one colour with a different pixel (1, 1),
// enough for the flight form's creation to load.
inline std::vector<std::uint8_t> PlainBmp(int w, int h, TColor fill) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> b(54 + std::size_t(row) * h, 0);
    auto put = [&b](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, std::uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(w), 4);
    put(22, std::uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor c = (x == 1 && y == h - 2) ? 0x00FF00FFu : fill;  // rows are stored bottom-up
            std::size_t at = 54 + std::size_t(y) * row + std::size_t(x) * 3;
            b[at] = std::uint8_t(GetBValue(c)), b[at + 1] = std::uint8_t(GetGValue(c)), b[at + 2] = std::uint8_t(GetRValue(c));
        }
    return b;
}

inline void EnsurePicture(const std::string& name, int w, int h, TColor fill) {
    if (FindResource(name, "BITMAP")) return;
    const std::vector<std::uint8_t> bmp = PlainBmp(w, h, fill);
    RegisterResource(name, "BITMAP", bmp.data(), bmp.size());
}

inline void EnsureRoomPictures() {
    for (int i = 1; i <= 6; ++i) EnsurePicture("Console" + std::to_string(i), 156, 69, RGB(40 * i, 90, 60));
    EnsurePicture("ConsoleMask", 156, 69, clBlack);
    for (int i = 1; i <= 3; ++i) EnsurePicture("Rotor" + std::to_string(i), 38, 46, RGB(30, 200, 60 * i));
    EnsurePicture("Room", 450, 300, RGB(20, 30, 50));
}

// The renderer the saver's scene forms share.
inline Renderer& R() { return *Form1->Render; }

// A settings file in a folder of our own, so no test reads the user's.
inline void PrivateSettingsFolder() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zendrik_flight_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

// The saver's forms in their start-up order: Form2 is the main form.
class SaverForms : public ::testing::Test {
protected:
    void StartForms(int width = 320, int height = 240, unsigned seed = 1) {
        PrivateSettingsFolder();
        headless::Start(width, height, seed);
        EnsureRoomPictures();
        Application->CreateForm(Form2);
        Application->CreateForm(ConfigFrm);
        Application->CreateForm(Form1);
        ConfigFrm->MusicBox->Checked = false;  // no music unless a test asks for it
        ConfigFrm->Scattered->Checked = false;
    }
    void SetUp() override { StartForms(); }
    void TearDown() override { Application->Reset(); }

    // Shows the flight form and starts its frames, as a scene's end does.
    void StartFlight(int background) {
        ConfigFrm->Type1->ItemIndex = background;
        Form1->Show();
        Form1->Timer1->Enabled = true;
    }
    // One tick of the flight timer.
    void Frame() { headless::AdvanceTicks(1); }
    bool HandedOver() const { return !Form1->Visible() && !Form1->Timer1->Enabled; }
};

// A seed after which the next draws of rand() % n give exactly draws.
inline unsigned SeedFor(std::initializer_list<int> draws, int n) {
    for (unsigned seed = 1;; ++seed) {
        srand(seed);
        bool all = true;
        for (int want : draws)
            if (rand() % n != want) {
                all = false;
                break;
            }
        if (all) return seed;
    }
}

}  // namespace flighttest
