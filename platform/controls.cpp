// The dialog's control objects: each property write stores the value, tells
// the view, and fires a handler where a user's change would fire one.
#include "platform/controls.h"

#include <algorithm>

#include "platform/fltk/color_chooser.h"

TControl::TControl(std::string name, TControl* parent, int left, int top, int width, int height)
    : Name(std::move(name)), Parent(parent), Left(left), Top(top), Width(width), Height(height) {
    Left.onSet([this](const int& v) { Left.store(v); Changed(); });
    Top.onSet([this](const int& v) { Top.store(v); Changed(); });
    Visible.onSet([this](const bool& v) { Visible.store(v); Changed(); });
    Enabled.onSet([this](const bool& v) { Enabled.store(v); Changed(); });
    Caption.onSet([this](const std::string& v) { Caption.store(v); Changed(); });
}

TComboBox::TComboBox(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    // An index that names no item leaves the list with no selection.
    ItemIndex.onSet([this](const int& v) {
        ItemIndex.store(v >= 0 && v < int(Items.size()) ? v : -1);
        Changed();
    });
}

void TComboBox::UserSelect(int index) {
    ItemIndex = index;
    if (OnChange) OnChange();
}

TCheckBox::TCheckBox(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    Checked.onSet([this](const bool& v) {
        if (v == Checked.get()) return;
        Checked.store(v);
        Changed();
        if (OnClick) OnClick();
    });
}

void TCheckBox::UserToggle() {
    if (Enabled) Checked = !Checked.get();
}

TTrackBar::TTrackBar(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    Position.onSet([this](const int& v) {
        int clamped = std::clamp(v, Min, std::max(Min, Max));
        if (clamped == Position.get()) return;
        Position.store(clamped);
        Changed();
        if (OnChange) OnChange();
    });
}

TScrollBar::TScrollBar(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    Position.onSet([this](const int& v) {
        int clamped = std::clamp(v, Min, std::max(Min, Max));
        if (clamped == Position.get()) return;
        Position.store(clamped);
        Changed();
        if (OnChange) OnChange();
    });
}

TShape::TShape(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    BrushColor.onSet([this](const TColor& v) { BrushColor.store(v); Changed(); });
}

TLabel::TLabel(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {}

TMemo::TMemo(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {}

TGroupBox::TGroupBox(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {}

TButton::TButton(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {}

TTabControl::TTabControl(std::string name, TControl* parent, int left, int top, int width, int height)
    : TControl(std::move(name), parent, left, top, width, height) {
    TabIndex.onSet([this](const int& v) { TabIndex.store(v); Changed(); });
}

void TTabControl::UserSelect(int index) {
    TabIndex = index;
    if (OnChange) OnChange();
}

std::function<bool(TColor& inOut)> TColorDialog::TestAnswer;

bool TColorDialog::Execute() {
    TColor c = Color;
    bool accepted = TestAnswer ? TestAnswer(c) : RunColorChooser(c);
    if (accepted) Color = c;
    return accepted;
}
