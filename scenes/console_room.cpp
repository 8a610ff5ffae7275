// The console-room interlude: the ship's interior on the black flight form,
// with its console lights, the column, the walking hero and sometimes the
// companion, to a hum or a greeting. It ends by starting the flight.
#include "scenes/console_room.h"

#include <cstdlib>

#include "media/sound.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/settings_values.h"

bool RoomSetupPending = true;
std::int32_t RoomTicks = 0;
RoomPoint RoomPos{0, 0};
RoomWalker RoomHero{0, 0, 0, 0};
RotorMotion RotorPos{0, 0, 1};
std::int32_t RotorFrame = 0;
std::int32_t ConsoleFrame = 0;
RoomCompanionState RoomCompanion{false, 0, 0, 0, 0};

namespace {

// 0 <= result < |spare|, or 0 when the picture fits exactly.
std::int32_t SpareOffset(int spare)
{
    return spare == 0 ? 0 : rand() % spare;
}

void SetUpRoom(TForm1* f)
{
    f->Room2->Width = f->Room1->Width;
    f->Room2->Height = f->Room1->Height;
    f->Room2->Picture()->SetSize(f->Room1->Width, f->Room1->Height);

    RotorPos.x = 206;
    RotorPos.y = 118;
    RoomHero.x = -60;
    RoomHero.y = 122;
    RoomHero.frame = 0;
    RoomTicks = 0;

    RoomCompanion.shown = false;
    if (SceneHero == 1 && rand() % 4 == 0) {
        RoomCompanion.shown = true;
        RoomCompanion.y = 150;
        if (rand() % 2 == 0) {
            RoomCompanion.x = 400;
            RoomCompanion.step = -(rand() % 2 + 1);
            RoomCompanion.image = 5;
        } else {
            RoomCompanion.x = 100;
            RoomCompanion.step = rand() % 2 + 1;
            RoomCompanion.image = 4;
        }
    }

    RoomPos.x = SpareOffset(f->ClientWidth() - f->Room2->Width);
    RoomPos.y = SpareOffset(f->ClientHeight() - f->Room2->Height);

    // A landing may have left the volume lowered.
    if (VolumeEffectsEnabled) RestoreWaveVolume();
    if (SoundEnabled) {
        if (RoomCompanion.shown) PlayEffect("ToboHello");
        else PlayLoop("Hum");
    }
    RoomSetupPending = false;
}

// Frames 0 and 2 last 3 ticks at 1 pixel a tick, frames 1 and 3 two ticks at
// 4 pixels; the step follows the frame the tick started with.
void StepHero()
{
    const bool stride = RoomHero.frame == 1 || RoomHero.frame == 3;
    RoomHero.frameTicks += 1;
    if (RoomHero.frameTicks > (stride ? 1 : 2)) {
        RoomHero.frameTicks = 0;
        RoomHero.frame = (RoomHero.frame + 1) % 4;
    }
    RoomHero.x += stride ? 4 : 1;
    if (RoomHero.x > 70 && RoomHero.x < 140 && RoomHero.y > 95) RoomHero.y -= 1;
}

void EndRoom(TForm1* f)
{
    RoomSetupPending = true;
    f->Timer2->Enabled = false;
    f->Canvas()->Brush.Color = clBlack;
    f->Canvas()->FillRect(f->ClientRect());
    f->Timer1->Enabled = true;
    RoomTicks = 0;
    StopSound("Hum");
}

}  // namespace

void ConsoleRoomStep()
{
    TForm1* f = Form1;
    if (RoomSetupPending) SetUpRoom(f);

    TCanvas* room = f->Room2->Canvas();
    room->Draw(0, 0, f->Room1->Picture());

    StepHero();
    Form2->ImageList1.Draw(room, RoomHero.x, RoomHero.y, RoomHero.frame);
    if (rand() % 50 == 0) {
        if (SceneHero == 1) room->Draw(RoomHero.x + 49, RoomHero.y + 11, Form2->BlinkBitmap.get());
        else room->Draw(RoomHero.x + 45, RoomHero.y + 9, Form2->BlinkBitmap.get());
    }

    RotorPos.y += RotorPos.step;
    if (RotorPos.y > f->Rotor.Height + 103 || RotorPos.y < 119) RotorPos.step = -RotorPos.step;
    f->Rotor.Draw(room, RotorPos.x, RotorPos.y, RotorFrame);

    f->Console.Draw(room, 147, 164, ConsoleFrame);

    if (RoomCompanion.shown) {
        RoomCompanion.x += RoomCompanion.step;
        Form2->ImageList3.Draw(room, RoomCompanion.x, 150, RoomCompanion.image);
    }

    f->Canvas()->Draw(RoomPos.x, RoomPos.y, f->Room2->Picture());

    const std::int32_t old = RoomTicks;
    RoomTicks += 1;
    if (old == 200) EndRoom(f);

    // The frames the next tick shows. Once the column has moved on from its
    // first image it alternates between the other two.
    const std::int32_t c = RoomTicks;
    if (c % 3 == 0) ConsoleFrame = (ConsoleFrame + 1) % 6;
    if (c % 5 == 0) RotorFrame = RotorFrame == 2 ? 1 : RotorFrame + 1;
}

void TForm1::Timer2Timer()
{
    ConsoleRoomStep();
}
