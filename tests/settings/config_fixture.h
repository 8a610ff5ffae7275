// A settings store of its own per test: ConfigFrm created over a settings
// file in a fresh config folder, on the headless platform.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/headless.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"
#include "temp_dir.h"
#include "test_pictures.h"

class ConfigTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<TConfigFrm> form;

    void SetUp() override {
        headless::Start();
        setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
        RegisterSolidPicture("Logo", 116, 116, 0x202020);
        RegisterSolidPicture("Info", 198, 103, 0x303030);
        RegisterSolidPicture("Head4", 36, 36, 0x0000FF);
        RegisterSolidPicture("Head8", 36, 36, 0x00FF00);
        RegisterSolidPicture("HeadR", 36, 36, 0xFF0000);
    }
    void TearDown() override {
        form.reset();
        ConfigFrm = nullptr;
    }

    // The settings section with the given lines.
    const char* WithText(const std::string& body) {
        text_ = "[Tilvane Screen Saver]\n" + body;
        return text_.c_str();
    }

    std::string IniPath() const { return dir.File("ZendrikSS.ini"); }

    // Writes the settings file (unless text is null) and creates the form,
    // which loads it.
    TConfigFrm* Load(const char* text) {
        if (text) WriteText(IniPath(), text);
        form = std::make_unique<TConfigFrm>();
        ConfigFrm = form.get();
        form->OnCreate();
        return form.get();
    }

private:
    std::string text_;
};
