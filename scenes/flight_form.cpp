// TForm1's design: a black, borderless, topmost, maximised window whose
// images are all off-screen surfaces, with its music player and two timers.
#include "scenes/flight_form.h"

#include "media/sound.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"

TForm1* Form1 = nullptr;

// The landing form is made first and holds the renderer; a flight form on
// its own gets one of its own.
TForm1::TForm1() : TForm("Form1"), Render(Form2 ? Form2->Render : std::make_shared<Renderer>())
{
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
    for (TImage* image : {Room1, Room2, Console1, Console2, Console3, Console4, Console5, Console6, ConsoleMask})
        image->AutoSize = true;
    MediaPlayer1 = std::make_unique<TMediaPlayer>(this);
    // The dialog's Test button plays on this player.
    if (ConfigFrm) {
        ConfigFrm->MusicPlayer = MediaPlayer1.get();
        ConfigFrm->PlayTheme = PlayMusicTheme;
    }
    Timer1 = AddTimer("Timer1", 1);
    Timer2 = AddTimer("Timer2", 75);

    // Handlers go on last: the design values above fire nothing.
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnHide = [this] { FormHide(); };
    OnClose = [this] { FormClose(); };
    OnResize = [this] { FormResize(); };
    MediaPlayer1->OnNotify = [this] { MediaPlayer1Notify(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    pictureOnForm_.form = this;
    Timer2->OnTimer = [this] { Timer2Timer(); };
}

TForm1::~TForm1()
{
    Canvas()->WatchNextChange(nullptr);
    if (ConfigFrm && ConfigFrm->MusicPlayer == MediaPlayer1.get()) ConfigFrm->MusicPlayer = nullptr;
    if (Form1 == this) Form1 = nullptr;
}
