// The dialog's control objects. They hold values and fire handlers without
// any window; the FLTK view shows them as real widgets and follows changes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/property.h"
#include "platform/types.h"

class TControl;
class TComboBox;
class TCheckBox;
class TTrackBar;
class TScrollBar;
class TShape;
class TLabel;
class TMemo;
class TGroupBox;
class TButton;
class TBitBtn;
class TTabControl;

// What a view does with each kind of control. TControl::Accept calls the
// Visit of the control's own class, so a view needs no chain of type tests
// (whose order would matter: a TBitBtn is a TButton too), and a new kind of
// control cannot be left out of a view by mistake.
class ControlVisitor {
public:
    virtual ~ControlVisitor() = default;
    virtual void Visit(TControl& c) = 0;  // a control that only shows its caption
    virtual void Visit(TLabel& c) = 0;
    virtual void Visit(TComboBox& c) = 0;
    virtual void Visit(TCheckBox& c) = 0;
    virtual void Visit(TTrackBar& c) = 0;
    virtual void Visit(TScrollBar& c) = 0;
    virtual void Visit(TShape& c) = 0;
    virtual void Visit(TMemo& c) = 0;
    virtual void Visit(TGroupBox& c) = 0;
    virtual void Visit(TButton& c) = 0;
    virtual void Visit(TBitBtn& c) = 0;
    virtual void Visit(TTabControl& c) = 0;
};

class TControl {
public:
    TControl(std::string name, TControl* parent, int left, int top, int width, int height);
    virtual ~TControl() = default;
    // Calls the visitor's Visit for this control's own class.
    virtual void Accept(ControlVisitor& visitor) { visitor.Visit(*this); }
    const std::string Name;
    TControl* const Parent;
    Property<int> Left, Top;
    int Width, Height;
    Property<bool> Visible{true};
    Property<bool> Enabled{true};
    Property<std::string> Caption;
    // Set by a view to refresh its widget whenever a property changes.
    std::function<void()> OnViewUpdate;

protected:
    void Changed() {
        if (OnViewUpdate) OnViewUpdate();
    }
    // The plain setter: keep the value and show it.
    template <class T>
    void ShowOnSet(Property<T>& property) {
        property.onSet([this, &property](const T& v) {
            property.store(v);
            Changed();
        });
    }
    // A bar's position setter: clamped into min..max; only a change is shown
    // and fires onChange.
    void ClampOnSet(Property<int>& position, const int& min, const int& max, const std::function<void()>& onChange);
};

// Where a control stands on its form (its place inside each control around
// it added up), and what a view shows of it: a control shows only while it
// and every control around it are visible, and takes input only while all of
// them are enabled.
int AbsoluteLeft(const TControl* c);
int AbsoluteTop(const TControl* c);
bool Shown(const TControl* c);
bool Usable(const TControl* c);

// Setting ItemIndex fires nothing; a user's choice fires OnChange.
class TComboBox : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TComboBox(std::string name, TControl* parent, int left, int top, int width, int height);
    std::vector<std::string> Items;
    Property<int> ItemIndex{-1};
    std::function<void()> OnChange;
    void UserSelect(int index);  // what the view calls
};

// Setting Checked to a different value fires OnClick, as a user's click does.
class TCheckBox : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TCheckBox(std::string name, TControl* parent, int left, int top, int width, int height);
    Property<bool> Checked{false};
    std::function<void()> OnClick;
    void UserToggle();
};

// Position is clamped into Min..Max; a change fires OnChange.
class TTrackBar : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TTrackBar(std::string name, TControl* parent, int left, int top, int width, int height);
    int Min = 0, Max = 10, PageSize = 1, Frequency = 1;
    Property<int> Position{0};
    std::function<void()> OnChange;
};

class TScrollBar : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TScrollBar(std::string name, TControl* parent, int left, int top, int width, int height);
    int Min = 0, Max = 100, SmallChange = 1, LargeChange = 1;
    Property<int> Position{0};
    std::function<void()> OnChange;
};

class TShape : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TShape(std::string name, TControl* parent, int left, int top, int width, int height);
    Property<TColor> BrushColor{clWhite};
    std::function<void()> OnMouseUp;
};

class TLabel : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    using TControl::TControl;
};

class TMemo : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    using TControl::TControl;
    std::vector<std::string> Lines;
    bool ReadOnly = true;
};

class TGroupBox : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    using TControl::TControl;
};

class TButton : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    using TControl::TControl;
    std::function<void()> OnClick;
    bool Default = false, CancelKey = false;
    void Click() {
        if (Enabled && OnClick) OnClick();
    }
};

// A button with a two-image glyph (normal, disabled) loaded from a resource.
class TBitBtn : public TButton {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    using TButton::TButton;
    std::string GlyphResource;
};

class TTabControl : public TControl {
public:
    void Accept(ControlVisitor& visitor) override { visitor.Visit(*this); }
    TTabControl(std::string name, TControl* parent, int left, int top, int width, int height);
    std::vector<std::string> Tabs;
    Property<int> TabIndex{0};
    std::function<void()> OnChange;
    void UserSelect(int index);  // a user's switch fires OnChange
};

// The standard colour chooser. Execute() returns true when accepted.
class TColorDialog {
public:
    TColor Color = clBlack;
    bool Execute();
    // Tests answer the dialog instead of a user; unset means the real chooser.
    static std::function<bool(TColor& inOut)> TestAnswer;
};

// A form that carries control objects, as a toolkit view sees it: the
// controls, parents before children, and the control each image sits in.
class TControlHost {
public:
    virtual ~TControlHost() = default;
    virtual const std::vector<std::unique_ptr<TControl>>& Controls() const = 0;
    virtual TControl* ImageParent(const TImage* image) const = 0;  // nullptr: the form
};
