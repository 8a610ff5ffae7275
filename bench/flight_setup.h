// What the flight benchmarks share: the console-room art the flight form
// loads, the saver's forms, starting the flight straight away and timing
// its frames.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/loop.h"
#include "platform/resources.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "tests/settings/test_pictures.h"

namespace benchflight {

// The console-room art the flight form loads, if the build has none.
inline void RoomPictures() {
    auto need = [](const std::string& name, int w, int h) {
        if (!FindResource(name, "BITMAP")) RegisterSolidPicture(name, w, h, RGB(40, 60, 80));
    };
    for (int i = 1; i <= 6; ++i) need("Console" + std::to_string(i), 156, 69);
    need("ConsoleMask", 156, 69);
    for (int i = 1; i <= 3; ++i) need("Rotor" + std::to_string(i), 38, 46);
    need("Room", 450, 300);
}

// The flight form shown and its frame timer running, the landing's timers off.
inline void StartFlight() {
    if (Form2) {
        Form2->Timer1->Enabled = false;
        Form2->Timer2->Enabled = false;
    }
    Form1->Show();
    Form1->Timer1->Enabled = true;
}

// The saver's forms made in the program's order, the music off and the
// background (Type: 0 Vortex .. 3 Solid Vortex) forced, and the flight started.
inline void FlyWith(int type) {
    RoomPictures();
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
    ConfigFrm->MusicBox->Checked = false;
    ConfigFrm->Type1->ItemIndex = type;
    StartFlight();
}

// The benchmark's iterations: a flight frame each, drawn and presented. When
// a landing takes over the flight starts again, untimed.
inline void FlightFrames(benchmark::State& state) {
    for (auto _ : state) {
        if (!Form1->Visible()) {
            state.PauseTiming();
            StartFlight();
            state.ResumeTiming();
        }
        Form1->Timer1Timer();
        platform::PresentChanges();
    }
}

// Writes and reads a buffer larger than every cache, so that what a frame
// touches next comes from memory, as on a shared machine between two ticks.
inline void EmptyCaches() {
    static std::vector<unsigned char> junk(std::size_t(64) << 20);
    static unsigned char round = 0;
    std::memset(junk.data(), ++round, junk.size());
    volatile unsigned char sink = 0;
    for (std::size_t i = 0; i < junk.size(); i += 64) sink = sink + junk[i];
}

}  // namespace benchflight
