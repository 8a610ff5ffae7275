// The two forms the backgrounds draw on and read settings from, on the
// headless platform, with the renderer's tables built as a flight's show does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless.h"
#include "render3d/faces.h"
#include "render3d/palette.h"
#include "render3d/ship_model.h"
#include "render3d/stars.h"
#include "render3d/trig.h"
#include "render3d/vortex.h"
#include "scenes/flight_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

class RendererScene : public ::testing::Test {
protected:
    static constexpr int W = 800, H = 600;
    std::unique_ptr<TConfigFrm> config;
    std::unique_ptr<TForm1> flight;

    void SetUp() override
    {
        headless::Start(W, H);
        config = std::make_unique<TConfigFrm>();
        ConfigFrm = config.get();
        flight = std::make_unique<TForm1>();
        Form1 = flight.get();
        Form1->BG->Width = W;
        Form1->BG->Height = H;
        Form1->Show();
        ScreenCentre = {W / 2, H / 2};
        SceneBackground = 1;
        SceneHero = 1;
        SpaceMode = 0;
        Cruising = true;
        BuildTrigTable();
    }
    void TearDown() override
    {
        flight.reset();
        config.reset();
    }

    // The frame image covering the rectangle (L, T, R, B) of the form.
    void PlaceFrame(int L, int T, int R, int B)
    {
        Form1->Image1->Width = R - L;
        Form1->Image1->Height = B - T;
        Form1->Image1->Picture()->SetSize(R - L, B - T);
        Form1->Image1->Canvas()->Brush.Color = clBlack;
        Form1->Image1->Canvas()->FillRect(Rect(0, 0, R - L, B - T));
    }
    TColor FormPixel(int x, int y) { return Form1->Canvas()->Pixel(x, y); }

    static std::string PicturePath(const std::string& name)
    {
        std::filesystem::path dir = std::filesystem::path(ZENDRIK_BINARY_DIR) / "pictures" / "render3d";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
};
