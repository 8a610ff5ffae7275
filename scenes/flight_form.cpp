// TForm1's design: the flight window and its components.
#include "scenes/flight_form.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm("Form1") {
    BorderStyle = bsNone;
    Color = clBlack;
    StayOnTop = true;
    WindowState = wsMaximized;

    Image1 = AddImage("Image1");
    BG = AddImage("BG");
    Room1 = AddImage("Room1");
    Room2 = AddImage("Room2");
    Console1 = AddImage("Console1");
    Console2 = AddImage("Console2");
    Console3 = AddImage("Console3");
    Console4 = AddImage("Console4");
    Console5 = AddImage("Console5");
    Console6 = AddImage("Console6");
    ConsoleMask = AddImage("ConsoleMask");
    for (TImage* img : {Room1, Room2, Console1, Console2, Console3, Console4, Console5, Console6, ConsoleMask})
        img->AutoSize = true;
    MediaPlayer1 = std::make_unique<TMediaPlayer>(this);
    Timer1 = AddTimer("Timer1", 1);
    Timer2 = AddTimer("Timer2", 75);
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}
