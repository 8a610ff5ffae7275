// Toolkit windows for the dialog forms, following each form's visibility.
#include "platform/dialog_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <map>
#include <memory>

#include "platform/backend.h"

namespace {

std::map<TForm*, std::unique_ptr<Fl_Double_Window>>& Windows() {
    static std::map<TForm*, std::unique_ptr<Fl_Double_Window>> windows;
    return windows;
}

// The window's close box and Escape close the form; the form decides.
void CloseForm(Fl_Widget*, void* form) {
    static_cast<TForm*>(form)->Close();
}

void FollowForm(TForm* form, bool visible) {
    if (platform::IsScreenForm(form)) return;
    auto& windows = Windows();
    auto it = windows.find(form);
    if (!visible) {
        if (it != windows.end()) it->second->hide();
        return;
    }
    if (it == windows.end()) {
        int w = form->DesignWidth > 0 ? form->DesignWidth : 320;
        int h = form->DesignHeight > 0 ? form->DesignHeight : 240;
        auto window = std::make_unique<Fl_Double_Window>((Fl::w() - w) / 2, (Fl::h() - h) / 2, w, h);
        window->copy_label(form->Caption.c_str());
        window->callback(CloseForm, form);
        window->end();
        it = windows.emplace(form, std::move(window)).first;
    }
    it->second->show();
}

}  // namespace

void StartDialogWindows() {
    static bool started = false;
    if (started || !platform::CurrentBackend().HasDisplay()) return;
    started = true;
    platform::AddFormVisibilityObserver(FollowForm);
    platform::AddLoopSource([] { Fl::check(); });
}
