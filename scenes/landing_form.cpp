// TForm2's design: the full-screen form over the desktop snapshot and its
// components.
#include "scenes/landing_form.h"

#include <string>

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("Form2") {
    Caption = "Form2";
    BorderStyle = bsNone;
    Color = clBackground;
    StayOnTop = true;
    WindowState = wsMaximized;

    BG = AddImage("BG", 0, 0, true);
    BG->Align = alClient;
    Image1 = AddImage("Image1");
    Image1->Align = alClient;
    Image2 = AddImage("Image2", 100, 120);
    Image3 = AddImage("Image3", 110, 170);
    Image4 = AddImage("Image4", 110, 170);
    Image5 = AddImage("Image5", 100, 120);
    for (int i = 0; i < 6; ++i) Osk[i] = AddImage("Osk" + std::to_string(i + 1), 100, 120);
    for (int i = 0; i < 6; ++i) Peep[i] = AddImage("Peep" + std::to_string(i + 1), 62, 99);
    for (int i = 0; i < 4; ++i) Monster[i] = AddImage("Monster" + std::to_string(i + 1), 100, 120);
    Timer1 = AddTimer("Timer1", 1);
    Timer2 = AddTimer("Timer2", 1);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}
