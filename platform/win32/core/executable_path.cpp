// The running program's own file, as Windows tells it.
#include <string>

#include "platform/runtime.h"
#include "platform/win32/win32.h"

std::string ExecutablePath() {
    char path[MAX_PATH * 2] = "";
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return n == 0 || n >= sizeof path ? std::string() : std::string(path, n);
}
