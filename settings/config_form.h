// TConfigFrm: the settings dialog, and in every mode the live settings store.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "settings/preview_state.h"
#include "settings/settings_values.h"

struct BackgroundStyle;

class TConfigFrm : public TForm, public TControlHost {
public:
    TConfigFrm();
    ~TConfigFrm() override;

    TTabControl* TabControl1;
    TImage* Logo;
    TImage* Info;
    TImage* Image1;  // the preview's drawing surface (hidden)
    TImage* Image2;  // the visible preview
    TLabel* Label3;  // version
    TLabel* Label4;  // date
    TMemo* Memo1;    // credits
    TGroupBox* GroupBox3;
    TImage* Head;
    TComboBox* Oskel;
    TGroupBox* GroupBox2;
    TCheckBox* MusicBox;
    TLabel* Label7;
    TLabel* Label5;
    TTrackBar* TrackBar1;
    TBitBtn* TestBtn;
    TGroupBox* GroupBox1;
    TComboBox* Type1;
    TLabel* Label6;
    TCheckBox* IncludeSV;
    TLabel* Label9;
    TShape* Shape1;
    TShape* Shape2;
    TLabel* Label1;
    TLabel* Label2;
    TScrollBar* VSizeBar;
    TScrollBar* VSizeBar2;
    TCheckBox* Scattered;
    TLabel* Label8;
    TScrollBar* SpeedBar;
    TGroupBox* GroupBox4;
    TCheckBox* SoundBox;
    TCheckBox* VolBox;
    TButton* OK;
    TButton* Cancel;
    TTimer* Timer1;
    TColorDialog ColorDialog1;

    PreviewState Preview;  // the turning ship on the "About" tab

    RunTimeValues Values;     // what LoadSettings derives for the run
    SettingsValues Settings;  // the stored keys with no control

    // The Test button plays on the flight form's music player, the way the
    // flight starts its music; the flight form hands both over when it is
    // made. Without them the button does nothing.
    TMediaPlayer* MusicPlayer = nullptr;
    bool (*PlayTheme)(TMediaPlayer& player, int theme) = nullptr;

    // Every control, in creation order (parents before children).
    const std::vector<std::unique_ptr<TControl>>& Controls() const override { return controls_; }
    TControl* ImageParent(const TImage* image) const override;

    void FormCreate();
    void FormShow();
    void FormHide();
    void FormClose();
    void OKClick();
    void CancelClick();
    void TabControl1Change();
    void Type1Change();
    void TrackBar1Change();
    void VSizeBarChange();
    void VSizeBar2Change();
    void OskelChange();
    void Shape1MouseUp();
    void Shape2MouseUp();
    void MusicBoxClick();
    void SoundBoxClick();
    void TestBtnClick();
    void Timer1Timer();
    void PreparePreview();  // the preview's part of FormShow
    // The background's values the settings give: the choices loaded at start
    // and the dialog's controls. A flight adds its own (Space's mode, cruising).
    BackgroundStyle BackgroundSettings();

    void UpdateTabPage();
    void UpdateTypeControls();
    void UpdateThemeLabel();
    void UpdateMusicControls();  // the theme slider, its labels and Test follow the music box
    void UpdateVortexSizeLabel();
    void UpdateSolidVortexSizeLabel();
    void UpdateHeadPicture();

private:
    TImage* PlaceImage(const char* name, TControl* parent, int l, int t, int w, int h, bool visible);
    std::vector<std::unique_ptr<TControl>> controls_;
    std::map<const TImage*, TControl*> imageParents_;
};

extern TConfigFrm* ConfigFrm;
