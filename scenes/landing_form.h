// TForm2: the desktop snapshot with the departure and the landings.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/forms.h"
#include "render3d/renderer.h"
#include "scenes/landing_state.h"

class TForm2 : public TForm {
public:
    TForm2();
    ~TForm2() override;

    TImage* BG;      // the desktop snapshot, shown on repaint
    TImage* Image1;  // composite background (hidden)
    TImage* Image2;  // hero work image 100 x 120
    TImage* Image3;  // ship cut-out 110 x 170
    TImage* Image4;  // background cut-out 110 x 170
    TImage* Image5;  // visitor work image 100 x 120
    TImage* Osk[6];
    TImage* Peep[6];
    TImage* Monster[4];
    TImageList ImageList1{100, 120};
    TImageList ImageList2{62, 99};
    TImageList ImageList3{100, 120};
    TTimer* Timer1;  // departure
    TTimer* Timer2;  // landing

    // The renderer's state, shared with the flight form.
    std::shared_ptr<Renderer> Render = std::make_shared<Renderer>();

    // Both scenes: the state (a DepartStep or a LandingStep), whether the
    // next tick of the running scene timer sets the scene up, and whether the
    // departure has played (it plays on the first show only).
    std::int32_t SceneState = 0;
    bool SceneInitPending = true;
    bool Form2ShownBefore = false;
    DepartureState departure;
    LandingState landing;
    MonsterState monsters;

    std::unique_ptr<TBitmap> ToboLeftBitmap, ToboRightBitmap, BlinkBitmap;
    std::unique_ptr<TBitmap> HeroMasks[6], PeepMasks[6], MonsterMasks[4];

    void FormCreate();
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void Timer2Timer();

    // The ship cut-outs being cross-faded.
    Cutout CutoutCurrent{};
    Cutout CutoutTarget{};
};

extern TForm2* Form2;

void BeginLanding(TForm2* form);

void PixelFadeStep(TImage* image, Cutout& current, const Cutout& target, int n);
