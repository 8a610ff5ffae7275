// The console-room interlude's hand-back to the flight. The interlude itself
// is not drawn yet: its tick ends it at once, as its last tick does.
#include "scenes/flight_form.h"

void ConsoleRoomStep() {}

void TForm1::Timer2Timer()
{
    Timer2->Enabled = false;
    Canvas()->Brush.Color = clBlack;
    Canvas()->FillRect(ClientRect());
    Timer1->Enabled = true;
}
