// Cursor, saver flag, instance guard, desktop snapshot and error box: the
// parts every backend shares, with the display work left to the backend.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/runtime.h"

bool GetCursorPos(TPoint* p) {
    if (!p) return false;
    return platform::CurrentBackend().GetCursorPos(p);
}

bool SetCursorPos(int x, int y) {
    bool ok = platform::CurrentBackend().SetCursorPos(x, y);
    TraceEvent("cursor.set", {F("x", x), F("y", y), F("ok", ok)});
    return ok;
}

int ShowCursor(bool show) {
    platform::Backend& backend = platform::CurrentBackend();
    backend.cursorCount += show ? 1 : -1;
    backend.SetCursorVisible(backend.cursorCount >= 0);
    TraceEvent("cursor.show", {F("on", show), F("count", backend.cursorCount)});
    return backend.cursorCount;
}

void SetCursor(const void* shape) {
    platform::CurrentBackend().SetCursorShape(shape);
    TraceEvent("cursor.shape", {F("none", shape == nullptr)});
}

void SetScreenSaverRunning(bool running) {
    platform::CurrentBackend().SetScreenSaverRunning(running);
    TraceEvent("saver.running", {F("on", running)});
}

namespace {

// Lock files live in a folder only we can reach: $XDG_RUNTIME_DIR, or our
// own 0700 folder under $TMPDIR (default /tmp). "" when neither is safe.
std::string GuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    std::string dir = base + "/zendrikss-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) return "";
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 07777) != 0700) {
        std::fprintf(stderr, "zendrikss: not using %s for the lock: it must be our own folder with mode 0700\n",
                     dir.c_str());
        return "";
    }
    return dir;
}

std::vector<int>& HeldGuards() {
    static std::vector<int> fds;  // kept open until the process ends
    return fds;
}

}  // namespace

GuardResult AcquireInstanceGuard(const std::string& name) {
    std::string dir = GuardFolder();
    if (dir.empty()) return GuardResult::Unavailable;
    std::string file = name;
    for (char& c : file)
        if (c == '/' || c == '\0') c = '_';
    std::string path = dir + "/" + file + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return GuardResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? GuardResult::AlreadyHeld : GuardResult::Unavailable;
    }
    HeldGuards().push_back(fd);
    return GuardResult::Acquired;
}

std::unique_ptr<TBitmap> CaptureDesktop() {
    platform::Backend& backend = platform::CurrentBackend();
    const std::string& file = CurrentOptions().desktopFile;
    if (!file.empty()) {
        try {
            TBitmap picture;
            picture.LoadFromFile(file);
            return platform::FitPicture(picture, backend.ScreenWidth(), backend.ScreenHeight());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zendrikss: cannot use the desktop picture %s: %s\n", file.c_str(), e.what());
            return platform::FallbackDesktop(backend.ScreenWidth(), backend.ScreenHeight());
        }
    }
    return backend.CaptureDesktop();
}

void ShowErrorBox(const std::string& title, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    platform::Backend& backend = platform::CurrentBackend();
    // Under a framework nobody could click the box away: stderr is all.
    platform::Toolkit* toolkit = platform::CurrentToolkit();
    if (!toolkit || !backend.HasDisplay() || HackModeActive()) return;
    backend.HideOutputWindow();  // it stays on top and would hide the box
    toolkit->MessageBox(title, message);
}
