// The Display control panel's preview window, by its handle: painted through
// the device context GetDC gives for it.
#include "platform/preview_window.h"
#include "platform/win32/win32_parts.h"

#include <string>

#include "platform/win32/win32.h"

namespace {

// Blits a 32-bit copy of a picture into a window that this object neither creates nor destroys.
// Draw takes the window's DC on first use and keeps it, then has Prepare build the copy, which
// later calls reuse for the same bitmap. The destructor gives all of it back.
class Win32PreviewWindow : public PreviewWindow {
public:
    explicit Win32PreviewWindow(HWND window) : window_(window) {}
    ~Win32PreviewWindow() override {
        if (dc_) ReleaseDC(window_, dc_);
        // The DC goes first, since GDI won't delete a bitmap that is still selected into one.
        if (pictureDC_) DeleteDC(pictureDC_);
        if (picture_) DeleteObject(picture_);
    }

    State Query() override {
        if (!IsWindow(window_)) return Gone;
        // A hidden parent also gives Unmapped, even if the window's own style says visible.
        return IsWindowVisible(window_) ? Viewable : Unmapped;
    }

    void Draw(const TBitmap& picture, int x, int y) override {
        if (!dc_) dc_ = GetDC(window_);
        if (!dc_ || !Prepare(picture)) return;
        BitBlt(dc_, x, y, width_, height_, pictureDC_, 0, 0, SRCCOPY);
        GdiFlush();
    }

private:
    // The picture as a DIB section, made once: it does not change.
    bool Prepare(const TBitmap& picture) {
        // Only the address is compared; a bitmap at another address has the copy rebuilt.
        if (picture_ && source_ == &picture) return true;
        if (pictureDC_) DeleteDC(pictureDC_);
        if (picture_) DeleteObject(picture_);
        picture_ = nullptr;
        pictureDC_ = nullptr;
        width_ = picture.Width();
        height_ = picture.Height();
        // picture_ is null on this return, so the next Draw tries again.
        if (width_ <= 0 || height_ <= 0) return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        // Negative height puts row 0 at the top, in step with ScanLine(row).
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        picture_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!picture_ || !bits) return false;
        auto* out = static_cast<std::uint32_t*>(bits);
        for (int row = 0; row < height_; ++row) {
            const TColor* in = picture.ScanLine(row);
            for (int col = 0; col < width_; ++col) {
                const TColor c = in[col];
                // Swaps red and blue: 0x00112233 becomes 0x00332211.
                out[std::size_t(row) * width_ + col] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            }
        }
        pictureDC_ = CreateCompatibleDC(dc_);
        SelectObject(pictureDC_, picture_);
        source_ = &picture;
        return true;
    }

    HWND window_;
    HDC dc_ = nullptr;
    HBITMAP picture_ = nullptr;
    HDC pictureDC_ = nullptr;
    const TBitmap* source_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<PreviewWindow> platform::win32::OpenPreviewWindow(unsigned long id) {
    return std::make_unique<Win32PreviewWindow>(reinterpret_cast<HWND>(std::uintptr_t(id)));
}
