// Native windows for the dialog forms: each control object gets a common
// control at its place (tab control, combo boxes, check boxes, trackbar,
// scroll bars, group boxes, static labels, the read-only memo, buttons), the
// form's images are painted from their pictures, and the window follows its
// form's visibility. The controls follow their objects after every loop pass;
// a user's input goes to the objects, whose handlers decide what happens.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/win32/win32_parts.h"
#include "platform/win32/win32.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace {

const char kDialogClass[] = "ZendrikSSDialog";
const char kPictureClass[] = "ZendrikSSPicture";
const char kShapeClass[] = "ZendrikSSShape";
const char kGroupClass[] = "ZendrikSSGroup";
// Ids count up from here in creation order, well above IDOK (1) and IDCANCEL (2), so no control's
// WM_COMMAND can be mistaken for the Enter or Escape key in Message.
constexpr int kFirstId = 100;

COLORREF Resolved(TColor c) { return ColorToRGB(c) & 0x00FFFFFF; }

// A picture of ours as a 32-bit top-down DIB, painted 1:1 at (x, y).
void PaintPicture(HDC dc, const TBitmap* picture, int x, int y, int width, int height) {
    // Clipping to the picture keeps the reads below inside its rows: an 80 x 60 picture in a 100 x
    // 50 area paints 80 x 50 pixels. An empty result returns before a buffer is made.
    width = std::min(width, picture->Width());
    height = std::min(height, picture->Height());
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint32_t> bgr(std::size_t(width) * height);
    for (int row = 0; row < height; ++row) {
        const TColor* src = picture->ScanLine(row);
        for (int col = 0; col < width; ++col) {
            const TColor c = src[col];
            // A TColor has red in its low byte while a 32-bit DIB wants blue there, so the outer
            // bytes change places: 0x00112233 becomes 0x00332211. The top byte is dropped.
            bgr[std::size_t(row) * width + col] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that the first row in the buffer is the top one, matching the
    // order in which the loop filled it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), bgr.data(), &info,
                      DIB_RGB_COLORS);
}

class DialogView;
// DialogProc receives only a window handle, and this map leads from it to the view. The static
// lives inside the function, so it is built on first use.
std::map<HWND, DialogView*>& ViewsByWindow() {
    static std::map<HWND, DialogView*> views;
    return views;
}

// Ties one form to one native window. Each control adds a closure to follows_ that carries the
// object's state to its window, and, if it takes input, a handler in commands_, notifies_ or
// scrolls_ that carries the user's action back to the object. The view keeps plain pointers to the
// form, its controls and images, so these must outlive it.
class DialogView {
public:
    DialogView(TForm* form, TControlHost* host) : form_(form) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        RECT frame{0, 0, form->DesignWidth, form->DesignHeight};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        // The design size is that of the client area; this grows it by the caption and borders so
        // that controls placed by design coordinates fit exactly.
        AdjustWindowRect(&frame, style, FALSE);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        window_ = CreateWindowExA(WS_EX_CONTROLPARENT, kDialogClass, form->Caption.c_str(), style,
                                  (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                                  w, h, nullptr, nullptr, instance, nullptr);
        // The window is entered only after CreateWindowExA returns, so messages sent while it is
        // being created go to DefWindowProcA and not to a half-built view.
        ViewsByWindow()[window_] = this;
        HICON big = static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, 32, 32, 0));
        HICON small = static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, 16, 16, 0));
        if (big) SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        if (small) SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
        // The pages and frames first, then the pictures, then what sits on
        // them: later siblings lie above earlier ones.
        for (auto& c : host->Controls())
            if (dynamic_cast<TTabControl*>(c.get()) || dynamic_cast<TGroupBox*>(c.get())) AddControl(c.get());
        for (auto& image : form->Images()) AddImage(image.get(), host->ImageParent(image.get()));
        for (auto& c : host->Controls())
            if (!dynamic_cast<TTabControl*>(c.get()) && !dynamic_cast<TGroupBox*>(c.get())) AddControl(c.get());
        // Siblings that come later lie on top: put the windows in that order.
        for (HWND hwnd : order_) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The child windows were created hidden and without captions; this first pass gives them
        // their captions, selections and visibility before the dialog is shown.
        Sync();
    }

    ~DialogView() {
        // The entry goes first, so that the messages DestroyWindow sends no longer reach this
        // object. The child windows are destroyed along with their parent.
        ViewsByWindow().erase(window_);
        DestroyWindow(window_);
    }

    HWND Window() const { return window_; }

    // Brings every control up to its object's state.
    void Sync() {
        for (auto& follow : follows_) follow();
        // Comparing with the last caption set spares a title bar update on every loop pass.
        if (caption_ != form_->Caption) {
            caption_ = form_->Caption;
            SetWindowTextA(window_, caption_.c_str());
        }
    }

    // Sends each notification to the handler that AddControl registered for its control. Command,
    // notify and draw messages are looked up by control id, scroll messages by window handle.
    // Whatever finds no case here, or no drawer, falls through to DefWindowProcA.
    LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // Enter and Escape come as IDOK and IDCANCEL through IsDialogMessage.
            if (id == IDOK || id == IDCANCEL) {
                // The first matching button in creation order gets the click. With no match the
                // key is swallowed and nothing happens.
                for (TButton* b : buttons_)
                    if ((id == IDOK && b->Default) || (id == IDCANCEL && b->CancelKey)) {
                        User([b] { b->Click(); });
                        return 0;
                    }
                return 0;
            }
            auto it = commands_.find(id);
            if (it != commands_.end()) it->second(HIWORD(wParam));
            return 0;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            auto it = notifies_.find(int(header->idFrom));
            if (it != notifies_.end()) it->second(header->code);
            // Zero is also the answer that lets a tab control go ahead when it asks with
            // TCN_SELCHANGING.
            return 0;
        }
        case WM_HSCROLL: {
            // WM_HSCROLL carries the control's handle in lParam and no id, which is why scrolls_
            // is keyed by HWND, unlike the other tables.
            auto it = scrolls_.find(reinterpret_cast<HWND>(lParam));
            if (it != scrolls_.end()) it->second(LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            auto it = drawers_.find(int(item->CtlID));
            if (it != drawers_.end()) {
                it->second(item);
                return TRUE;
            }
            break;
        }
        case WM_CLOSE:
            // The form decides what closing means. Passing the message on to DefWindowProcA would
            // destroy the window while the view still holds its handle.
            User([this] { form_->Close(); });
            return 0;
        default:
            break;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

private:
    // Runs a user's action, then shows what its handlers changed.
    void User(const std::function<void()>& action) {
        // The order matters: the handlers run first, then the pending work, and Sync comes last so
        // that the changes of both show at once, without waiting for the next loop pass. If a
        // handler refused the user's choice, Sync also puts the control back to the object's
        // value.
        action();
        platform::RunPendingWork();
        Sync();
    }

    HWND Create(const char* cls, const std::string& text, DWORD style, const TControl* c, int height = -1) {
        // The id comes from the number of windows made so far, so the first gets 100 and the third
        // 102. Ids stay unique only because every creation, here and in AddImage, adds exactly one
        // entry to order_.
        const int id = kFirstId + int(order_.size());
        HWND hwnd = CreateWindowExA(0, cls, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, AbsoluteLeft(c),
                                    AbsoluteTop(c), c->Width, height < 0 ? c->Height : height, window_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleA(nullptr),
                                    nullptr);
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        order_.push_back(hwnd);
        return hwnd;
    }

    static int IdOf(HWND hwnd) { return GetDlgCtrlID(hwnd); }

    // Place, visibility, enabled state and, with useCaption, the caption.
    static void FollowCommon(HWND hwnd, const TControl* c, std::string* caption, int height = -1) {
        RECT r;
        GetWindowRect(hwnd, &r);
        // GetWindowRect answers in screen coordinates; mapping both corners (the 2 counts points)
        // gives the parent's client coordinates, in which the controls are placed.
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
        const int x = AbsoluteLeft(c), y = AbsoluteTop(c), h = height < 0 ? c->Height : height;
        if (r.left != x || r.top != y || r.right - r.left != c->Width || r.bottom - r.top != h)
            SetWindowPos(hwnd, nullptr, x, y, c->Width, h, SWP_NOZORDER | SWP_NOACTIVATE);
        const bool shown = Shown(c);
        // IsWindowVisible is false for every child while the dialog itself is hidden. In the
        // constructor's pass each shown control therefore gets its ShowWindow call, which marks it
        // visible for the moment the dialog appears.
        if (shown != bool(IsWindowVisible(hwnd))) ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
        const bool usable = Usable(c);
        if (usable != bool(IsWindowEnabled(hwnd))) EnableWindow(hwnd, usable);
        // A null caption means that the control shows none or that its caller handles the text
        // itself. Otherwise the string remembers what was last set, and the window text is touched
        // only when that differs.
        if (caption && *caption != c->Caption.get()) {
            *caption = c->Caption.get();
            SetWindowTextA(hwnd, caption->c_str());
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }

    std::string* NewCaption() {
        // Each string has its own allocation because the closures in follows_ keep its address,
        // which must stay the same when captions_ grows. The odd first value makes the first pass
        // set the text even for an empty caption.
        captions_.push_back(std::make_unique<std::string>("\x01"));  // differs from any caption
        return captions_.back().get();
    }

    void AddControl(TControl* c) {
        // The casts below run from the special to the general: TBitBtn is a TButton, so it has to
        // be tested before TButton or it would become an ordinary push button. A new kind of
        // control needs its own branch ahead of the final else, which treats it as a label.
        std::string* caption = NewCaption();
        if (auto* tabs = dynamic_cast<TTabControl*>(c)) {
            HWND hwnd = Create(WC_TABCONTROLA, "", WS_TABSTOP, c);
            // The classic look: its pages in the dialog's face colour, as the
            // labels and frames on them.
            SetWindowTheme(hwnd, L"", L"");
            // The page titles are copied once, here, so Tabs has to be filled before the view is
            // built. The same holds for the items of a combo box.
            for (std::size_t i = 0; i < tabs->Tabs.size(); ++i) {
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(tabs->Tabs[i].c_str());
                SendMessageA(hwnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
            }
            notifies_[IdOf(hwnd)] = [this, hwnd, tabs](UINT code) {
                if (code == TCN_SELCHANGE) {
                    // By the time TCN_SELCHANGE arrives the control has already switched, so its
                    // current selection is the page the user picked.
                    const int i = int(SendMessageA(hwnd, TCM_GETCURSEL, 0, 0));
                    User([tabs, i] { tabs->UserSelect(i); });
                }
            };
            // Setting the selection by message sends no TCN_SELCHANGE, so bringing the control up
            // to date does not come back as user input. The combo box, check box, trackbar and
            // scroll bar rely on the same behaviour in their closures.
            follows_.push_back([hwnd, tabs] {
                FollowCommon(hwnd, tabs, nullptr);
                if (int(SendMessageA(hwnd, TCM_GETCURSEL, 0, 0)) != tabs->TabIndex)
                    SendMessageA(hwnd, TCM_SETCURSEL, tabs->TabIndex, 0);
            });
        } else if (auto* group = dynamic_cast<TGroupBox*>(c)) {
            // A frame of our own that paints its inside: the tab control does
            // not paint under the windows that lie on it.
            HWND hwnd = Create(kGroupClass, "", 0, c);
            follows_.push_back([hwnd, group, caption] { FollowCommon(hwnd, group, caption); });
        } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            // The height of a drop-down list is that of its open list.
            const int listHeight = c->Height + 16 * int(std::max<std::size_t>(combo->Items.size(), 1));
            // For a box 21 pixels high with 5 items the height passed is 21 + 16 * 5 = 101. An
            // empty list counts as one row, giving 37, so that the list still has some height to
            // open with.
            HWND hwnd = Create("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, c, listHeight);
            for (const std::string& item : combo->Items)
                SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            commands_[IdOf(hwnd)] = [this, hwnd, combo](UINT code) {
                if (code == CBN_SELCHANGE) {
                    const int i = int(SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
                    User([combo, i] { combo->UserSelect(i); });
                }
            };
            follows_.push_back([hwnd, combo, listHeight] {
                FollowCommon(hwnd, combo, nullptr, listHeight);
                // CB_GETCURSEL returns -1 when nothing is chosen and CB_SETCURSEL with -1 clears
                // the choice, so an ItemIndex of -1 needs no special case.
                if (int(SendMessageA(hwnd, CB_GETCURSEL, 0, 0)) != combo->ItemIndex)
                    SendMessageA(hwnd, CB_SETCURSEL, WPARAM(combo->ItemIndex), 0);
            });
        } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
            // BS_CHECKBOX, unlike BS_AUTOCHECKBOX, does not change its own mark on a click.
            // UserToggle works on the object, and the closure below then sets the mark from
            // Checked, so the object stays the only source of the state.
            HWND hwnd = Create("BUTTON", "", BS_CHECKBOX | WS_TABSTOP, c);
            commands_[IdOf(hwnd)] = [this, check](UINT code) {
                if (code == BN_CLICKED) User([check] { check->UserToggle(); });
            };
            follows_.push_back([hwnd, check, caption] {
                FollowCommon(hwnd, check, caption);
                const bool on = SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
                if (on != check->Checked) SendMessageA(hwnd, BM_SETCHECK, check->Checked ? BST_CHECKED : BST_UNCHECKED, 0);
            });
        } else if (auto* track = dynamic_cast<TTrackBar*>(c)) {
            HWND hwnd = Create(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP, c);
            // Both ends of the range travel in one LPARAM, 16 bits each, so Min and Max must fit
            // in a word.
            SendMessageA(hwnd, TBM_SETRANGE, FALSE, MAKELPARAM(track->Min, track->Max));
            SendMessageA(hwnd, TBM_SETTICFREQ, WPARAM(std::max(1, track->Frequency)), 0);
            SendMessageA(hwnd, TBM_SETPAGESIZE, 0, LPARAM(std::max(1, track->PageSize)));
            // A trackbar moves its own thumb before it notifies, so the scroll code can be ignored
            // and the position simply read back.
            scrolls_[hwnd] = [this, hwnd, track](UINT, UINT) {
                const int position = int(SendMessageA(hwnd, TBM_GETPOS, 0, 0));
                User([track, position] { track->Position = position; });
            };
            follows_.push_back([hwnd, track] {
                FollowCommon(hwnd, track, nullptr);
                if (int(SendMessageA(hwnd, TBM_GETPOS, 0, 0)) != track->Position)
                    SendMessageA(hwnd, TBM_SETPOS, TRUE, track->Position);
            });
        } else if (auto* scroll = dynamic_cast<TScrollBar*>(c)) {
            HWND hwnd = Create("SCROLLBAR", "", SBS_HORZ | WS_TABSTOP, c);
            // The page size is zero, which lets the thumb travel all the way to Max; a larger page
            // would stop it short by about that much.
            SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, scroll->Min, scroll->Max, 0, 0, 0};
            SetScrollInfo(hwnd, SB_CTL, &info, FALSE);
            scrolls_[hwnd] = [this, scroll](UINT code, UINT thumb) {
                // A scroll bar control does not move itself: the new position is worked out from
                // the object's and shown by the Sync inside User. From 40 with a LargeChange of
                // 10, SB_PAGERIGHT gives 50.
                int position = scroll->Position;
                switch (code) {
                case SB_LINELEFT: position -= scroll->SmallChange; break;
                case SB_LINERIGHT: position += scroll->SmallChange; break;
                case SB_PAGELEFT: position -= scroll->LargeChange; break;
                case SB_PAGERIGHT: position += scroll->LargeChange; break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: position = int(thumb); break;
                case SB_LEFT: position = scroll->Min; break;
                case SB_RIGHT: position = scroll->Max; break;
                // SB_ENDSCROLL, sent when the user lets go, ends up here and changes nothing, so
                // the handlers are not run for it.
                default: return;
                }
                User([scroll, position] { scroll->Position = position; });
            };
            follows_.push_back([hwnd, scroll] {
                FollowCommon(hwnd, scroll, nullptr);
                if (GetScrollPos(hwnd, SB_CTL) != scroll->Position) SetScrollPos(hwnd, SB_CTL, scroll->Position, TRUE);
            });
        } else if (auto* shape = dynamic_cast<TShape*>(c)) {
            HWND hwnd = Create(kShapeClass, "", 0, c);
            shapes_[hwnd] = shape;
            // The closure needs to remember the last colour between calls. std::function must be
            // copyable and the lambda's own captures are constant, so the value sits behind a
            // shared pointer, as do the memo's lines and the image's pixels.
            auto colour = std::make_shared<TColor>(0xFFFFFFFFu);
            follows_.push_back([hwnd, shape, colour] {
                FollowCommon(hwnd, shape, nullptr);
                if (*colour != shape->BrushColor) {
                    *colour = shape->BrushColor;
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            });
        } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
            HWND hwnd = Create("EDIT", "", ES_MULTILINE | ES_READONLY | ES_CENTER | WS_VSCROLL | WS_BORDER, c);
            auto lines = std::make_shared<std::vector<std::string>>();
            follows_.push_back([hwnd, memo, lines] {
                FollowCommon(hwnd, memo, nullptr);
                // Setting the text of an edit control scrolls it back to the top, so it is
                // replaced only when the lines really differ; otherwise the user could not read
                // further down.
                if (*lines != memo->Lines) {
                    *lines = memo->Lines;
                    std::string text;
                    // An edit control breaks lines only at a carriage return and line feed pair:
                    // the lines "a" and "b" become "a\r\nb\r\n".
                    for (const std::string& line : *lines) text += line + "\r\n";
                    SetWindowTextA(hwnd, text.c_str());
                }
            });
        } else if (auto* bitBtn = dynamic_cast<TBitBtn*>(c)) {
            HWND hwnd = Create("BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, c);
            buttons_.push_back(bitBtn);
            auto glyph = std::make_shared<TBitmap>();
            try {
                if (!bitBtn->GlyphResource.empty()) glyph->LoadFromResourceName(bitBtn->GlyphResource);
            } catch (const std::exception&) {
                // A null glyph makes DrawGlyphButton draw the caption alone, so a picture that
                // cannot be loaded costs the button its image and not the whole dialog.
                glyph.reset();
            }
            commands_[IdOf(hwnd)] = [this, bitBtn](UINT code) {
                if (code == BN_CLICKED) User([bitBtn] { bitBtn->Click(); });
            };
            drawers_[IdOf(hwnd)] = [bitBtn, glyph](const DRAWITEMSTRUCT* item) { DrawGlyphButton(item, *bitBtn, glyph.get()); };
            follows_.push_back([hwnd, bitBtn, caption] {
                FollowCommon(hwnd, bitBtn, nullptr);
                // The caption is followed here and not in FollowCommon, because DrawGlyphButton
                // repaints the whole face and the background need not be erased first, which would
                // flicker.
                if (*caption != bitBtn->Caption.get()) {
                    *caption = bitBtn->Caption.get();
                    SetWindowTextA(hwnd, caption->c_str());
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            });
        } else if (auto* plain = dynamic_cast<TButton*>(c)) {
            HWND hwnd = Create("BUTTON", "", (plain->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, c);
            buttons_.push_back(plain);
            commands_[IdOf(hwnd)] = [this, plain](UINT code) {
                if (code == BN_CLICKED) User([plain] { plain->Click(); });
            };
            follows_.push_back([hwnd, plain, caption] { FollowCommon(hwnd, plain, caption); });
        } else {
            // Labels, and anything else that only shows its caption.
            HWND hwnd = Create("STATIC", "", SS_LEFT | SS_NOPREFIX, c);
            follows_.push_back([hwnd, c, caption] { FollowCommon(hwnd, c, caption); });
        }
    }

    void AddImage(TImage* image, TControl* parent) {
        const int id = kFirstId + int(order_.size());
        // Created as a single hidden pixel; the closure below gives it its place and size in the
        // first Sync.
        HWND hwnd = CreateWindowExA(0, kPictureClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1, window_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleA(nullptr),
                                    nullptr);
        order_.push_back(hwnd);
        pictures_[hwnd] = image;
        auto last = std::make_shared<std::vector<TColor>>();
        follows_.push_back([hwnd, image, parent, last] {
            // An image's Left and Top are relative to its parent, so the parent's absolute
            // position is added.
            const int x = AbsoluteLeft(parent) + image->Left, y = AbsoluteTop(parent) + image->Top;
            RECT r;
            GetWindowRect(hwnd, &r);
            MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
            if (r.left != x || r.top != y || r.right - r.left != image->Width || r.bottom - r.top != image->Height)
                SetWindowPos(hwnd, nullptr, x, y, image->Width, image->Height, SWP_NOZORDER | SWP_NOACTIVATE);
            const bool shown = image->Visible && (!parent || Shown(parent));
            if (shown != bool(IsWindowVisible(hwnd))) ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
            // The preview changes every frame: repaint only what changed.
            if (shown && image->HasPicture()) {
                const TBitmap* p = image->Picture();
                // Copies all pixels through the pointer to row 0, which relies on the rows lying
                // one after another in memory without padding. A hidden image is not compared; it
                // catches up on the first pass after it is shown.
                std::vector<TColor> now(p->ScanLine(0), p->ScanLine(0) + std::size_t(p->Width()) * p->Height());
                if (now != *last) {
                    last->swap(now);
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            }
        });
    }

    // The glyph's bottom-left colour is see-through, as glyphs are drawn; its
    // right half is the disabled look.
    static void DrawGlyphButton(const DRAWITEMSTRUCT* item, const TBitBtn& button, const TBitmap* glyph) {
        // Draws in layers: the button frame first, then glyph and caption centred together as one
        // group, then the focus rectangle. A pressed button shifts its contents by one pixel right
        // and down.
        HDC dc = item->hDC;
        RECT r = item->rcItem;
        const bool pressed = item->itemState & ODS_SELECTED, disabled = item->itemState & ODS_DISABLED;
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        const std::string& text = button.Caption.get();
        SIZE extent{};
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
        // Only a picture at least twice as wide as high counts as a glyph with two halves. At 32 x
        // 16 size is 16, with columns 0 to 15 for the normal look and 16 to 31 for the disabled
        // one; a 16 x 16 picture gives 0 and is not drawn.
        const int size = glyph && glyph->Width() >= 2 * glyph->Height() ? glyph->Height() : 0;
        const int gap = size ? 4 : 0;
        // On a button 100 wide with a 16 pixel glyph, a gap of 4 and a caption of 40, x is (100 -
        // 16 - 4 - 40) / 2 = 20, and the caption then starts at 40.
        int x = (r.left + r.right - size - gap - extent.cx) / 2 + (pressed ? 1 : 0);
        const int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
        if (size) {
            const TColor clear = glyph->ScanLine(size - 1)[0];
            const int half = disabled ? size : 0;
            for (int gy = 0; gy < size; ++gy)
                for (int gx = 0; gx < size; ++gx) {
                    const TColor c = glyph->ScanLine(gy)[half + gx];
                    if (c != clear) SetPixel(dc, x + gx, cy - size / 2 + gy, c & 0x00FFFFFF);
                }
            x += size + gap;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        TextOutA(dc, x, cy - extent.cy / 2, text.c_str(), int(text.size()));
        // The device context belongs to the system, so its own font is put back. The stock font
        // needs no deleting.
        SelectObject(dc, oldFont);
        if (item->itemState & ODS_FOCUS) {
            RECT focus = r;
            InflateRect(&focus, -4, -4);
            DrawFocusRect(dc, &focus);
        }
    }

public:
    // These tables are shared by all views, because PictureProc and ShapeProc are plain functions
    // that know only the child's handle.
    static std::map<HWND, TImage*> pictures_;
    static std::map<HWND, TShape*> shapes_;
    // Child windows sit directly under the dialog, so one step up to the parent is enough to find
    // the view; the result is null if the parent has none.
    static DialogView* ViewOf(HWND child) {
        auto it = ViewsByWindow().find(GetParent(child));
        return it == ViewsByWindow().end() ? nullptr : it->second;
    }
    // Goes through User like other input, so what the handler changes is shown right away.
    void ShapeClicked(TShape* shape) {
        User([shape] {
            if (shape->OnMouseUp) shape->OnMouseUp();
        });
    }

private:
    TForm* form_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    std::string caption_;
    // Creation order, which serves both as the stacking order set at the end of the constructor
    // and as the counter for new ids.
    std::vector<HWND> order_;
    std::vector<std::function<void()>> follows_;
    std::vector<std::unique_ptr<std::string>> captions_;
    std::vector<TButton*> buttons_;
    std::map<int, std::function<void(UINT)>> commands_, notifies_;
    std::map<HWND, std::function<void(UINT, UINT)>> scrolls_;
    std::map<int, std::function<void(const DRAWITEMSTRUCT*)>> drawers_;
};

std::map<HWND, TImage*> DialogView::pictures_;
std::map<HWND, TShape*> DialogView::shapes_;

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = ViewsByWindow().find(hwnd);
    if (it != ViewsByWindow().end()) return it->second->Message(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a picture to draw, since they mark the area as
        // painted; otherwise Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        auto it = DialogView::pictures_.find(hwnd);
        if (it != DialogView::pictures_.end() && it->second->HasPicture())
            PaintPicture(dc, it->second->Picture(), 0, 0, it->second->Width, it->second->Height);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background as erased, so that a changing picture is painted straight over the old
    // one without a flash between them.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_NCHITTEST) return HTTRANSPARENT;  // clicks go to what lies below
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK GroupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        char text[256] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE extent{};
        GetTextExtentPoint32A(dc, text, int(strlen(text)), &extent);
        RECT frame = r;
        // The frame starts half a text height down so that its top line runs through the middle of
        // the caption: with text 14 pixels high it begins at 7.
        frame.top += extent.cy / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (text[0]) {
            // Clears the piece of the frame line behind the caption with two pixels to spare on
            // each side: a caption 50 wide covers 10 to 60, and the cleared strip runs from 8 to
            // 62.
            RECT label{8, 0, 8 + extent.cx + 4, extent.cy};
            FillRect(dc, &label, GetSysColorBrush(COLOR_BTNFACE));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            TextOutA(dc, 10, 0, text, int(strlen(text)));
        }
        SelectObject(dc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    if (message == WM_SETTEXT) {
        // DefWindowProcA stores the new text first; the repaint then reads it back through
        // GetWindowTextA.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ShapeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = DialogView::shapes_.find(hwnd);
    // The shape is null for messages that arrive during creation, before AddControl has entered
    // the window, so each use below checks it.
    TShape* shape = it == DialogView::shapes_.end() ? nullptr : it->second;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(shape ? Resolved(shape->BrushColor) : 0);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The old objects are selected back before the brush is deleted, because GDI does not
        // properly delete one still selected into a device context.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_LBUTTONUP && shape) {
        if (DialogView* view = DialogView::ViewOf(hwnd)) view->ShapeClicked(shape);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::map<TForm*, std::unique_ptr<DialogView>>& Views() {
    static std::map<TForm*, std::unique_ptr<DialogView>> views;
    return views;
}

void FollowForm(TForm* form, bool visible) {
    // Forms drawn on the screen itself get no native window, and neither do forms that host no
    // controls or have no design size.
    if (platform::IsScreenForm(form)) return;
    auto* host = dynamic_cast<TControlHost*>(form);
    if (!host || form->DesignWidth <= 0 || form->DesignHeight <= 0) return;
    auto it = Views().find(form);
    if (!visible) {
        // Hiding keeps the view and its windows, so showing the form again reuses them. A form
        // hidden before it was ever shown has no view and needs none.
        if (it != Views().end()) ShowWindow(it->second->Window(), SW_HIDE);
        return;
    }
    if (it == Views().end()) it = Views().emplace(form, std::make_unique<DialogView>(form, host)).first;
    ShowWindow(it->second->Window(), SW_SHOW);
    SetForegroundWindow(it->second->Window());
}

void SyncVisibleViews() {
    // Hidden views are skipped; they catch up on the first pass after they are shown again.
    for (auto& [form, view] : Views())
        if (IsWindowVisible(view->Window())) view->Sync();
}

}  // namespace

bool platform::win32::HandleDialogMessage(MSG* msg) {
    // IsDialogMessageA handles Tab, arrows, Enter and Escape and also dispatches the message
    // itself, so after a true result the caller must not translate or dispatch it again.
    for (auto& [form, view] : Views())
        if (IsWindowVisible(view->Window()) && IsDialogMessageA(view->Window(), msg)) return true;
    return false;
}

void platform::win32::StartDialogWindows() {
    static bool started = false;
    if (started) return;
    started = true;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA dialog{};
    dialog.lpfnWndProc = DialogProc;
    dialog.hInstance = instance;
    dialog.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour in place of a brush when it is given as the colour's index
    // plus one.
    dialog.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    dialog.hIcon = LoadIconA(instance, "MAINICON");
    dialog.lpszClassName = kDialogClass;
    RegisterClassA(&dialog);
    WNDCLASSA picture{};
    picture.lpfnWndProc = PictureProc;
    picture.hInstance = instance;
    picture.lpszClassName = kPictureClass;
    RegisterClassA(&picture);
    WNDCLASSA shape{};
    shape.lpfnWndProc = ShapeProc;
    shape.hInstance = instance;
    shape.hCursor = LoadCursor(nullptr, IDC_ARROW);
    shape.lpszClassName = kShapeClass;
    RegisterClassA(&shape);
    WNDCLASSA group{};
    group.lpfnWndProc = GroupProc;
    group.hInstance = instance;
    group.lpszClassName = kGroupClass;
    RegisterClassA(&group);
    // Hooked up last, because FollowForm can create a dialog as soon as a form is shown, and that
    // needs all four window classes registered.
    platform::AddFormVisibilityObserver(FollowForm);
    platform::AddLoopSource(SyncVisibleViews);
}
