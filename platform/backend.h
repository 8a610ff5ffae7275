// How a backend plugs into the platform core. Internal to platform/.
//
// A backend is one row of the backend table (BackendEntry, below): a name and
// the functions that make its parts. The core picks one row once, when the
// platform starts, and reaches the backend only through these parts:
//   Backend       clock, input, the output window, cursor, desktop snapshot
//   AudioBackend  the effect channel and the music (platform/audio_backend.h)
//   Toolkit       message boxes, the colour chooser, windows for dialog forms
//   a preview window opener (platform/preview_window.h), a DIB decoder
// A backend tells the loop what happened through the calls under "What a
// backend tells the loop"; it never touches the loop's own state.
//
// Adding a backend (say platform/win32/): implement the parts, define its row
// as `const platform::BackendEntry& platform::backends::win32()`, give it
// cmake/backend_win32.cmake and zendrik_pieces_win32 (CMakeLists.txt), and
// name it in ZENDRIK_BACKENDS. No core file changes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/types.h"

class AudioBackend;
class PreviewWindow;
struct BMPLayout;
struct DecodedPicture;

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Program milliseconds since the backend started.
    virtual std::int64_t Now() = 0;
    // Moves pending input into the loop (PostInput). When nothing is pending
    // and deadline lies ahead, waits for input, a Wake or the deadline
    // (a virtual clock jumps to it). deadline < 0: no deadline.
    virtual void WaitEvents(std::int64_t deadline) = 0;
    // Any thread: ends a WaitEvents early.
    virtual void Wake() = 0;

    // Shows top (nullptr: no visible form). whole: the top form changed or was
    // repainted; otherwise only rects changed.
    virtual void Present(TForm* top, const std::vector<TRect>& rects, bool whole) = 0;
    // False when nothing is shown anywhere, so merging rectangles is wasted.
    virtual bool WantsRects() const { return true; }

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // False when the backend shows a form's pixels one to one, leaving any
    // enlargement to the system (as one does for a program that knows
    // nothing of DPI): the scenes then keep the screen's own size.
    virtual bool EnlargesScenes() const { return true; }
    virtual bool GetCursorPos(TPoint* p) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorShape(const void* shape) = 0;
    virtual void SetScreenSaverRunning(bool running) = 0;
    virtual std::unique_ptr<TBitmap> CaptureDesktop() = 0;
    // A desktop picture file's pixels as the desktop the screen shows: by
    // default cut or padded to the screen.
    virtual std::unique_ptr<TBitmap> FitDesktopPicture(const TBitmap& picture);
    // True when a message box can be shown (a real display is open).
    virtual bool HasDisplay() = 0;
    // Gets the full-screen window out of the way of a message box.
    virtual void HideOutputWindow() {}

    int cursorCount = 0;  // ShowCursor's display count
};

// The running backend; starts a headless one with default options when the
// program never called StartPlatform (unit tests of other layers).
Backend& CurrentBackend();
bool BackendStarted();
// Starts entry's backend with options in place of the running one
// (headless::Start, StartPlatform).
struct BackendEntry;
void InstallBackend(const BackendEntry& entry, const RunOptions& options);

// The dialog toolkit's part of a backend.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    // A modal message box; returns once the user has closed it. Only called
    // when the backend's HasDisplay() is true.
    virtual void MessageBox(const std::string& title, const std::string& message) = 0;
    // Opens the colour chooser on inOut; true and the chosen colour when
    // accepted. Without a display there is nobody to ask: false.
    virtual bool ChooseColor(TColor& inOut) = 0;
    // From now on forms that are not full screen (the settings dialog) get a
    // window of the toolkit, following their form (StartDialogWindows).
    virtual void StartDialogWindows() = 0;
};

// One row of the backend table: what the core needs to run on one platform.
// Define it with designated initializers ({.name = "win32", ...}): a part a
// backend leaves out is nullptr.
struct BackendEntry {
    const char* name = nullptr;  // "headless", "sdl", "win32"
    // Opens the display side; throws std::runtime_error with a plain message
    // when it cannot (no display). Called once per start.
    std::unique_ptr<Backend> (*createVideo)(const RunOptions& options) = nullptr;
    // The sound side; made on first use, lives for the process.
    AudioBackend& (*audio)() = nullptr;
    // The dialog toolkit; nullptr when the backend has none (headless).
    Toolkit* (*toolkit)() = nullptr;
    // Opens another program's window by id for the preview to paint into;
    // nullptr when the backend has no window system. The preview opens its
    // window this way even when the run itself is headless.
    std::unique_ptr<PreviewWindow> (*openPreviewWindow)(unsigned long id) = nullptr;
    // Decodes a BMP file image that CheckBMPFile accepted (picture_codec.h);
    // nullptr when the backend has no decoder. Every run decodes with the
    // first entry that has one, headless runs too: they show the same
    // pictures.
    DecodedPicture (*decodeBMP)(const std::uint8_t* data, std::size_t size, const BMPLayout& layout) = nullptr;
};

// Every backend this build holds, the platform's own first, headless among
// them. Generated by the build from ZENDRIK_BACKENDS (CMakeLists.txt).
const std::vector<const BackendEntry*>& BackendTable();
// The entry of that name; throws std::runtime_error when the build has none.
const BackendEntry& FindBackend(const std::string& name);
// What a run with these options uses: "headless" with --headless, otherwise
// the first entry of the table that is not headless.
const BackendEntry& ChooseBackend(const RunOptions& options);
// The entry in use (headless until the platform starts).
const BackendEntry& CurrentEntry();
// The entry's toolkit, or nullptr.
Toolkit* CurrentToolkit();

// ---- What a backend tells the loop (UI thread unless said otherwise) ----

// An input event, as a Windows message record; it passes the hook later.
void PostInput(const TMsg& msg);
// True when input or queued calls wait: WaitEvents must return at once.
bool LoopHasWork();
// The output window lost its picture (exposed): present the top form whole.
void RepaintRequested();
// The screen changed size: every form fits itself to it and the top form is
// presented whole. Queued to the next pass (safe inside WaitEvents); atOnce
// only between handlers (the headless test controls).
void ScreenResized(bool atOnce = false);
// The window system asked us to go: the main form closes as a user's close
// would, on the next pass.
void CloseRequested();

// ---- For a backend that drives the loop itself (the headless clock) ----

// One pass over everything pending (see platform/loop.h).
void RunPendingWork();
// True once the application has ended; the messages still queued are handled
// then, as at the end of a real run.
bool LoopEnded();
// The program ms at which the loop next has work; -1 when only input can.
std::int64_t NextLoopDeadline();
// The top visible form, the one the output window shows; nullptr when none.
TForm* ShownForm();
// Deletes every form and forgets the handlers: a fresh program (tests).
void ResetApplication();

// Other event sources (the dialog's toolkit) are polled from the loop, which
// then never waits longer than 10 ms at a time. Returns an id for removal.
int AddLoopSource(std::function<void()> poll);
void RemoveLoopSource(int id);

// Told whenever a form becomes visible or hidden, after its handlers ran;
// the dialog's toolkit view follows its form this way.
int AddFormVisibilityObserver(std::function<void(TForm* form, bool visible)> observer);
void RemoveFormVisibilityObserver(int id);

// Forms that the output window shows (maximised or borderless); others are
// dialogs, which the toolkit view shows.
bool IsScreenForm(const TForm* form);

// A calm gradient at the given size, shown when the desktop cannot be read.
std::unique_ptr<TBitmap> FallbackDesktop(int width, int height);
// A copy of picture cut or padded (black) to width x height.
std::unique_ptr<TBitmap> FitPicture(const TBitmap& picture, int width, int height);
// The part of picture inside part, black where part lies outside it.
std::unique_ptr<TBitmap> CutPicture(const TBitmap& picture, TRect part);

}  // namespace platform
