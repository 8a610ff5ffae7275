// The dialog's control logic: which controls show on which tab and type, the
// value labels, the portrait, the colour pickers, the music test, OK, Cancel.
#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"

namespace {

// Keeps the dialog's controls in step with one another and carries out its buttons. The settings
// live in the controls themselves: handlers react to a change by calling an Update method, which
// works out visibility, enabling or text afresh from the controls' present state. OK writes that
// state to the file, and the music test borrows a player that may be absent, which counts here as
// not playing.
bool Playing(TMediaPlayer* player) {
    return player && player->Mode() == mpPlaying;
}

}  // namespace

void TConfigFrm::FormCreate() {
    LoadSettings();
}

void TConfigFrm::FormShow() {
    PreparePreview();
    // Loaded on the first show only; later shows find the picture in place.
    if (!Logo->HasPicture()) Logo->LoadFromResourceName("Logo");
    if (!Info->HasPicture()) Info->LoadFromResourceName("Info");
    UpdateTabPage();
    UpdateThemeLabel();
    if (Type1->ItemIndex == 0) UpdateVortexSizeLabel();
    else if (Type1->ItemIndex == 3) UpdateSolidVortexSizeLabel();
    UpdateMusicControls();
    UpdateHeadPicture();
    // Started last, because each tick draws with the model and palette that PreparePreview sets
    // up.
    Timer1->Enabled = true;
}

void TConfigFrm::FormHide() {
    Timer1->Enabled = false;
}

// The player belongs to the flight form, so a test tune has to be stopped here or it could outlast
// the dialog.
void TConfigFrm::FormClose() {
    WindowState = wsMinimized;
    TMediaPlayer* player = MusicPlayer;
    if (Playing(player)) {
        player->Stop();
        player->Close();
    }
}

void TConfigFrm::OKClick() {
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        // The dialog stays open so the user can try again or cancel.
        if (Application) Application->ShowException(e);
        else ShowErrorBox("Zendrik Screen Saver", e.what());
        return;
    }
    Close();
}

// Writes nothing, but the controls keep their changed values until LoadSettings runs again.
void TConfigFrm::CancelClick() {
    Close();
}

void TConfigFrm::TabControl1Change() { UpdateTabPage(); }
void TConfigFrm::Type1Change() { UpdateTypeControls(); }
void TConfigFrm::TrackBar1Change() { UpdateThemeLabel(); }
void TConfigFrm::VSizeBarChange() { UpdateVortexSizeLabel(); }
void TConfigFrm::VSizeBar2Change() { UpdateSolidVortexSizeLabel(); }
void TConfigFrm::OskelChange() { UpdateHeadPicture(); }

void TConfigFrm::Shape1MouseUp() {
    if (ColorDialog1.Execute()) Shape1->BrushColor = ColorDialog1.Color;
}

void TConfigFrm::Shape2MouseUp() {
    if (ColorDialog1.Execute()) Shape2->BrushColor = ColorDialog1.Color;
}

// A tune is stopped before the controls are updated, since clearing the box disables the Test
// button that would otherwise stop it.
void TConfigFrm::MusicBoxClick() {
    TMediaPlayer* player = MusicPlayer;
    if (Playing(player)) {
        TestBtn->Caption = "Test";
        player->Stop();
        player->Close();
    }
    UpdateMusicControls();
}

// Only greys the volume box; its tick stays and is saved as it stands.
void TConfigFrm::SoundBoxClick() {
    VolBox->Enabled = SoundBox->Checked.get();
}

void TConfigFrm::TestBtnClick() {
    TMediaPlayer* player = MusicPlayer;
    if (!player || !PlayTheme) return;
    // The player's mode, not the caption, decides whether this click stops or starts.
    if (Playing(player)) {
        TestBtn->Caption = "Test";
        player->Stop();
        player->Close();
        return;
    }
    TestBtn->Caption = "Stop";
    try {
        // A false result only restores the caption; an exception also clears the music box.
        if (!PlayTheme(*player, TrackBar1->Position)) TestBtn->Caption = "Test";
    } catch (const std::exception&) {
        TestBtn->Caption = "Test";
        MusicBox->Checked = false;
    }
}

void TConfigFrm::UpdateTabPage() {
    bool about = TabControl1->TabIndex == 0;
    Info->Visible = about;
    Memo1->Visible = about;
    Image2->Visible = about;
    for (TControl* c : std::initializer_list<TControl*>{Label6, Oskel, Type1, Shape1, Shape2, MusicBox, GroupBox1,
                                                         GroupBox2, GroupBox3, GroupBox4})
        c->Visible = !about;
    Logo->Left = about ? 8 : 19;
    Label3->Left = about ? 16 : 25;
    Label4->Left = about ? 80 : 89;
    // Has to come last: the loop above shows Label6 and the colour shapes for every type, and this
    // hides them again for Starfield, Space and Random. On the "About" tab it may show them, but
    // their parent GroupBox1 is hidden.
    UpdateTypeControls();
}

void TConfigFrm::UpdateTypeControls() {
    int type = Type1->ItemIndex;
    bool vortex = type == 0, solid = type == 3, random = type == 4;
    Label1->Visible = vortex || solid;
    Label2->Visible = vortex || solid;
    Label6->Visible = vortex || solid;
    Shape1->Visible = vortex || solid;
    Shape2->Visible = vortex || solid;
    VSizeBar->Visible = vortex;
    VSizeBar2->Visible = solid;
    Scattered->Visible = solid;
    IncludeSV->Visible = random;
    Label9->Visible = random;
    // Both size bars share Label2, so a change of type must rewrite it from the bar now showing.
    if (vortex) UpdateVortexSizeLabel();
    else if (solid) UpdateSolidVortexSizeLabel();
}

void TConfigFrm::UpdateThemeLabel() {
    int pos = TrackBar1->Position;
    // Positions 0 to 3 read as themes 1 to 4; position 4 reads "Random".
    Label5->Caption = pos >= 0 && pos <= 3 ? std::to_string(pos + 1) : std::string("Random");
}

void TConfigFrm::UpdateMusicControls() {
    bool music = MusicBox->Checked;
    TrackBar1->Enabled = music;
    Label5->Enabled = music;
    Label7->Enabled = music;
    TestBtn->Enabled = music;
}

void TConfigFrm::UpdateVortexSizeLabel() {
    Label2->Caption = std::to_string(VSizeBar->Position.get());
}

void TConfigFrm::UpdateSolidVortexSizeLabel() {
    Label2->Caption = std::to_string(VSizeBar2->Position.get());
}

void TConfigFrm::UpdateHeadPicture() {
    int hero = Oskel->ItemIndex;
    // Both "Random" entries, 0 and 3, and no selection end at "HeadR".
    Head->LoadFromResourceName(hero == 1 ? "Head4" : hero == 2 ? "Head8" : "HeadR");
}
