// TConfigFrm's design: every control with its place, captions, items, ranges
// and starting values, then the handlers wired to the form's methods.
#include "settings/config_form.h"

// Builds the settings dialog in code: the constructor makes each control under its parent, gives
// it a place and starting values, and then connects events to the form's methods. Make puts
// ownership into controls_ and returns a plain pointer for the form's field. Images take a
// separate path through PlaceImage, which notes their parents in a map that ImageParent reads.
// Parents have to be made before their children, because a child is handed its parent's pointer on
// creation.
TConfigFrm* ConfigFrm = nullptr;

namespace {

template <class T>
T* Make(std::vector<std::unique_ptr<TControl>>& all, const char* name, TControl* parent, int l, int t, int w,
        int h, const char* caption = nullptr) {
    auto c = std::make_unique<T>(name, parent, l, t, w, h);
    if (caption) c->Caption = caption;
    // Taken before the move, which leaves c empty. The pointer stays good when the vector grows,
    // since only the unique_ptrs move and not the controls.
    T* raw = c.get();
    all.push_back(std::move(c));
    return raw;
}

// The position goes last: it is clamped into the range.
template <class Bar>
void SetRange(Bar* bar, int min, int max, int position) {
    bar->Min = min;
    bar->Max = max;
    bar->Position = position;
}

}  // namespace

TImage* TConfigFrm::PlaceImage(const char* name, TControl* parent, int l, int t, int w, int h, bool visible) {
    TImage* img = AddImage(name, w, h, visible);
    img->Left = l;
    img->Top = t;
    imageParents_[img] = parent;
    return img;
}

// Gives null for an image that PlaceImage never recorded, and looks it up with find so that a
// query adds no entry.
TControl* TConfigFrm::ImageParent(const TImage* image) const {
    auto it = imageParents_.find(image);
    return it == imageParents_.end() ? nullptr : it->second;
}

TConfigFrm::TConfigFrm() : TForm("ConfigFrm") {
    Caption = "Zendrik Screen Saver Configuration";
    BorderStyle = bsDialog;
    DesignWidth = 441;
    DesignHeight = 296;

    auto& c = controls_;
    // A null parent puts the control directly on the form, as with OK and Cancel below.
    TabControl1 = Make<TTabControl>(c, "TabControl1", nullptr, 8, 8, 425, 249);
    TabControl1->Tabs = {"About", "Settings"};

    Logo = PlaceImage("Logo", TabControl1, 8, 24, 116, 116, true);
    Logo->AutoSize = true;
    Info = PlaceImage("Info", TabControl1, 120, 32, 198, 103, true);
    Info->AutoSize = true;
    // Timer1Timer draws each frame here and copies the full rectangle to the same rectangle of
    // Image2, so the two need equal sizes.
    Image1 = PlaceImage("Image1", TabControl1, 312, 16, 105, 105, false);
    Image2 = PlaceImage("Image2", TabControl1, 312, 24, 105, 105, true);

    // The version macro has to be a string literal, as it is joined to its neighbour at compile
    // time.
    Label3 = Make<TLabel>(c, "Label3", TabControl1, 16, 128, 60, 13, "Version " ZENDRIK_VERSION);
    Label4 = Make<TLabel>(c, "Label4", TabControl1, 80, 128, 80, 13, "Dec 2026");

    Memo1 = Make<TMemo>(c, "Memo1", TabControl1, 8, 160, 409, 73);
    Memo1->Lines = {
        "Zendrik Screen Saver",
        "Version " ZENDRIK_VERSION ", December 2026",
        "",
        "Made by the Zendrik Screen Saver team:",
        "program, pictures, sounds and music are all our own work.",
        "",
        "A tall ship with a lamp on top tumbles through the vortex",
        "and now and then lands on your desktop.",
        "",
        "Any key, a mouse button or a move of the mouse ends the saver.",
    };
    Memo1->ReadOnly = true;

    GroupBox3 = Make<TGroupBox>(c, "GroupBox3", TabControl1, 16, 144, 121, 89, "Oskel");
    Head = PlaceImage("Head", GroupBox3, 42, 16, 36, 36, true);
    Oskel = Make<TComboBox>(c, "Oskel", GroupBox3, 16, 57, 89, 21);
    // The index is the stored value and also the hero number: 1 and 2 are used directly, 0 means a
    // random pick. LoadSettings turns the second "Random", 3, back into 0.
    Oskel->Items = {"Random", "Fourth", "Eighth", "Random"};

    GroupBox2 = Make<TGroupBox>(c, "GroupBox2", TabControl1, 288, 32, 121, 145, "Music");
    MusicBox = Make<TCheckBox>(c, "MusicBox", GroupBox2, 16, 24, 73, 17, "Enabled");
    Label7 = Make<TLabel>(c, "Label7", GroupBox2, 16, 48, 36, 13, "Theme:");
    Label5 = Make<TLabel>(c, "Label5", GroupBox2, 56, 48, 40, 13);
    TrackBar1 = Make<TTrackBar>(c, "TrackBar1", GroupBox2, 8, 64, 105, 41);
    TrackBar1->PageSize = 1;
    TrackBar1->Frequency = 1;
    // Five stops: 0 to 3 are the single themes and 4 is random, as UpdateThemeLabel shows them.
    SetRange(TrackBar1, 0, 4, 4);
    TestBtn = Make<TBitBtn>(c, "TestBtn", GroupBox2, 24, 104, 75, 25, "Test");
    TestBtn->GlyphResource = "TestGlyph";

    GroupBox1 = Make<TGroupBox>(c, "GroupBox1", TabControl1, 152, 32, 121, 201, "Display");
    Type1 = Make<TComboBox>(c, "Type1", GroupBox1, 16, 24, 89, 21);
    // The order carries meaning: the index is stored as "Type", UpdateTypeControls tests for 0, 3
    // and 4, and ChooseSceneBackground replaces 4 with a draw from 0 to 3. Moving an entry would
    // change what existing settings files select.
    Type1->Items = {"Vortex", "Starfield", "Space", "Solid Vortex", "Random"};
    Label6 = Make<TLabel>(c, "Label6", GroupBox1, 24, 56, 72, 13, "Vortex Colours:");
    Label6->Visible = false;
    // This box and Label9 overlap the colour label and shapes; UpdateTypeControls shows one set or
    // the other, never both. Label9 serves as the second line of the box's text.
    IncludeSV = Make<TCheckBox>(c, "IncludeSV", GroupBox1, 16, 56, 61, 17, "Include");
    Label9 = Make<TLabel>(c, "Label9", GroupBox1, 33, 72, 60, 13, "Solid Vortex");
    Shape1 = Make<TShape>(c, "Shape1", GroupBox1, 40, 72, 17, 17);
    Shape1->Visible = false;
    Shape2 = Make<TShape>(c, "Shape2", GroupBox1, 64, 72, 17, 17);
    Shape2->Visible = false;
    Label1 = Make<TLabel>(c, "Label1", GroupBox1, 24, 96, 58, 13, "Vortex Size:");
    Label2 = Make<TLabel>(c, "Label2", GroupBox1, 88, 96, 12, 13, "00");
    VSizeBar = Make<TScrollBar>(c, "VSizeBar", GroupBox1, 16, 112, 89, 16);
    SetRange(VSizeBar, 6, 60, 30);
    // Lies over VSizeBar, with only one shown at a time. Two bars let each vortex type keep its
    // own stored size.
    VSizeBar2 = Make<TScrollBar>(c, "VSizeBar2", GroupBox1, 16, 112, 89, 17);
    SetRange(VSizeBar2, 6, 60, 30);
    Scattered = Make<TCheckBox>(c, "Scattered", GroupBox1, 24, 136, 65, 17, "Unstable");
    Label8 = Make<TLabel>(c, "Label8", GroupBox1, 18, 156, 88, 13, "Materialize Speed");
    SpeedBar = Make<TScrollBar>(c, "SpeedBar", GroupBox1, 16, 172, 89, 16);
    SpeedBar->LargeChange = 10;
    // The 20 holds only until LoadSettings runs, which uses 25 when the file has no "Mat-Speed".
    SetRange(SpeedBar, 10, 90, 20);

    GroupBox4 = Make<TGroupBox>(c, "GroupBox4", TabControl1, 288, 184, 121, 49);
    // The top of -2 sets the box on the group's upper edge, where it stands in for the caption
    // GroupBox4 lacks.
    SoundBox = Make<TCheckBox>(c, "SoundBox", GroupBox4, 8, -2, 57, 17, "Sounds");
    SoundBox->Checked = true;
    VolBox = Make<TCheckBox>(c, "VolBox", GroupBox4, 16, 20, 97, 17, "Volume Effects");
    VolBox->Checked = true;

    OK = Make<TButton>(c, "OK", nullptr, 280, 264, 73, 25, "OK");
    OK->Default = true;
    Cancel = Make<TButton>(c, "Cancel", nullptr, 360, 264, 73, 25, "Cancel");
    Cancel->CancelKey = true;

    // Made switched off; FormShow and FormHide turn it on and off.
    Timer1 = AddTimer("Timer1", 1, false);

    // Handlers go on last: the design values above fire nothing.
    OnCreate = [this] { FormCreate(); };
    // Each handler captures this, so the form must stay at one address for as long as events can
    // fire.
    OnShow = [this] { FormShow(); };
    OnHide = [this] { FormHide(); };
    OnClose = [this] { FormClose(); };
    OK->OnClick = [this] { OKClick(); };
    Cancel->OnClick = [this] { CancelClick(); };
    TabControl1->OnChange = [this] { TabControl1Change(); };
    Type1->OnChange = [this] { Type1Change(); };
    TrackBar1->OnChange = [this] { TrackBar1Change(); };
    VSizeBar->OnChange = [this] { VSizeBarChange(); };
    VSizeBar2->OnChange = [this] { VSizeBar2Change(); };
    Oskel->OnChange = [this] { OskelChange(); };
    Shape1->OnMouseUp = [this] { Shape1MouseUp(); };
    Shape2->OnMouseUp = [this] { Shape2MouseUp(); };
    MusicBox->OnClick = [this] { MusicBoxClick(); };
    // Scattered, IncludeSV, VolBox and SpeedBar get no handler: no other control depends on them,
    // and saving reads them directly.
    SoundBox->OnClick = [this] { SoundBoxClick(); };
    TestBtn->OnClick = [this] { TestBtnClick(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

TConfigFrm::~TConfigFrm() {
    // The comparison keeps the global intact when it points to a different form from the one being
    // destroyed.
    if (ConfigFrm == this) ConfigFrm = nullptr;
}
