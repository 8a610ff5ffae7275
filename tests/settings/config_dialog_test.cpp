// The dialog's control logic: tabs, type-dependent controls, labels, the
// portrait, colour pickers, sound and music boxes, OK and Cancel.
#include "config_fixture.h"
#include "platform/inifile.h"

namespace {

// These tests drive a headless settings dialog the way a user would, through selections, toggles
// and clicks, and then check the control properties that result. Load builds the form and its
// handlers do the rest. Tests about saving read the settings file back from disk under section S,
// which must equal the header that WithText writes. Each Load destroys the form of the one before,
// so a pointer kept from an earlier call is dead.
const char* const S = "Tilvane Screen Saver";

// Visible ones among the ten controls that follow the type.
std::string VisibleTypeControls(TConfigFrm* f) {
    // Names come out in list order, each with a trailing space, so the expected strings must keep
    // both. Only a control's own Visible flag counts, not that of its parents.
    std::string out;
    for (TControl* c : std::initializer_list<TControl*>{f->Label1, f->Label2, f->Label6, f->Shape1, f->Shape2,
                                                         f->VSizeBar, f->VSizeBar2, f->Scattered, f->IncludeSV,
                                                         f->Label9})
        if (c->Visible) out += c->Name + " ";
    return out;
}

TEST_F(ConfigTest, TypeDecidesWhichControlsShow) {
    struct Case {
        int type;
        const char* visible;
    } cases[] = {
        {0, "Label1 Label2 Label6 Shape1 Shape2 VSizeBar "},
        {1, ""},
        {2, ""},
        {3, "Label1 Label2 Label6 Shape1 Shape2 VSizeBar2 Scattered "},
        {4, "IncludeSV Label9 "},
    };
    TConfigFrm* f = Load(nullptr);
    // The tab switch also changes some of these controls, so it has to come before the types are
    // tried.
    f->TabControl1->UserSelect(1);
    // One form runs through all the types, so leftovers count as failures: going from 3 to 4 must
    // hide seven controls and show two.
    for (const Case& c : cases) {
        f->Type1->UserSelect(c.type);
        EXPECT_EQ(VisibleTypeControls(f), c.visible) << c.type;
        EXPECT_TRUE(f->SpeedBar->Visible && f->Label8->Visible && f->Type1->Visible);
    }
}

TEST_F(ConfigTest, TabsShowTheirControlsAndShiftTheLogo) {
    TConfigFrm* f = Load(WithText("Type=1\n"));
    f->TabControl1->UserSelect(1);
    // The switch shows Label6 and the shapes, then the type hides them again.
    EXPECT_EQ(VisibleTypeControls(f), "");
    EXPECT_FALSE(f->Info->Visible || f->Memo1->Visible || f->Image2->Visible);
    EXPECT_TRUE(f->GroupBox1->Visible && f->GroupBox2->Visible && f->GroupBox3->Visible && f->GroupBox4->Visible);
    EXPECT_TRUE(f->Oskel->Visible && f->Type1->Visible && f->MusicBox->Visible);
    // The logo moves by 11 (8 to 19), but both labels move by 9 (16 to 25 and 80 to 89).
    EXPECT_EQ(f->Logo->Left, 19);
    EXPECT_EQ(f->Label3->Left, 25);
    EXPECT_EQ(f->Label4->Left, 89);

    f->TabControl1->UserSelect(0);
    EXPECT_TRUE(f->Info->Visible && f->Memo1->Visible && f->Image2->Visible);
    EXPECT_FALSE(f->GroupBox1->Visible || f->GroupBox2->Visible || f->GroupBox3->Visible || f->GroupBox4->Visible);
    EXPECT_FALSE(f->Oskel->Visible || f->Label6->Visible || f->Shape1->Visible || f->MusicBox->Visible);
    EXPECT_EQ(f->Logo->Left, 8);
    EXPECT_EQ(f->Label3->Left, 16);
    EXPECT_EQ(f->Label4->Left, 80);
}

TEST_F(ConfigTest, ShowingTheDialogLabelsTheVisibleSizeBar) {
    // The two sizes differ so that the label tells which bar it was read from: 44 for type 3, 20
    // for type 0.
    TConfigFrm* f = Load(WithText("Type=3\nVortexSize=20\nSolidVortexSize=44\nTheme=4\n"));
    f->FormShow();
    EXPECT_EQ(f->Label2->Caption.get(), "44");
    EXPECT_EQ(f->Label5->Caption.get(), "Random");
    EXPECT_TRUE(f->Timer1->Enabled);
    f->Type1->UserSelect(0);
    EXPECT_EQ(f->Label2->Caption.get(), "20");
    // Setting Position from code fires OnChange, so the label follows without a simulated user
    // action.
    f->VSizeBar->Position = 6;
    EXPECT_EQ(f->Label2->Caption.get(), "6");
    f->FormHide();
    EXPECT_FALSE(f->Timer1->Enabled);
}

TEST_F(ConfigTest, ThemeLabelFollowsTheSlider) {
    TConfigFrm* f = Load(nullptr);
    const char* want[] = {"1", "2", "3", "4", "Random"};
    for (int pos : {0, 1, 2, 3, 4}) {
        f->TrackBar1->Position = pos;
        // Setting a position the slider already holds fires no change, so the label is refreshed
        // explicitly for every value.
        f->UpdateThemeLabel();
        EXPECT_EQ(f->Label5->Caption.get(), want[pos]);
    }
}

TEST_F(ConfigTest, PortraitFollowsTheHeroList) {
    TConfigFrm* f = Load(nullptr);
    f->FormShow();
    // These are the colours SetUp registers for the solid head pictures, so a single pixel
    // identifies the picture.
    const TColor want[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFF0000};  // HeadR, Head4, Head8, HeadR
    for (int i : {1, 2, 3, 0}) {
        f->Oskel->UserSelect(i);
        // An assertion, because the next line dereferences the picture.
        ASSERT_TRUE(f->Head->HasPicture());
        EXPECT_EQ(f->Head->Picture()->Canvas()->Pixel(5, 5), want[i]) << i;
    }
    f->Oskel->UserSelect(3);
    SaveSettings();
    EXPECT_EQ(TIniFile(IniPath()).ReadInteger(S, "Oskel", -1), 3);  // the second "Random" is stored as 3
}

TEST_F(ConfigTest, SoundBoxDisablesButKeepsTheVolumeCheck) {
    TConfigFrm* f = Load(nullptr);
    f->SoundBox->UserToggle();
    EXPECT_FALSE(f->VolBox->Enabled);
    EXPECT_TRUE(f->VolBox->Checked);
    SaveSettings();
    // The saved value comes from the check mark, not from whether the box is enabled.
    EXPECT_EQ(TIniFile(IniPath()).ReadString(S, "Volume", ""), "1");
    f->SoundBox->UserToggle();
    EXPECT_TRUE(f->VolBox->Enabled);
}

TEST_F(ConfigTest, MusicBoxEnablesTheThemeControls) {
    TConfigFrm* f = Load(WithText("Music=0\n"));
    f->FormShow();
    for (TControl* c : std::initializer_list<TControl*>{f->TrackBar1, f->Label5, f->Label7, f->TestBtn})
        EXPECT_FALSE(c->Enabled) << c->Name;
    f->MusicBox->UserToggle();
    for (TControl* c : std::initializer_list<TControl*>{f->TrackBar1, f->Label5, f->Label7, f->TestBtn})
        EXPECT_TRUE(c->Enabled) << c->Name;
    f->MusicBox->UserToggle();
    for (TControl* c : std::initializer_list<TControl*>{f->TrackBar1, f->Label5, f->Label7, f->TestBtn})
        EXPECT_FALSE(c->Enabled) << c->Name;
    // A second round shows that switching off leaves the controls able to come back.
    f->MusicBox->UserToggle();
    for (TControl* c : std::initializer_list<TControl*>{f->TrackBar1, f->Label5, f->Label7, f->TestBtn})
        EXPECT_TRUE(c->Enabled) << c->Name;
}

TEST_F(ConfigTest, ColourPickersShareOneDialog) {
    TConfigFrm* f = Load(nullptr);
    std::vector<TColor> offered;
    TColor answer = 0x0000FF;
    bool accept = true;
    // The hook is static and captures locals by reference, so it must be cleared before the test
    // returns. It writes its answer even when cancelling, which proves that the dialog discards a
    // refused colour.
    TColorDialog::TestAnswer = [&](TColor& c) { offered.push_back(c); c = answer; return accept; };
    f->Shape1->OnMouseUp();
    EXPECT_EQ(f->Shape1->BrushColor, 0x0000FFu);
    answer = 0x00FF00;
    accept = false;
    f->Shape2->OnMouseUp();  // cancelled: no change
    EXPECT_EQ(f->Shape2->BrushColor, 0x800000u);
    accept = true;
    // The refused 0x00FF00 was not kept, so this third opening offers 0x0000FF again.
    f->Shape2->OnMouseUp();
    EXPECT_EQ(f->Shape2->BrushColor, 0x00FF00u);
    TColorDialog::TestAnswer = nullptr;
    // Black the first time, then the last accepted colour; never the shape's.
    EXPECT_EQ(offered, (std::vector<TColor>{0x000000, 0x0000FF, 0x0000FF}));
}

TEST_F(ConfigTest, OkSavesAndClosesCancelOnlyCloses) {
    TConfigFrm* f = Load(nullptr);
    f->Type1->UserSelect(2);
    f->Cancel->Click();
    EXPECT_EQ(f->WindowState, wsMinimized);
    // Load(nullptr) writes no file, so one found here could only come from Cancel.
    EXPECT_FALSE(std::filesystem::exists(IniPath()));

    f = Load(nullptr);
    f->Type1->UserSelect(2);
    f->OK->Click();
    EXPECT_EQ(f->WindowState, wsMinimized);
    EXPECT_EQ(TIniFile(IniPath()).ReadInteger(S, "Type", -1), 2);
}

TEST_F(ConfigTest, FailedSaveShowsTheErrorAndKeepsTheDialogOpen) {
    // A regular file in place of the folder makes the save fail even for root, which permission
    // bits might not.
    WriteText(dir.File("blocked"), "a file where the folder should be");
    // SetUp sets this variable again for each test, so it needs no restoring.
    setenv("XDG_CONFIG_HOME", dir.File("blocked").c_str(), 1);
    TConfigFrm* f = Load(nullptr);
    testing::internal::CaptureStderr();
    f->OK->Click();
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find(dir.File("blocked")), std::string::npos) << shown;
    EXPECT_EQ(f->WindowState, wsNormal);
}

TEST_F(ConfigTest, MusicControlsNeedNoFlightForm) {
    TConfigFrm* f = Load(nullptr);
    // The fixture creates only the config form, so these handlers run without any other; getting
    // through them without a crash is part of the check.
    f->TestBtn->Click();
    f->MusicBox->UserToggle();
    f->FormClose();
    EXPECT_EQ(f->TestBtn->Caption.get(), "Test");
}

}  // namespace
