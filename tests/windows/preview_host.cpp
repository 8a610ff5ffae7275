// Stands in for the Display control panel in the Wine checks: makes a small
// visible window, starts the saver with "/p <its handle>", keeps the window
// up for a while (the caller takes a screenshot then), destroys it and times
// how long the saver takes to end.
//   preview_host SAVER.scr [SECONDS_TO_SHOW [SAVER OPTIONS...]]
// Prints "client=X,Y,W,H" (where the window's inside is on the screen), then
// "ended_ms=M exit=C"; exits 0 when the saver ended with 0 within a second
// of the window going. The saver paints straight onto the screen, so whether
// it painted is for the screenshot to tell.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 152, kHeight = 112;
constexpr COLORREF kGround = RGB(255, 0, 255);  // a colour the picture does not use

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview_host SAVER.scr [SECONDS_TO_SHOW]\n");
        return 2;
    }
    const DWORD show = argc > 2 ? DWORD(std::atoi(argv[2]) * 1000) : 1000;
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(kGround);
    wc.lpszClassName = "PreviewHost";
    RegisterClassA(&wc);
    RECT frame{0, 0, kWidth, kHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE);
    HWND window = CreateWindowA("PreviewHost", "Preview", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 40,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
    Pump(300);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("client=%ld,%ld,%d,%d\n", origin.x, origin.y, kWidth, kHeight);
    std::fflush(stdout);

    std::string command = "\"" + std::string(argv[1]) + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(window));
    for (int i = 3; i < argc; ++i) command += " \"" + std::string(argv[i]) + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %s\n", command.c_str());
        return 2;
    }
    Pump(show);

    DestroyWindow(window);
    const ULONGLONG gone = GetTickCount64();
    const DWORD waited = WaitForSingleObject(pi.hProcess, 5000);
    const ULONGLONG ended = GetTickCount64() - gone;
    DWORD code = 999;
    if (waited == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 1);
    std::printf("ended_ms=%llu exit=%lu\n", ended, static_cast<unsigned long>(code));
    const bool ok = waited == WAIT_OBJECT_0 && ended <= 1000 && code == 0;
    return ok ? 0 : 1;
}
