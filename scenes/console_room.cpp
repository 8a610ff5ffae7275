// The console-room interlude: the ship's interior on the black flight form,
// with its console lights, the column, the walking hero and sometimes the
// companion, to a hum or a greeting. It ends by starting the flight.
#include "scenes/console_room.h"

#include <algorithm>
#include <cstdlib>

#include "media/sound.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"

namespace {

// 0 <= result < |spare|, or 0 when the picture fits exactly.
std::int32_t SpareOffset(int spare)
{
    return spare == 0 ? 0 : rand() % spare;
}

void SetUpRoom(TForm1* f)
{
    ConsoleRoomState& room = f->room;
    f->Room2->Width = f->Room1->Width;
    f->Room2->Height = f->Room1->Height;
    f->Room2->Picture()->SetSize(f->Room1->Width, f->Room1->Height);

    room.RotorPos.x = 206;
    room.RotorPos.y = 118;
    room.RoomHero.x = -60;
    room.RoomHero.y = 122;
    room.RoomHero.frame = 0;
    room.RoomTicks = 0;

    room.RoomCompanion.shown = false;
    if (ConfigFrm->Values.SceneHero == 1 && rand() % 4 == 0) {
        room.RoomCompanion.shown = true;
        room.RoomCompanion.y = 150;
        if (rand() % 2 == 0) {
            room.RoomCompanion.x = 400;
            room.RoomCompanion.step = -(rand() % 2 + 1);
            room.RoomCompanion.image = 5;
        } else {
            room.RoomCompanion.x = 100;
            room.RoomCompanion.step = rand() % 2 + 1;
            room.RoomCompanion.image = 4;
        }
    }

    room.RoomPos.x = SpareOffset(f->ClientWidth() - f->Room2->Width);
    room.RoomPos.y = SpareOffset(f->ClientHeight() - f->Room2->Height);

    // A landing may have left the volume lowered.
    if (ConfigFrm->Values.VolumeEffectsEnabled) RestoreWaveVolume();
    if (ConfigFrm->Values.SoundEnabled) {
        if (room.RoomCompanion.shown) PlayEffect("ToboHello");
        else PlayLoop("Hum");
    }
    room.RoomSetupPending = false;
}

// Frames 0 and 2 last 3 ticks at 1 pixel a tick, frames 1 and 3 two ticks at
// 4 pixels; the step follows the frame the tick started with.
void StepHero()
{
    ConsoleRoomState& room = Form1->room;
    const bool stride = room.RoomHero.frame == 1 || room.RoomHero.frame == 3;
    room.RoomHero.frameTicks += 1;
    if (room.RoomHero.frameTicks > (stride ? 1 : 2)) {
        room.RoomHero.frameTicks = 0;
        room.RoomHero.frame = (room.RoomHero.frame + 1) % 4;
    }
    room.RoomHero.x += stride ? 4 : 1;
    if (room.RoomHero.x > 70 && room.RoomHero.x < 140 && room.RoomHero.y > 95) room.RoomHero.y -= 1;
}

void EndRoom(TForm1* f)
{
    ConsoleRoomState& room = f->room;
    room.RoomSetupPending = true;
    f->Timer2->Enabled = false;
    f->Canvas()->Brush.Color = clBlack;
    f->Canvas()->FillRect(f->ClientRect());
    f->Timer1->Enabled = true;
    room.RoomTicks = 0;
    StopSound("Hum");
}

// A sprite's box in Room2, clipped to the room.
void AddDrawn(std::vector<TRect>& drawn, const TBitmap* room, int x, int y, int w, int h)
{
    const TRect box{std::max(x, 0), std::max(y, 0), std::min(x + w, room->Width()), std::min(y + h, room->Height())};
    if (box.Left < box.Right && box.Top < box.Bottom) drawn.push_back(box);
}

}  // namespace

void ConsoleRoomStep()
{
    ConsoleRoomState& state = Form1->room;
    TForm1* f = Form1;
    const bool fresh = state.RoomSetupPending;
    if (fresh) SetUpRoom(f);

    // Only the sprites change the room picture: the ones the last tick drew
    // are put back, not the whole room.
    TCanvas* room = f->Room2->Canvas();
    const TBitmap* work = f->Room2->Picture();
    if (fresh) room->Draw(0, 0, f->Room1->Picture());
    else
        for (const TRect& box : state.RoomDrawn) room->CopyRect(box, f->Room1->Canvas(), box);
    std::vector<TRect> drawn;

    StepHero();
    TImageList& heroes = Form2->ImageList1;
    heroes.Draw(room, state.RoomHero.x, state.RoomHero.y, state.RoomHero.frame);
    AddDrawn(drawn, work, state.RoomHero.x, state.RoomHero.y, heroes.Width, heroes.Height);
    if (rand() % 50 == 0) {
        const TBitmap* blink = Form2->BlinkBitmap.get();
        const int bx = state.RoomHero.x + (ConfigFrm->Values.SceneHero == 1 ? 49 : 45);
        const int by = state.RoomHero.y + (ConfigFrm->Values.SceneHero == 1 ? 11 : 9);
        room->Draw(bx, by, blink);
        AddDrawn(drawn, work, bx, by, blink->Width(), blink->Height());
    }

    state.RotorPos.y += state.RotorPos.step;
    if (state.RotorPos.y > f->Rotor.Height + 103 || state.RotorPos.y < 119) state.RotorPos.step = -state.RotorPos.step;
    f->Rotor.Draw(room, state.RotorPos.x, state.RotorPos.y, state.RotorFrame);
    AddDrawn(drawn, work, state.RotorPos.x, state.RotorPos.y, f->Rotor.Width, f->Rotor.Height);

    f->Console.Draw(room, 147, 164, state.ConsoleFrame);
    AddDrawn(drawn, work, 147, 164, f->Console.Width, f->Console.Height);

    if (state.RoomCompanion.shown) {
        state.RoomCompanion.x += state.RoomCompanion.step;
        TImageList& visitors = Form2->ImageList3;
        visitors.Draw(room, state.RoomCompanion.x, 150, state.RoomCompanion.image);
        AddDrawn(drawn, work, state.RoomCompanion.x, 150, visitors.Width, visitors.Height);
    }

    // While nothing else has drawn on the form since the last tick, it holds
    // the last tick's room: only the sprites' old and new boxes can differ.
    TCanvas* form = f->Canvas();
    if (!fresh && form->Changes() == state.FormChangesAfterRoom) {
        std::vector<TRect> boxes = state.RoomDrawn;
        for (const TRect& box : drawn)
            if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) boxes.push_back(box);  // the console stays put
        for (const TRect& box : boxes)
            form->CopyRect(Bounds(state.RoomPos.x + box.Left, state.RoomPos.y + box.Top, box.Width(), box.Height()), room,
                           box);
    } else {
        form->Draw(state.RoomPos.x, state.RoomPos.y, work);
    }
    state.FormChangesAfterRoom = form->Changes();
    state.RoomDrawn = std::move(drawn);

    const std::int32_t old = state.RoomTicks;
    state.RoomTicks += 1;
    if (old == 200) EndRoom(f);

    // The frames the next tick shows. Once the column has moved on from its
    // first image it alternates between the other two.
    const std::int32_t c = state.RoomTicks;
    if (c % 3 == 0) state.ConsoleFrame = (state.ConsoleFrame + 1) % 6;
    if (c % 5 == 0) state.RotorFrame = state.RotorFrame == 2 ? 1 : state.RotorFrame + 1;
}

void TForm1::Timer2Timer()
{
    ConsoleRoomStep();
}
