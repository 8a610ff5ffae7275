// The dialog's control objects: each property write stores the value, tells
// the view, and fires a handler where a user's change would fire one.
#include "platform/controls.h"

#include <algorithm>

#include "platform/backend.h"

// Left, Top, Visible, Enabled and Caption reach the view through these setters; Width and Height
// are plain ints, so writing them later tells no view.
TControl::TControl(std::string name, TControl* parent, int left, int top, int width, int height)
    : Name(std::move(name)), Parent(parent), Left(left), Top(top), Width(width), Height(height) {
    ShowOnSet(Left);
    ShowOnSet(Top);
    ShowOnSet(Visible);
    ShowOnSet(Enabled);
    ShowOnSet(Caption);
}

// The setter keeps references to the limits and the handler, so all of them must live as long as
// position. Each write reads them afresh, but changing a limit alone leaves the stored position as
// it was.
void TControl::ClampOnSet(Property<int>& position, const int& min, const int& max,
                          const std::function<void()>& onChange) {
    position.onSet([this, &position, &min, &max, &onChange](const int& v) {
        // std::clamp needs min <= max, so a max below min counts as min: with 5 and 3, every write
        // gives 5.
        int clamped = std::clamp(v, min, std::max(min, max));
        // Compared after clamping: at 10 in 0..10, writing 15 fires nothing.
        if (clamped == position.get()) return;
        // Stored first, so that the view and the handler read the new value.
        position.store(clamped);
        Changed();
        if (onChange) onChange();
    });
}

// A control at 10 inside a group at 20 gives 30; nullptr gives 0.
int AbsoluteLeft(const TControl* c) {
    int x = 0;
    for (; c; c = c->Parent) x += c->Left;
    return x;
}

int AbsoluteTop(const TControl* c) {
    int y = 0;
    for (; c; c = c->Parent) y += c->Top;
    return y;
}

// Hiding a parent leaves its children's own Visible flags unchanged, hence the walk upwards.
bool Shown(const TControl* c) {
    for (; c; c = c->Parent)
        if (!c->Visible) return false;
    return true;
}

bool Usable(const TControl* c) {
    for (; c; c = c->Parent)
        if (!c->Enabled) return false;
    return true;
}

TComboBox::TComboBox(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    // An index that names no item leaves the list with no selection.
    ItemIndex.onSet([this](const int& v) {
        // Items must be filled first: with three items 2 stays and 3 becomes -1, while with none
        // even 0 becomes -1.
        ItemIndex.store(v >= 0 && v < int(Items.size()) ? v : -1);
        Changed();
    });
}

// Fires even when the same item is picked again.
void TComboBox::UserSelect(int index) {
    ItemIndex = index;
    if (OnChange) OnChange();
}

TCheckBox::TCheckBox(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    Checked.onSet([this](const bool& v) {
        // Lets a handler write the same value back without firing itself again.
        if (v == Checked.get()) return;
        Checked.store(v);
        Changed();
        if (OnClick) OnClick();
    });
}

void TCheckBox::UserToggle() {
    // OnClick fires from the setter of Checked, so it isn't called here.
    if (Enabled) Checked = !Checked.get();
}

TTrackBar::TTrackBar(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    // OnChange is still empty here; passed by reference, a handler assigned later is found.
    ClampOnSet(Position, Min, Max, OnChange);
}

TScrollBar::TScrollBar(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    ClampOnSet(Position, Min, Max, OnChange);
}

TShape::TShape(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    ShowOnSet(BrushColor);
}

TTabControl::TTabControl(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    ShowOnSet(TabIndex);
}

void TTabControl::UserSelect(int index) {
    TabIndex = index;
    if (OnChange) OnChange();
}

std::function<bool(TColor& inOut)> TColorDialog::TestAnswer;

bool TColorDialog::Execute() {
    // The chooser edits a copy, so cancelling leaves Color alone.
    TColor c = Color;
    bool accepted = false;
    if (TestAnswer) accepted = TestAnswer(c);
    else if (platform::Toolkit* toolkit = platform::CurrentToolkit()) accepted = toolkit->ChooseColor(c);
    if (accepted) Color = c;
    return accepted;
}
