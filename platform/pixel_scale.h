// The pixel scale: on a large screen the scenes run on a logical screen of
// W/s x H/s and the output shows every logical pixel as an s x s block.
// Where a form still shows its desktop snapshot unchanged, the output shows
// the full-resolution desktop instead, so the desktop's text stays sharp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/graphics.h"

namespace platform {

// max(1, height div 540): 1 at 800x600 and 1280x1024, 2 at 1080p, 4 at 2160p.
int AutomaticPixelScale(int height);
// The scale in force for a real screen of width x height: --pixel-size, else
// the stored setting, else automatic; never so large that the logical screen
// would be empty.
int PixelScaleFor(int width, int height);
// The scale of the running backend's screen.
int PixelScale();

// A form pixel (0x00BBGGRR) as a screen image holds it: with swap, red and
// blue change places and the top byte is full (0xFFRRGGBB); else as it is.
inline std::uint32_t ScreenPixel(TColor c, bool swap) {
    return swap ? 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) : c;
}

// What the settings file says for the run (0: automatic; "": live desktop).
// The command line's --pixel-size and --desktop win over them.
void UseStoredScreenSettings(int pixelSize, const std::string& desktopPicture);
// The desktop picture in force: --desktop, else the stored one, else "".
const std::string& DesktopPictureFile();

// A box-filtered copy of full, one pixel per s x s block (the logical size).
std::unique_ptr<TBitmap> ReducePicture(const TBitmap& full, int s);

// The desktop behind a form: the reduced picture the form shows and the
// full-resolution one the screen shows where that picture is unchanged.
struct SharpDesktop {
    const TBitmap* reduced = nullptr;
    const TBitmap* full = nullptr;
    std::uint64_t capture = 0;  // which capture full is: a new one may reuse the old one's memory
};
// The sharp desktop of form when its snapshot image matches the last capture
// at this scale; {} otherwise (then the form's pixels are simply enlarged).
SharpDesktop SharpDesktopOf(TForm* form, int s);
// Keeps the full-resolution capture (CaptureDesktop).
void KeepFullDesktop(std::unique_ptr<TBitmap> full, int s);

// Writes the logical rectangle r of form enlarged s times into dst, a real
// screen of pitch pixels a row (r clipped to the form). swapRedBlue: the
// screen is 0xAARRGGBB (alpha set), else it takes our 0x00BBGGRR as it is.
// One write per screen pixel; a block of the sharp desktop where the form's
// pixel equals the reduced snapshot's.
void EnlargeRect(const TBitmap& form, TRect r, int s, const SharpDesktop& sharp, std::uint32_t* dst,
                 std::size_t pitch, bool swapRedBlue);

// The logical rectangle r of form (clipped to it) as rectangles where the
// screen shows the sharp desktop (the form's pixel equals the reduced
// snapshot's) and rectangles of drawn pixels, appended to sharpRects and
// drawnRects: together they cover r once. A run of one kind with the same
// ends as the run above it on the row before makes that rectangle taller.
void SplitSharpAndDrawn(const TBitmap& form, TRect r, const SharpDesktop& sharp, std::vector<TRect>& sharpRects,
                        std::vector<TRect>& drawnRects);
// Writes the full-resolution desktop into dst, a real screen of w x h
// pixels and pitch pixels a row, as EnlargeRect writes its sharp blocks.
void CopySharpDesktop(const SharpDesktop& sharp, std::uint32_t* dst, std::size_t pitch, int w, int h,
                      bool swapRedBlue);

// The screen as the output window shows form: real size (tests, --record).
std::unique_ptr<TBitmap> ScreenPicture(TForm& form);

}  // namespace platform
