// The saver's forms created in-process, in the order the program creates
// them, on the headless platform: Form2 (the main form), ConfigFrm, Form1.
#pragma once
#include "platform/forms.h"
#include "platform/system.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"

inline void CreateSaverForms() {
    SetScreenSaverRunning(true);
    Application->Title = "Zendrik Screen Saver";
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
}

// Which scene runs now, read from the scene timers.
enum class Scene { None, Departure, Flight, Landing, ConsoleRoom };
inline Scene RunningScene() {
    if (Form2 && Form2->Visible() && Form2->Timer1->Enabled) return Scene::Departure;
    if (Form2 && Form2->Visible() && Form2->Timer2->Enabled) return Scene::Landing;
    if (Form1 && Form1->Visible() && Form1->Timer2->Enabled) return Scene::ConsoleRoom;
    if (Form1 && Form1->Visible() && Form1->Timer1->Enabled) return Scene::Flight;
    return Scene::None;
}
