// TForm1: the flight and the console room, and the music player.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/forms.h"
#include "render3d/renderer.h"
#include "scenes/saver_input.h"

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
};

extern TForm1* Form1;

// Flight state read by the renderer and the landing scene.
extern std::int32_t SpaceMode;
extern bool Cruising;
extern std::int32_t CruiseFrames;
extern std::int32_t FadeCounter;
extern bool FadingIn;
extern std::int32_t FadeCycles;
extern TColor TargetPalette[kPaletteSize];
extern TColor SavedPalette[kPaletteSize];
extern TRect FlightRect;
extern TRect LastShipRect;
struct FrameSize {
    std::int32_t width, height;
};
extern FrameSize KeepSize;
extern std::unique_ptr<TBitmap> RotorPictures[3];

void FadeStep();
void ConsoleRoomStep();

// The settings and flight values the renderer's tables and backgrounds read,
// as they are now.
BackgroundStyle SceneStyle();
// DrawFace for a scene: a face the canvas cannot fill ends the run (the flight
// form closes) and the drawing goes on.
void DrawShipFace(const Renderer& render, Face& face, TCanvas* canvas, std::int32_t threshold);
