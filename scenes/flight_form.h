// TForm1: the flight and the console room, and the music player.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/forms.h"
#include "render3d/renderer.h"
#include "scenes/console_room.h"
#include "scenes/saver_input.h"

struct FrameSize {
    std::int32_t width, height;
};

// The flight's own state: the background's mode, the phase, the fades and
// the frame box.
struct FlightState {
    std::int32_t SpaceMode = 0;
    bool Cruising = false;
    std::int32_t CruiseFrames = 0;
    std::int32_t FadeCounter = 100;
    bool FadingIn = true;
    std::int32_t FadeCycles = 0;
    TColor TargetPalette[kPaletteSize]{};
    TColor SavedPalette[kPaletteSize]{};
    TRect FlightRect{};
    TRect LastShipRect{32000, 32000, -32000, -32000};
    FrameSize KeepSize{-32000, -32000};
};

class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    TImage* Image1;  // frame buffer of the flight
    TImage* BG;      // screen-sized composition surface (Solid Vortex)
    TImage* Room1;
    TImage* Room2;
    TImage* Console1;
    TImage* Console2;
    TImage* Console3;
    TImage* Console4;
    TImage* Console5;
    TImage* Console6;
    TImage* ConsoleMask;
    TImageList Console{156, 69};
    TImageList Rotor{38, 46};
    std::unique_ptr<TMediaPlayer> MediaPlayer1;
    TTimer* Timer1;  // flight frame, 1 ms
    TTimer* Timer2;  // console room, 75 ms

    // The renderer's state, shared with the landing form: whichever scene
    // runs sets it on entry.
    std::shared_ptr<Renderer> Render;
    SaverInputState Input;  // what the input filter keeps for the run
    ConsoleRoomState room;
    FlightState flight;
    std::unique_ptr<TBitmap> RotorPictures[3];

    void FormCreate();
    void FormShow();
    void FormHide();
    void FormClose();
    void FormResize();
    void Timer1Timer();
    void Timer2Timer();
    void MediaPlayer1Notify();
    void StopSaver(TMsg& msg, bool& handled);

    // What the backgrounds draw on: this form, its frame image at the frame
    // box, and the composition surface.
    BackgroundTarget FlightTarget();

private:
    // The part of the frame buffer drawn on since it was last cleared: the
    // rest is still black, so each frame clears only this.
    struct DrawnArea : DirtySink {
        TCanvas* canvas = nullptr;  // the frame buffer's canvas, once watched
        TRect box;
        void MarkDirty(const TRect& r) override;
    };
    DrawnArea frameDrawn_;
    void ClearFrameBuffer();

    // The Solid Vortex's picture is BG's, shown whole on the form every
    // frame. Once the form holds all of it (same size), the tunnel is drawn
    // straight onto the form and BG is left behind; before anything else
    // changes the form (a repaint, a resize, another scene), the picture is
    // copied back into BG, so the next frame finds BG as it would have been.
    struct PictureOnForm : ChangeWatch {
        TForm1* form = nullptr;
        bool held = false;  // the form holds the picture, BG is behind
        void BeforeChange(TCanvas* canvas) override;
    };
    PictureOnForm pictureOnForm_;
    void PresentSolidFrame(const TRect& used);
};

extern TForm1* Form1;

void FadeStep();
void ConsoleRoomStep();

// The settings and flight values the renderer's tables and backgrounds read,
// as they are now.
BackgroundStyle SceneStyle();
// DrawFace for a scene: a face the canvas cannot fill ends the run (the flight
// form closes) and the drawing goes on.
void DrawShipFace(const Renderer& render, Face& face, TCanvas* canvas, std::int32_t threshold);
